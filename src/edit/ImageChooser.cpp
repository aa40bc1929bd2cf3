/*
 * Runs a modal picker, reads its result code and turns the answer into an object the caller owns.
 * Data takes two roads: a path goes to one of the Create...FromFile functions, while an album
 * image, a scan or the clipboard picture becomes a packed DIB in a GlobalBlock, which a
 * ...FromBits helper hands to the new object. The picker factory and the scanner acquirer are
 * static, so replacing one changes the later runs of every chooser. A chosen file that does not
 * load is reported to the user before the operation returns.
 */
#include "edit/ImageChooser.h"

#include "calendar/PondrelPhotoParts.h"
#include "edit/FilePicker.h"
#include "edit/PartsClipboard.h"
#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "image/KxTwain.h"
#include "model/PartServices.h"
#include "parts/KxBackGround.h"
#include "parts/KxImageItem.h"
#include "parts/KxImageParts.h"
#include "parts/KxWmfParts.h"
#include "platform/geometry/Geometry.h"
#include "platform/profile/Profile.h"
#include "platform/volumes/VolumeList.h"
#include "records/ImageEffect.h"
#include "ui/BackGroundSheet.h"
#include "ui/DialogOpeners.h"

#include <QFile>
#include <QWidget>

#include <sstream>

namespace {

constexpr int kPhotoCaption = 32817;
constexpr int kBackgroundCaption = 33220;
constexpr int kIllustrationCaption = 33222;

// An id other than the photo and background ones gets the illustration caption.
QString CaptionText(int id)
{
    switch (id) {
    case kPhotoCaption:
        return QStringLiteral("写真の選択");
    case kBackgroundCaption:
        return QStringLiteral(" 背景の選択 ");
    default:
        return QStringLiteral(" イラストの選択 ");
    }
}

// Judges by the extension key alone, without opening the file; CreatePartsFromFile picks the
// part's class by it.
bool IsMetafile(const std::string& path)
{
    const std::string key = ImageExtensionKey(path);
    return key == ".WMF" || key == ".EMF";
}

// The album image's packed DIB, and its mask when asked for; null when memory runs out.
platform::GlobalBlock CopyBits(const CDIB& image, MASK_INFO* mask)
{
    // The picker's image frees its own memory when it goes, so the new object needs a duplicate.
    platform::GlobalBlock bits(DuplicateGlobalBlock(image.m_hDib));
    if (!bits || !mask)
        return bits;
    *mask = CDIB::DuplicateMask(image.m_mask);
    // A mask that exists but could not be copied fails the whole copy, and bits is freed on the
    // way out. An image without a mask passes this test.
    if (image.m_mask.handle && !mask->handle)
        return {};
    return bits;
}

// Takes bits (and mask) into a new background; the refused blocks are freed.
std::unique_ptr<CKxBackGround> BackgroundFromBits(platform::GlobalBlock bits, const MASK_INFO* mask)
{
    // The mask handle gets an owner before the first return, so a failure further down frees it
    // together with bits.
    platform::GlobalBlock maskBlock(mask ? mask->handle : nullptr);
    if (!bits)
        return nullptr;
    auto background = std::make_unique<CKxBackGround>();
    // A MASK_INFO without a handle counts as no mask and is passed on as null.
    if (!background->SetFillImageBits(bits.get(), mask && mask->handle ? mask : nullptr))
        return nullptr;
    // The background owns both blocks from here on. Without the two releases they would be freed a
    // second time when the locals go.
    bits.release();
    maskBlock.release();
    return background;
}

// A picture or photo part taking bits (and mask); the refused blocks are freed.
std::unique_ptr<CKxImageParts> PictureFromBits(platform::GlobalBlock bits, bool photo,
                                               const MASK_INFO* mask = nullptr)
{
    platform::GlobalBlock maskBlock(mask ? mask->handle : nullptr);
    if (!bits)
        return nullptr;
    std::unique_ptr<CKxImageParts> part =
        photo ? std::make_unique<CPondrelPhotoParts>() : std::make_unique<CKxImageParts>();
    // Until SetImage succeeds both blocks belong to this function; the releases after it pass them
    // to the part, as in BackgroundFromBits.
    if (!part->SetImage(bits.get(), maskBlock ? mask : nullptr))
        return nullptr;
    bits.release();
    maskBlock.release();
    return part;
}

// A scan spans its real size from the origin, which the placing command keeps.
std::unique_ptr<CKxImageParts> ScannedPicture(platform::GlobalBlock bits, bool photo)
{
    // The size has to be read before bits is moved away in the next statement. Null bits give a
    // zero size, which is never used because PictureFromBits then returns null.
    const DPoint size = bits ? CKxTwain::ScanSize(bits.get()) : DPoint{};
    std::unique_ptr<CKxImageParts> part = PictureFromBits(std::move(bits), photo);
    if (!part)
        return nullptr;
    // Two opposite corners describe the part: a scan of size (100, 150) is stored as (0, 0) and
    // (100, 150).
    const DPoint corners[2] = {DPoint{}, size};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

// Follows the ownership rule of BackgroundFromBits: the block is released to the item only after
// SetDib accepts it.
std::unique_ptr<CKxImageItem> ItemFromBits(platform::GlobalBlock bits)
{
    if (!bits)
        return nullptr;
    auto item = std::make_unique<CKxImageItem>();
    if (!item->SetDib(bits.get(), nullptr))
        return nullptr;
    bits.release();
    return item;
}

// True for a backslash followed by three digits from 0 to 7. The length test comes first, so "\04"
// at the end of the text is refused without reading past it.
bool IsOctalEscape(const std::string& text, std::size_t at)
{
    if (text[at] != '\\' || at + 3 >= text.size())
        return false;
    for (std::size_t i = at + 1; i <= at + 3; ++i) {
        if (text[i] < '0' || text[i] > '7')
            return false;
    }
    return true;
}

// The mount table writes a space in a path as "\040".
std::string UnescapeMountPath(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsOctalEscape(text, i)) {
            out += text[i];
            continue;
        }
        // For "\040" the three digits are read in base 8, giving 32, the space. Adding 3 here and
        // 1 in the loop header steps over all four characters.
        out += static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8));
        i += 3;
    }
    return out;
}

// Runs load with the path and the Photo CD codes the part-making operations use for it.
template <typename Load> bool LoadWithPcdCodes(const std::string& path, Load load)
{
    // The codes live on this stack frame, so load may use the two pointers during the call but
    // must not keep them.
    int resolution = 0;
    int colorFormat = 0;
    CImageChooser::GetPcdCodesFor(path, &resolution, &colorFormat);
    return load(path, &resolution, &colorFormat);
}

} // namespace

CImageChooser::CImageChooser(QWidget* parent) : m_pParent(parent) {}

CImageChooser::PickerFactory& CImageChooser::Picker()
{
    // The default is built on the first call. Callers replace it by assigning through the returned
    // reference.
    static PickerFactory factory = [](const ImagePicker::Setup& setup) -> std::unique_ptr<ImagePicker> {
        return std::make_unique<FilePicker>(setup);
    };
    return factory;
}

CImageChooser::TwainAcquirer& CImageChooser::Twain()
{
    // Starts empty, so RunPicker and AcquireTwain test it before use; calling an empty
    // std::function throws.
    static TwainAcquirer acquirer;
    return acquirer;
}

// Matches the TwainAcquirer signature so that it can be installed in Twain(). The returned block
// passes to the caller; AcquireTwain puts it in a GlobalBlock.
platform::HGLOBAL CImageChooser::AcquireFromScanner(QWidget* parent)
{
    (void)parent;
    CKxTwain twain;
    // Without an open source the next open takes the remembered device.
    if (!twain.IsSourceOpen())
        CKxTwain::ClearSourceIdentity();
    platform::HGLOBAL image = nullptr;
    return twain.Acquire(&image) ? image : nullptr;
}

std::unique_ptr<ImagePicker> CImageChooser::RunPicker(int mode, int option, int captionId, bool showNone,
                                                      bool showDetails, bool twain)
{
    ImagePicker::Setup setup;
    setup.captionId = captionId;
    setup.caption = CaptionText(captionId);
    setup.mode = mode;
    setup.option = option;
    setup.showNone = showNone;
    setup.showDetails = showDetails;
    // The caller's wish is not enough: the button is offered only while an acquirer is installed.
    setup.enableTwain = twain && static_cast<bool>(Twain());
    if (mode != ImagePicker::kPhoto) {
        const bool background = mode == ImagePicker::kBackground;
        const std::string folder = background ? "bg" : "illust";
        // GetAppFolderPath ends in '/', so the name can simply be appended: "/app/" gives
        // "/app/bg" for backgrounds and "/app/illust" for illustrations.
        setup.contentFolder = GetAppFolderPath() + folder;
        setup.cdContentFolder = FindCdRomDrive() + folder;
        setup.indexFile = background ? "BG.idx" : "Illust.idx";
    }
    // An empty factory, or one that returns null, ends like a cancelled run: the caller gets null
    // and changes nothing.
    std::unique_ptr<ImagePicker> picker = Picker() ? Picker()(setup) : nullptr;
    if (!picker || !picker->Run(m_pParent))
        return nullptr;
    return picker;
}

// The request holds pointers to the caller's effect and image, so the edited values arrive in
// effect itself. Callers drop the whole operation when this returns false.
bool CImageChooser::EditEffect(int mode, const CDIB& image, IMAGE_EFFECT& effect)
{
    DialogOpeners::EffectRequest request;
    request.caption = QStringLiteral("イラスト調整");
    request.mode = mode;
    request.effect = &effect;
    request.image = &image;
    return DialogOpeners::EditImageEffect(m_pParent, request);
}

// Only the album codes fill mask; a scan or the clipboard leaves it as the caller set it. Codes
// that carry no bits give an empty block.
platform::GlobalBlock CImageChooser::TakeBits(ImagePicker& picker, int code, MASK_INFO* mask)
{
    switch (code) {
    case ImagePicker::kImage:
    case ImagePicker::kImageDetails: {
        // The image is destroyed at the end of this case, after CopyBits has duplicated what is
        // needed.
        const std::unique_ptr<CDIB> image = picker.TakeImage();
        return image ? CopyBits(*image, mask) : platform::GlobalBlock();
    }
    case ImagePicker::kTwain:
        return AcquireTwain();
    case ImagePicker::kClipboard:
        return LoadClipboardDib();
    default:
        return {};
    }
}

int CImageChooser::InsertIllustration(std::unique_ptr<CKxParts>* out)
{
    // Emptied before the picker opens, so a cancelled run cannot leave an older part in *out.
    out->reset();
    std::unique_ptr<ImagePicker> picker =
        RunPicker(ImagePicker::kIllustration, 0, kIllustrationCaption, false, true, true);
    if (!picker)
        return 0;
    const int code = picker->GetResult();
    switch (code) {
    case ImagePicker::kFile:
        *out = Reported(CreatePartsFromFile(picker->GetPath()), picker->GetPath());
        break;
    case ImagePicker::kFileDetails: {
        // The file is read twice: here as a DIB for the adjustment dialog to show, and again below
        // to make the part. A file that fails here is reported and the dialog never opens.
        const std::unique_ptr<CDIB> image = Reported(LoadDibFromFile(picker->GetPath()), picker->GetPath());
        IMAGE_EFFECT effect = DefaultImageEffect();
        // Cancelling leaves *out empty, so the method returns 0.
        if (!image || !EditEffect(4, *image, effect))
            break;
        *out = Reported(CreatePartsFromFile(picker->GetPath()), picker->GetPath());
        // The part was loaded without an effect record, so the edited one is applied afterwards.
        if (*out)
            (*out)->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr);
        break;
    }
    case ImagePicker::kImageDetails: {
        const std::unique_ptr<CDIB> image = picker->TakeImage();
        IMAGE_EFFECT effect = DefaultImageEffect();
        // The picker's flag selects dialog mode 5, otherwise 4, the mode also used for files.
        if (!image || !EditEffect(picker->GetChosenImageFlag() ? 5 : 4, *image, effect))
            break;
        // The sheet previewed the picture through its mask, so the part keeps it too: without it the
        // pixels under a clip art's transparent background show, mostly black.
        MASK_INFO mask{};
        // Filled with the mask copy, or left without a handle when the image has none.
        // PictureFromBits takes over both blocks, so nothing is freed here.
        platform::GlobalBlock bits = CopyBits(*image, &mask);
        std::unique_ptr<CKxImageParts> part = PictureFromBits(std::move(bits), false, &mask);
        if (!part)
            break;
        part->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr);
        *out = std::move(part);
        break;
    }
    case ImagePicker::kImage:
    case ImagePicker::kClipboard:
        *out = PictureFromBits(TakeBits(*picker, code, nullptr), false);
        break;
    case ImagePicker::kTwain:
        *out = ScannedPicture(AcquireTwain(), false);
        break;
    default:
        break;
    }
    return *out ? 1 : 0;
}

// Differs from InsertIllustration in its file branch: the path goes straight to
// CreateImagePartsFromFile, so no file becomes a clip-art part here.
int CImageChooser::InsertPhoto(std::unique_ptr<CKxParts>* out, bool noneButton)
{
    out->reset();
    std::unique_ptr<ImagePicker> picker =
        RunPicker(ImagePicker::kPhoto, 0, kPhotoCaption, noneButton, false, false);
    if (!picker)
        return 0;
    const int code = picker->GetResult();
    switch (code) {
    // Success with *out still empty: the caller has to accept a null part together with the result
    // 1.
    case ImagePicker::kNone:
        return 1;
    case ImagePicker::kFile:
        *out = Reported(CreateImagePartsFromFile(picker->GetPath()), picker->GetPath());
        break;
    case ImagePicker::kImage:
        *out = PictureFromBits(TakeBits(*picker, code, nullptr), false);
        break;
    case ImagePicker::kTwain:
        *out = ScannedPicture(AcquireTwain(), true);
        break;
    case ImagePicker::kClipboard:
        *out = PictureFromBits(TakeBits(*picker, code, nullptr), true);
        break;
    default:
        break;
    }
    return *out ? 1 : 0;
}

// The return value tells SelectBackground how to go on: 2 is final, while 3 means the detail sheet
// should open on *out.
int CImageChooser::ChooseBackground(std::unique_ptr<CKxBackGround>* out, bool showDetails, int option)
{
    out->reset();
    std::unique_ptr<ImagePicker> picker =
        RunPicker(ImagePicker::kBackground, option, kBackgroundCaption, true, showDetails, true);
    if (!picker)
        return 0;
    const int code = picker->GetResult();
    switch (code) {
    case ImagePicker::kNone:
        return 1;
    case ImagePicker::kFile:
        *out = Reported(CreateBackgroundFromFile(picker->GetPath()), picker->GetPath());
        return *out ? 2 : 0;
    case ImagePicker::kFileDetails:
        // Details of no file at all (the button with nothing chosen) open on an empty background unasked.
        *out = picker->GetPath().empty()
                   ? nullptr
                   : Reported(CreateBackgroundFromFile(picker->GetPath()), picker->GetPath());
        // A file that failed to load also ends up here. The user has seen the message by then, and
        // the details still open on an empty background.
        if (!*out)
            *out = std::make_unique<CKxBackGround>();
        return 3;
    case ImagePicker::kImageDetails: {
        // The mask travels with the bits so that the detail sheet starts from the masked picture.
        MASK_INFO mask{};
        platform::GlobalBlock bits = TakeBits(*picker, code, &mask);
        *out = BackgroundFromBits(std::move(bits), &mask);
        return *out ? 3 : 0;
    }
    case ImagePicker::kImage:
    case ImagePicker::kTwain:
    case ImagePicker::kClipboard:
        *out = BackgroundFromBits(TakeBits(*picker, code, nullptr), nullptr);
        return *out ? 2 : 0;
    default:
        return 0;
    }
}

int CImageChooser::SelectBackground(const CKxBackGround* current, std::unique_ptr<CKxBackGround>* out,
                                    int option)
{
    out->reset();
    std::unique_ptr<CKxBackGround> background;
    if (current) {
        // The sheet edits a copy, so the page's own background stays untouched when the user
        // cancels.
        std::unique_ptr<CKxParts> copy = current->Clone(false);
        // Clone returns the base type. The copy is released only after the cast succeeds, so an
        // object of another class is still freed by its unique_ptr.
        if (auto* clone = dynamic_cast<CKxBackGround*>(copy.get())) {
            copy.release();
            background.reset(clone);
        }
        if (!background)
            return 0;
    } else {
        // Result 1 returns with *out null, which tells the caller to remove the background. Result
        // 2 skips the sheet, and 3 goes on to it with the new background.
        switch (ChooseBackground(&background, true, option)) {
        case 1:
            return 1;
        case 2:
            *out = std::move(background);
            return 1;
        case 3:
            break;
        default:
            return 0;
        }
    }
    CBackGroundSheet sheet(QStringLiteral("背景の詳細設定"), m_nLabelKind, m_pParent);
    // The sheet gets a bare pointer and background keeps ownership. It is declared before the
    // sheet, so it outlives it.
    sheet.m_pBackground = background.get();
    sheet.m_pDocument = m_pDocument;
    if (sheet.exec() != QDialog::Accepted)
        return 0;
    // When the user chose no background in the sheet, *out stays null while the result is still 1,
    // which means removal.
    if (!sheet.m_bNoBackground)
        *out = std::move(background);
    return 1;
}

int CImageChooser::ChooseImageItem(std::unique_ptr<CKxImageItem>* out, bool background)
{
    out->reset();
    const int mode = background ? ImagePicker::kBackground : ImagePicker::kIllustration;
    // Both modes show the illustration caption; only the mode, and with it the content folder,
    // follows the background flag.
    std::unique_ptr<ImagePicker> picker = RunPicker(mode, 0, kIllustrationCaption, false, false, true);
    if (!picker)
        return 0;
    const int code = picker->GetResult();
    switch (code) {
    case ImagePicker::kFile:
        *out = Reported(CreateImageItemFromFile(picker->GetPath()), picker->GetPath());
        break;
    case ImagePicker::kImage:
    case ImagePicker::kTwain:
    case ImagePicker::kClipboard:
        *out = ItemFromBits(TakeBits(*picker, code, nullptr));
        break;
    default:
        break;
    }
    return *out ? 1 : 0;
}

// Metafiles are the only files turned into CKxWmfParts. Everything else goes on to
// CreateImagePartsFromFile, even with an unknown extension, and fails there if it cannot be
// loaded.
std::unique_ptr<CKxParts> CImageChooser::CreatePartsFromFile(const std::string& path,
                                                             const IMAGE_EFFECT* effect)
{
    if (!IsMetafile(path))
        return CreateImagePartsFromFile(path, effect);
    auto part = std::make_unique<CKxWmfParts>();
    if (!part->LoadFile(path))
        return nullptr;
    return part;
}

std::unique_ptr<CKxParts> CImageChooser::CreateImagePartsFromFile(const std::string& path,
                                                                  const IMAGE_EFFECT* effect)
{
    auto part = std::make_unique<CKxImageParts>();
    // A given effect is set before the file is loaded, so the part already has it when LoadFile
    // runs.
    if (effect)
        part->SetAttribute(KXATTR_IMAGE_EFFECT, effect, nullptr);
    if (!LoadWithPcdCodes(path, [&part](const std::string& file, const int* resolution, const int* format) {
            return part->LoadFile(file, resolution, format);
        }))
        return nullptr;
    return part;
}

std::unique_ptr<CKxBackGround> CImageChooser::CreateBackgroundFromFile(const std::string& path)
{
    auto background = std::make_unique<CKxBackGround>();
    // The lambda only adapts LoadFillImage to the helper; on failure the half-made background is
    // freed with its unique_ptr.
    if (!LoadWithPcdCodes(path,
                          [&background](const std::string& file, const int* resolution, const int* format) {
                              return background->LoadFillImage(file, resolution, format);
                          }))
        return nullptr;
    return background;
}

std::unique_ptr<CKxImageItem> CImageChooser::CreateImageItemFromFile(const std::string& path)
{
    auto item = std::make_unique<CKxImageItem>();
    if (!LoadWithPcdCodes(path, [&item](const std::string& file, const int* resolution, const int* format) {
            return item->LoadFile(file, resolution, format);
        }))
        return nullptr;
    return item;
}

std::unique_ptr<CDIB> CImageChooser::LoadDibFromFile(const std::string& path)
{
    // The leading :: selects the free function. Without it the name would find this method and
    // recurse forever.
    return ::LoadDibFromFile(path);
}

void CImageChooser::ReportUnreadable(const std::string& path)
{
    DialogOpeners::ShowMessage(m_pParent, QString::fromStdString(UnreadableImageText(path)));
}

platform::GlobalBlock CImageChooser::LoadClipboardDib()
{
    if (!PartsClipboard::IsAvailable())
        return {};
    platform::GlobalBlock bits;
    if (PartsClipboard::HasImage())
        bits.reset(PartsClipboard::ToPackedDib24(PartsClipboard::Image()));
    // A picture that could not be converted counts as none: both cases leave bits null and bring
    // the same message.
    if (!bits)
        DialogOpeners::ShowMessage(m_pParent, QString::fromUtf8(kClipboardEmptyText));
    return bits;
}

platform::GlobalBlock CImageChooser::AcquireTwain()
{
    if (!Twain())
        return {};
    // Disables the whole top-level window, not just the parent widget, so the user cannot edit the
    // document while the scan runs.
    QWidget* window = m_pParent ? m_pParent->window() : nullptr;
    if (window)
        window->setEnabled(false);
    // The GlobalBlock takes the acquirer's result at once. A null result is not returned early,
    // because the window must be enabled again first.
    platform::GlobalBlock bits(Twain()(m_pParent));
    if (window) {
        window->setEnabled(true);
        window->raise();
        window->activateWindow();
    }
    return bits;
}

void CImageChooser::GetPcdOptions(int* resolution, int* colorFormat)
{
    platform::Profile& profile = platform::AppProfile();
    // The stored setting is one less than the code: 0, 1, 2 and 3 give 1, 2, 3 and 4. A missing
    // entry reads as 2 and gives 3.
    switch (profile.GetProfileInt("Config", "PcdImageSize", 2)) {
    case 0:
        *resolution = 1;
        break;
    case 2:
        *resolution = 3;
        break;
    case 3:
        *resolution = 4;
        break;
    // Reached for the stored value 1 and for values outside 0 to 3, so a setting of 7 also gives
    // 2.
    default:
        *resolution = 2;
        break;
    }
    // 1 gives 11, 2 gives 10 and any other value 13; a missing entry reads as 1.
    const int color = profile.GetProfileInt("Config", "PcdColor", 1);
    *colorFormat = color == 1 ? 11 : color == 2 ? 10 : 13;
}

// The fixed codes equal what GetPcdOptions gives for an empty profile, so the settings matter only
// for a ".PCD" path.
void CImageChooser::GetPcdCodesFor(const std::string& path, int* resolution, int* colorFormat)
{
    *resolution = 3;
    *colorFormat = 11;
    if (ImageExtensionKey(path) == ".PCD")
        GetPcdOptions(resolution, colorFormat);
}

// Takes the first line whose type is iso9660 or udf. For "/dev/sr0 /media/MY\040DISC iso9660 ro 0
// 0" the result is "/media/MY DISC/".
std::string FindCdRomDriveIn(const std::string& mounts)
{
    std::istringstream lines(mounts);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        std::string type;
        // Blank lines and lines with fewer than three fields are passed over.
        if (!(fields >> device >> mountPoint >> type))
            continue;
        if (type != "iso9660" && type != "udf")
            continue;
        // Decoded only after the line was split: a real space in the path would have cut the field
        // in two.
        std::string root = UnescapeMountPath(mountPoint);
        if (root.empty() || root.back() != '/')
            root += '/';
        return root;
    }
    return std::string();
}

std::string FindCdRomDrive()
{
    return platform::VolumeList::System().FindCdRomDrive();
}

std::string GetAppFolderPath()
{
    std::string folder = GetPartServices().GetProgramFolder();
    // An empty folder stays empty. A lone '/' would turn the "bg" that RunPicker appends into
    // "/bg", a folder at the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
