/*
 * Opens the modal windows other dialogs need, each through a replaceable function slot. A public
 * call looks in its slot first: a filled one takes over the whole request, an empty one falls back
 * to a Qt or program dialog or, for the image, illustration, effect and save-image windows, to a
 * false, null or empty answer. The slots are shared by the whole program, so a replacement affects
 * all callers until it is put back.
 */
#include "ui/DialogOpeners.h"

#include "model/KxParts.h"

#include "ui/AppHelp.h"
#include "ui/FileDialogColumns.h"
#include "ui/PaletteDialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

// A function-local static is built on first use, so a slot can be filled even during static
// initialisation. The returned reference lets the install functions and ScopedOpener assign to the
// slot itself; the other slot accessors work alike.
DialogOpeners::MessageOpener& DialogOpeners::Message()
{
    static MessageOpener opener;
    return opener;
}

DialogOpeners::QuestionOpener& DialogOpeners::Question()
{
    static QuestionOpener opener;
    return opener;
}

DialogOpeners::SystemColorOpener& DialogOpeners::SystemColor()
{
    static SystemColorOpener opener;
    return opener;
}

DialogOpeners::FileOpener& DialogOpeners::File()
{
    static FileOpener opener;
    return opener;
}

DialogOpeners::ImageChooserOpener& DialogOpeners::ImageChooser()
{
    static ImageChooserOpener opener;
    return opener;
}

DialogOpeners::IllustrationOpener& DialogOpeners::Illustration()
{
    static IllustrationOpener opener;
    return opener;
}

DialogOpeners::EffectSheetOpener& DialogOpeners::EffectSheet()
{
    static EffectSheetOpener opener;
    return opener;
}

QString DialogOpeners::Caption()
{
    return QStringLiteral("ペルノバ２");
}

DialogOpeners::ColorOpener& DialogOpeners::Color()
{
    static ColorOpener opener;
    return opener;
}

void DialogOpeners::ShowMessage(QWidget* parent, const QString& text)
{
    if (Message()) {
        Message()(parent, text);
        return;
    }
    QMessageBox::warning(parent, Caption(), text);
}

bool DialogOpeners::AskYesNo(QWidget* parent, const QString& text)
{
    if (Question())
        return Question()(parent, text);
    // Closing the box without choosing counts as No, since the result is then not Yes.
    return QMessageBox::question(parent, Caption(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool DialogOpeners::ChooseSystemColor(QWidget* parent, COLORREF* color)
{
    if (SystemColor())
        return SystemColor()(parent, color);
    const QColor start(GetRValue(*color), GetGValue(*color), GetBValue(*color));
    const QColor chosen = QColorDialog::getColor(start, parent);
    // A cancelled dialog yields an invalid colour; *color then keeps its starting value.
    if (!chosen.isValid())
        return false;
    *color = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

QString DialogOpeners::AskFileName(QWidget* parent, const FileRequest& request)
{
    if (File())
        return File()(parent, request);
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening may not.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    KeepFileColumnsReadable(dialog);
    if (!request.helpTopic.isEmpty())
        AppHelp::SetTopic(&dialog, request.helpTopic);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

bool DialogOpeners::PickColor(QWidget* anchor, COLORREF* color)
{
    if (Color())
        return Color()(anchor, color);
    CPaletteDialog picker(anchor, anchor);
    picker.m_color = *color;
    // The picker works on its own m_color, so cancelling leaves the caller's colour alone.
    if (picker.exec() != QDialog::Accepted)
        return false;
    *color = picker.m_color;
    return true;
}

bool DialogOpeners::ChooseImageItem(QWidget* parent, int content, CKxImageItem** item)
{
    *item = nullptr;
    // *item is already null here, so an empty slot leaves the caller no stale pointer. The &&
    // keeps an empty slot from being called, which would throw std::bad_function_call.
    return ImageChooser() && ImageChooser()(parent, content, item);
}

bool DialogOpeners::EditImageEffect(QWidget* parent, const EffectRequest& request)
{
    return EffectSheet() && EffectSheet()(parent, request);
}

std::unique_ptr<CKxParts> DialogOpeners::InsertIllustration(QWidget* parent)
{
    return Illustration() ? Illustration()(parent) : nullptr;
}

DialogOpeners::SaveImageOpener& DialogOpeners::SaveImage()
{
    static SaveImageOpener opener;
    return opener;
}

bool DialogOpeners::CanSaveImage()
{
    return static_cast<bool>(SaveImage());
}

QString DialogOpeners::AskSaveImage(QWidget* parent, const FileRequest& request, int* dpi)
{
    // An empty path means either cancelled or no dialog installed; CanSaveImage tells the two
    // apart. Without a dialog *dpi is left as it was.
    return SaveImage() ? SaveImage()(parent, request, dpi) : QString();
}
