#pragma once

#include "platform/gdi/WinTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

class CDIB;
class CKxBackGround;
class CKxBezierParts;
class CKxImageItem;
class CKxParts;
class CKxPolyParts;
class CPondrelDoc;
class QWidget;
struct IMAGE_EFFECT;

// How dialogs open their nested modal windows: message boxes, the palette picker, the system's colour
// dialog and the file dialogs. Each opens modally unless replaced; tests replace them to read the
// message or to give an answer without a window of their own.
class DialogOpeners
{
public:
    // The message boxes' caption.
    static QString Caption();

    // Shows text over parent with an OK button.
    using MessageOpener = std::function<void(QWidget* parent, const QString& text)>;
    // Asks text over parent with Yes and No; true for Yes.
    using QuestionOpener = std::function<bool(QWidget* parent, const QString& text)>;
    // Opens the picker at anchor with *color; true and the chosen colour in *color on OK.
    using ColorOpener = std::function<bool(QWidget* anchor, COLORREF* color)>;
    // The full colour dialog starting from *color; true and the choice in *color on OK.
    using SystemColorOpener = std::function<bool(QWidget* parent, COLORREF* color)>;
    // A file dialog: the chosen path, empty when cancelled. filter as "名前 (*.EXT)".
    struct FileRequest
    {
        bool save = false;
        QString title;
        QString folder;
        QString filter;
        QString defaultSuffix;
        // The file type shown first; empty for the filter's first.
        QString selectedFilter;
        // The help page F1 opens in the dialog; empty for its owner's.
        QString helpTopic;
    };
    using FileOpener = std::function<QString(QWidget* parent, const FileRequest& request)>;
    // The image chooser on the background pictures (content 1) or the illustrations (0): true when a
    // picture was chosen, with a new item (the caller's, possibly null) in *item.
    using ImageChooserOpener = std::function<bool(QWidget* parent, int content, CKxImageItem** item)>;
    // The image chooser on the illustrations for a new picture or clip-art part: the part, or null.
    using IllustrationOpener = std::function<std::unique_ptr<CKxParts>(QWidget* parent)>;
    // The image-effect sheet in a mode over a working record and its picture: true when it ended with
    // OK, the record then edited.
    struct EffectRequest
    {
        QString caption;
        int mode = 0;
        IMAGE_EFFECT* effect = nullptr;
        const CDIB* image = nullptr;
        // Mode 1: the background whose own record and paste type the crop page edits, its label
        // shape and the document whose current page gives the label areas.
        CKxBackGround* background = nullptr;
        int labelKind = 5;
        const CPondrelDoc* document = nullptr;
        // Mode 2: the template part whose outline the trimming page traces.
        CKxPolyParts* polyOutline = nullptr;
        CKxBezierParts* bezierOutline = nullptr;
    };
    using EffectSheetOpener = std::function<bool(QWidget* parent, const EffectRequest& request)>;
    // The save-image dialog: a save-file dialog with a resolution row starting at *dpi; the chosen path
    // (empty when cancelled) with the chosen resolution in *dpi.
    using SaveImageOpener = std::function<QString(QWidget* parent, const FileRequest& request, int* dpi)>;

    static void ShowMessage(QWidget* parent, const QString& text);
    static bool AskYesNo(QWidget* parent, const QString& text);
    static bool PickColor(QWidget* anchor, COLORREF* color);
    static bool ChooseSystemColor(QWidget* parent, COLORREF* color);
    static QString AskFileName(QWidget* parent, const FileRequest& request);
    // Neither window exists yet: unless replaced they open nothing and answer false.
    static bool ChooseImageItem(QWidget* parent, int content, CKxImageItem** item);
    static bool EditImageEffect(QWidget* parent, const EffectRequest& request);
    // Whether the effect sheet has been installed.
    static bool CanEditImageEffect() { return static_cast<bool>(EffectSheet()); }
    static std::unique_ptr<CKxParts> InsertIllustration(QWidget* parent);
    // The save-image dialog does not exist until installed: the export commands stay disabled.
    static bool CanSaveImage();
    static QString AskSaveImage(QWidget* parent, const FileRequest& request, int* dpi);
    // Puts the program's own window behind an opener for good.
    static void InstallSaveImage(SaveImageOpener opener) { SaveImage() = std::move(opener); }
    static void InstallEffectSheet(EffectSheetOpener opener) { EffectSheet() = std::move(opener); }
    static void InstallImageChooser(ImageChooserOpener opener) { ImageChooser() = std::move(opener); }
    static void InstallIllustration(IllustrationOpener opener) { Illustration() = std::move(opener); }

private:
    static MessageOpener& Message();
    static QuestionOpener& Question();
    static ColorOpener& Color();
    static SystemColorOpener& SystemColor();
    static FileOpener& File();
    static ImageChooserOpener& ImageChooser();
    static IllustrationOpener& Illustration();
    static EffectSheetOpener& EffectSheet();
    static SaveImageOpener& SaveImage();

    // Replaces an opener for the lifetime of the object, then puts the previous one back.
    template <typename Opener, Opener& (*Slot)()> class ScopedOpener
    {
    public:
        explicit ScopedOpener(Opener opener) : m_previous(std::exchange(Slot(), std::move(opener))) {}
        ~ScopedOpener() { Slot() = std::move(m_previous); }
        ScopedOpener(const ScopedOpener&) = delete;
        ScopedOpener& operator=(const ScopedOpener&) = delete;

    private:
        Opener m_previous;
    };

public:
    using ScopedMessageOpener = ScopedOpener<MessageOpener, &Message>;
    using ScopedQuestionOpener = ScopedOpener<QuestionOpener, &Question>;
    using ScopedColorOpener = ScopedOpener<ColorOpener, &Color>;
    using ScopedSystemColorOpener = ScopedOpener<SystemColorOpener, &SystemColor>;
    using ScopedFileOpener = ScopedOpener<FileOpener, &File>;
    using ScopedImageChooserOpener = ScopedOpener<ImageChooserOpener, &ImageChooser>;
    using ScopedIllustrationOpener = ScopedOpener<IllustrationOpener, &Illustration>;
    using ScopedEffectSheetOpener = ScopedOpener<EffectSheetOpener, &EffectSheet>;
    using ScopedSaveImageOpener = ScopedOpener<SaveImageOpener, &SaveImage>;
};
