/*
 * Asks for one picture through the file dialog and keeps the answer for the caller to read after
 * the run. Run clears the previous answer first, so a cancelled dialog leaves kNothing and an
 * empty path.
 */
#include "edit/FilePicker.h"

#include "image/DIB.h"
#include "platform/files/Files.h"
#include "ui/DialogOpeners.h"

#include <utility>

FilePicker::FilePicker(Setup setup) : m_setup(std::move(setup)) {}

bool FilePicker::Run(QWidget* parent)
{
    m_result = kNothing;
    m_path.clear();
    DialogOpeners::FileRequest request;
    // The chooser pads some captions, so " 背景の選択 " becomes "背景の選択" in the dialog's title.
    request.title = m_setup.caption.trimmed();
    request.folder = StartFolder(m_setup);
    request.filter = Filter(m_setup.mode);
    const QString chosen = DialogOpeners::AskFileName(parent, request);
    if (chosen.isEmpty())
        return false;
    m_result = kFile;
    m_path = chosen.toStdString();
    return true;
}

std::unique_ptr<CDIB> FilePicker::TakeImage()
{
    // Run answers kFile or kNothing and never an album image, so there is none to hand over.
    return nullptr;
}

QString FilePicker::Filter(int mode)
{
    QString patterns = QStringLiteral("*.BMP *.JPG *.PNG *.TIF *.GIF *.PCD");
    if (mode == kIllustration)
        patterns += QStringLiteral(" *.WMF *.EMF");
    return QStringLiteral("画像ファイル (%1)").arg(patterns);
}

QString FilePicker::StartFolder(const Setup& setup)
{
    // No albums are installed yet in many places: a missing folder would leave its name in the file field.
    if (setup.mode == kPhoto || !platform::DirectoryExists(setup.contentFolder))
        return QString::fromStdString(platform::DocumentsFolder());
    return QString::fromStdString(setup.contentFolder);
}
