#pragma once

#include "edit/ImagePicker.h"
#include "image/MaskInfo.h"
#include "platform/memory/GlobalMemory.h"

#include <functional>
#include <memory>
#include <string>

class CDIB;
class CKxBackGround;
class CKxImageItem;
class CKxParts;
class CPondrelDoc;
class QWidget;
struct IMAGE_EFFECT;

// Turns a choice in the picker into a new object of the document: a picture, photo or clip-art part, a
// page background or a fill image. The new object goes to the caller unplaced; the chooser keeps
// nothing, and everything it made but could not fill is gone before an operation returns.
class CImageChooser
{
public:
    explicit CImageChooser(QWidget* parent = nullptr);

    // The label shape of the page whose background is selected (-1: not a label); the detail sheet
    // cuts it out of its preview.
    int m_nLabelKind = -1;
    // Whose current page's label areas the detail sheet's crop page lays the picture out on.
    const CPondrelDoc* m_pDocument = nullptr;

    // 1 with a picture or clip-art part in *out, else 0.
    int InsertIllustration(std::unique_ptr<CKxParts>* out);
    // 1 with a picture or photo part in *out, or with none when the "写真なし" button (shown with
    // noneButton) was used; else 0.
    int InsertPhoto(std::unique_ptr<CKxParts>* out, bool noneButton);
    // 0 nothing, 1 no background, 2 a background in *out, 3 a background in *out to be detailed.
    int ChooseBackground(std::unique_ptr<CKxBackGround>* out, bool showDetails, int option);
    // Edits a copy of current (null: the page has none) or a newly chosen background in the detail
    // sheet. 1 when the caller must take *out as the page's background (null: remove it), 0 when
    // nothing changes.
    int SelectBackground(const CKxBackGround* current, std::unique_ptr<CKxBackGround>* out, int option);
    // 1 with a new fill image from the illustrations, or the backgrounds with background set; else 0.
    int ChooseImageItem(std::unique_ptr<CKxImageItem>* out, bool background);

    // A picture part, or a clip-art part for ".WMF" and ".EMF" (the effect record is then not used);
    // null when the file does not load.
    static std::unique_ptr<CKxParts> CreatePartsFromFile(const std::string& path,
                                                         const IMAGE_EFFECT* effect = nullptr);
    // A picture part starting from the effect record when one is given; null when the file does not load.
    static std::unique_ptr<CKxParts> CreateImagePartsFromFile(const std::string& path,
                                                              const IMAGE_EFFECT* effect = nullptr);
    static std::unique_ptr<CKxBackGround> CreateBackgroundFromFile(const std::string& path);
    static std::unique_ptr<CKxImageItem> CreateImageItemFromFile(const std::string& path);
    static std::unique_ptr<CDIB> LoadDibFromFile(const std::string& path);
    // The clipboard's picture as a 24-bit packed DIB over white. Without a picture the user is told
    // once; without a clipboard nothing is said.
    platform::GlobalBlock LoadClipboardDib();
    // One image from the scanner with the main window disabled meanwhile; null without one.
    platform::GlobalBlock AcquireTwain();
    // The Photo CD resolution and colour format the loaders use.
    static void GetPcdOptions(int* resolution, int* colorFormat);
    // The Photo CD codes the part-making operations give a path's loader: 3 and 11, or the profile's
    // for a ".PCD" path.
    static void GetPcdCodesFor(const std::string& path, int* resolution, int* colorFormat);

    // Makes the picker of each run; the file picker until replaced.
    using PickerFactory = std::function<std::unique_ptr<ImagePicker>(const ImagePicker::Setup&)>;
    static PickerFactory& Picker();
    // The scanner's acquisition: a packed DIB or null. While none is installed the "TWAIN" button stays
    // disabled.
    using TwainAcquirer = std::function<platform::HGLOBAL(QWidget* parent)>;
    static TwainAcquirer& Twain();
    // The acquirer of the program: one image from the scanner, or null.
    static platform::HGLOBAL AcquireFromScanner(QWidget* parent);

    static constexpr const char* kClipboardEmptyText = "クリップボードに読み込めるデータがありません";

private:
    // Sets up and runs the picker; null when the run was not confirmed.
    std::unique_ptr<ImagePicker> RunPicker(int mode, int option, int captionId, bool showNone,
                                           bool showDetails, bool twain);
    // A packed DIB for codes 3 to 6: a copy of the album image (with its mask when asked), the scan or
    // the clipboard.
    platform::GlobalBlock TakeBits(ImagePicker& picker, int code, MASK_INFO* mask);
    bool EditEffect(int mode, const CDIB& image, IMAGE_EFFECT& effect);
    // Tells the user that the chosen file cannot be read.
    void ReportUnreadable(const std::string& path);
    // made, or the read-error message when nothing was made of the file.
    template <typename Made> Made Reported(Made made, const std::string& path)
    {
        if (!made)
            ReportUnreadable(path);
        return made;
    }

    QWidget* m_pParent = nullptr;
};

// The root of the first mounted optical disc ending in '/', or empty; mounts is the text of the
// system's mount table.
std::string FindCdRomDrive();
std::string FindCdRomDriveIn(const std::string& mounts);
// The program folder ending in '/'.
std::string GetAppFolderPath();
