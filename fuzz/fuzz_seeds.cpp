// Writes the seed corpora of the fuzz targets into the folder given: one subfolder per target, each
// file made by the program's own writers (documents, records, paper definitions) or by the image
// libraries.
#include "FuzzSupport.h"

#include "FuzzSelectors.h"
#include "FuzzVolumes.h"
#include "parts/HyouPartsTestSupport.h"
#include "support/MetafileBuilder.h"
#include "text/ArtTextRecord.h"
#include "text/KxTextTestSupport.h"

#include "browser/AlbumObj.h"
#include "browser/Bookmarks.h"
#include "browser/FavoriteList.h"
#include "browser/FolderAlbum.h"
#include "browser/NewAlbumObj.h"
#include "calendar/PondrelPhotoParts.h"
#include "calendar/ScheduleData.h"
#include "calendar/ScheduleDataArray.h"
#include "document/AppServices.h"
#include "document/UserPalette.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "image/DIB.h"
#include "image/ImageLoad.h"
#include "image/WMF.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBackGround.h"
#include "parts/KxBezierParts.h"
#include "parts/KxFigParts.h"
#include "parts/KxHyouParts.h"
#include "parts/KxImageParts.h"
#include "parts/KxQRcodeParts.h"
#include "parts/KxWmfParts.h"
#include "parts/KxLineParts.h"
#include "parts/KxPolyParts.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/profile/Profile.h"
#include "text/BorderDataMng.h"
#include "text/KxArtTextParts.h"
#include "text/KxTextParts.h"
#include "text/PondrelTextParts.h"

#include <ContentFolderWriter.h>

#include <QBuffer>
#include <QImage>

#include <gif_lib.h>
#include <tiffio.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string g_root;

void Put(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::string folder = g_root + "/" + target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string FileBytes(const std::string& path)
{
    return fuzz::ReadScratchFile(path);
}

// A small picture with a gradient and a diagonal, so every decoder has rows that differ.
QImage Picture(QImage::Format format)
{
    QImage image(13, 7, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 19, y * 36, x == y ? 255 : 40, x < 3 ? 0 : 255));
    }
    return image.convertToFormat(format);
}

std::string Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return Bytes(bytes);
}

// An 8- or 4-bit run-length BMP of 8 x 4 pixels: runs, an absolute run, a delta and the end codes.
std::string RleBmp(int bits)
{
    const std::vector<unsigned char> rows =
        bits == 8 ? std::vector<unsigned char>{4, 1, 4, 2, 0, 0, 0, 4, 3, 1, 2, 3, 8,
                                               3, 0, 0, 0, 2, 2, 1, 0, 0, 8, 1, 0, 1}
                  : std::vector<unsigned char>{8, 0x12, 0, 0, 0, 4, 0x34, 0x56, 4,    0x77, 0,
                                               0, 0,    2, 1, 1, 0, 0,    8,    0x11, 0,    1};
    const int colours = 1 << bits;
    const std::uint32_t offset = 14 + 40 + 4 * colours;
    std::string out;
    auto u16 = [&out](unsigned v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    out += "BM";
    u32(offset + static_cast<std::uint32_t>(rows.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(8);
    u32(4);
    u16(1);
    u16(static_cast<unsigned>(bits));
    u32(bits == 8 ? 1 : 2);
    u32(static_cast<std::uint32_t>(rows.size()));
    u32(2835);
    u32(2835);
    u32(static_cast<std::uint32_t>(colours));
    u32(0);
    for (int i = 0; i < colours; ++i)
        u32(static_cast<std::uint32_t>(i * 0x010305 & 0xFFFFFF));
    out.append(rows.begin(), rows.end());
    return out;
}

std::string Gif(bool transparent)
{
    const std::string path = fuzz::ScratchFolder() + "/seed.gif";
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return {};
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 6, 3, 2, 0, map);
    if (transparent) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, 2};
        GifByteType extension[4];
        const std::size_t n = EGifGCBToExtension(&gcb, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), extension);
    }
    EGifPutImageDesc(gif, 0, 0, 6, 3, transparent, nullptr);
    for (int y = 0; y < 3; ++y) {
        GifPixelType row[6];
        for (int x = 0; x < 6; ++x)
            row[x] = static_cast<GifPixelType>((x + y) % 4);
        EGifPutLine(gif, row, 6);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return FileBytes(path);
}

std::string Tiff(int compression, int samples)
{
    const std::string path = fuzz::ScratchFolder() + "/seed.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 9);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 5);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
    std::vector<unsigned char> row(static_cast<std::size_t>(9 * samples));
    for (unsigned y = 0; y < 5; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(i * 23 + y * 50);
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFClose(tif);
    return FileBytes(path);
}

void ImageSeeds()
{
    Put("image_bmp", "rgb24.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    Put("image_bmp", "indexed8.bmp", Encoded(Picture(QImage::Format_Indexed8), "BMP"));
    Put("image_bmp", "mono.bmp", Encoded(Picture(QImage::Format_Mono), "BMP"));
    Put("image_bmp", "rle8.bmp", RleBmp(8));
    Put("image_bmp", "rle4.bmp", RleBmp(4));
    Put("image_png", "rgb.png", Encoded(Picture(QImage::Format_RGB888), "PNG"));
    Put("image_png", "alpha.png", Encoded(Picture(QImage::Format_ARGB32), "PNG"));
    Put("image_png", "indexed.png", Encoded(Picture(QImage::Format_Indexed8), "PNG"));
    Put("image_png", "grey.png", Encoded(Picture(QImage::Format_Grayscale8), "PNG"));
    Put("image_jpeg", "colour.jpg", Encoded(Picture(QImage::Format_RGB888), "JPG", 60));
    Put("image_jpeg", "grey.jpg", Encoded(Picture(QImage::Format_Grayscale8), "JPG", 60));
    Put("image_gif", "plain.gif", Gif(false));
    Put("image_gif", "transparent.gif", Gif(true));
    Put("image_tiff", "rgb.tif", Tiff(COMPRESSION_NONE, 3));
    Put("image_tiff", "lzw.tif", Tiff(COMPRESSION_LZW, 3));
    Put("image_tiff", "packbits-grey.tif", Tiff(COMPRESSION_PACKBITS, 1));
}

CFormData Form(int kind)
{
    // A card, so that the page previews in the seeds stay small.
    CFormData form;
    form.m_dSheetWidth = 900.0;
    form.m_dSheetHeight = 600.0;
    form.m_nLayoutKind = kind;
    if (kind == FORMLAYOUT_FIXED) {
        FORMDATA_FIXED block;
        block.shape = 4;
        block.width = 400.0;
        block.height = 250.0;
        block.horzPos = {20.0, 470.0};
        block.vertPos = {20.0, 320.0};
        form.m_fixed.push_back(block);
    } else if (kind == FORMLAYOUT_FREE) {
        FORMDATA_FREE label;
        label.shape = 0;
        label.x = 50.0;
        label.y = 50.0;
        label.width = 400.0;
        label.height = 300.0;
        form.m_free.push_back(label);
    }
    return form;
}

// A new document on the form, as the program makes one.
void NewDocument(CPondrelDoc& doc, int kind)
{
    GetAppServices().GetSheetStore().Clear();
    doc.m_formData.Copy(Form(kind));
    doc.RebuildPages(true);
    GetAppServices().InsertSheet(0, std::string());
    GetAppServices().GetSheetStore().SetCurrentSheet(1);
}

// A page with one part of each graphic class, a transparent one and a framed background.
void FillPage(CKxPartsContainer& page)
{
    auto* line = new CKxLineParts;
    line->AddPoint(-300, -200);
    line->AddPoint(250, 180);
    page.AddPart(line);
    auto* ellipse = new CKxFigParts;
    ellipse->SetShapeKind(KXFIG_ELLIPSE);
    ellipse->AddPoint(-100, -100);
    ellipse->AddPoint(200, 120);
    ellipse->SetTransparency(50);
    page.AddPart(ellipse);
    auto* rect = new CKxFigParts;
    rect->SetShapeKind(KXFIG_RECTANGLE);
    rect->AddPoint(0, 0);
    rect->AddPoint(80, 60);
    rect->SetSoftness(20);
    page.AddPart(rect);
    auto* poly = new CKxPolyParts;
    for (const DPoint& p : {DPoint{0, 0}, DPoint{100, 30}, DPoint{60, 90}})
        poly->AddPoint(p.x, p.y);
    page.AddPart(poly);
    auto* background = new CKxBackGround;
    background->AddPoint(-400, -300);
    background->AddPoint(400, 300);
    background->m_fill.kind = BGKIND_GRADIENT;
    background->m_nFrameOn = 1;
    background->m_frame.width = 20;
    page.SetBackground(background);
}

void DocumentSeeds()
{
    for (int kind : {FORMLAYOUT_PLAIN, FORMLAYOUT_FIXED, FORMLAYOUT_FREE}) {
        CPondrelDoc doc;
        NewDocument(doc, kind);
        FillPage(*doc.GetPage(0));
        const std::string name = std::to_string(kind);
        Put("document", "kind" + name + ".pv2", Bytes(fuzz::Stored(doc)));
        Put("records", "page" + name, std::string(1, '\0') + Bytes(fuzz::Stored(*doc.GetPage(0))));
        CChildDoc* sheet = GetAppServices().GetSheetStore().GetSheet(0);
        if (sheet) {
            sheet->SaveFromDocument();
            Put("records", "sheet" + name, std::string(1, '\1') + Bytes(fuzz::Stored(*sheet)));
        }
    }
    const std::string bmp =
        fuzz::WriteScratchFile("seed.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    const std::string png =
        fuzz::WriteScratchFile("seed.png", Encoded(Picture(QImage::Format_ARGB32), "PNG"));
    for (const std::string& path : {bmp, png}) {
        std::unique_ptr<CDIB> dib = LoadDibFromFile(path);
        if (dib)
            Put("cdib", std::filesystem::path(path).extension().string().substr(1),
                Bytes(fuzz::Stored(*dib)));
    }
}

// A Windows metafile with pen, brush, shapes and text, and an enhanced one with shapes and a blit.
std::string WmfBytes()
{
    mftest::Wmf w;
    w.WindowOrg(0, 0).WindowExt(100, 100);
    w.Pen(mftest::Rgb(200, 0, 0), 2).Select(0).Brush(mftest::Rgb(0, 90, 200)).Select(1);
    w.Rectangle(5, 5, 60, 40).Ellipse(40, 30, 95, 95);
    w.Font(20, 128, "IPA\x83\x53\x83\x56\x83\x62\x83\x4e").Select(2).ExtTextOut(10, 60, "\x82\xa0 A");
    const mftest::Bytes bytes = w.Build();
    return std::string(bytes.begin(), bytes.end());
}

std::string EmfBytes()
{
    mftest::Emf e(0, 0, 1000, 1000);
    e.Pen(1, mftest::Rgb(0, 120, 0), 3).Select(1).Brush(2, mftest::Rgb(250, 200, 0)).Select(2);
    e.Rectangle(5, 5, 60, 40).Ellipse(30, 30, 90, 90);
    const mftest::BlitRect r{10, 50, 30, 30, 0, 0, 8, 8};
    e.Raw(77, mftest::EmfBlitParams(77, r, 0xCC0020, mftest::PackedDib24(8, 8, [](int x, int y) {
                                        return mftest::Rgb(x * 30, y * 30, 128);
                                    })));
    const mftest::Bytes bytes = e.Build();
    return std::string(bytes.begin(), bytes.end());
}

template <typename Part> Part* Placed(Part* part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

template <typename Part> std::unique_ptr<Part> Loaded(const std::string& bytes)
{
    auto part = std::make_unique<Part>();
    platform::Archive in(QByteArray(bytes.data(), qsizetype(bytes.size())));
    part->Serialize(in);
    return part;
}

constexpr char kGothic[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";

ART_TEXT_BLOCK ArtBlock(platform::DeviceContext& dc, WORD shape, bool threeD)
{
    ART_TEXT_BLOCK b{};
    b.shapeKind = shape;
    b.direction = 1;
    b.threeD = threeD ? 1 : 0;
    const double solid[3] = {40, 20, 15}; // depth and the turns about x and y
    std::memcpy(reinterpret_cast<unsigned char*>(&b) + 0x0E, solid, sizeof solid);
    std::strncpy(b.style.faceName, kGothic, sizeof b.style.faceName - 1);
    b.style.size = 240;
    b.style.fillKind = 1;
    b.style.fillColor = RGB(200, 0, 0);
    std::strncpy(b.text, "Art\x82\xa0", sizeof b.text - 1);
    b.textLength = static_cast<WORD>(std::strlen(b.text));
    b.charCount = static_cast<WORD>(CArtShared::CountMbcsChars(b.text));
    CArtShared(254.0).MeasureGlyphs(&dc, &b);
    return b;
}

// The page record of an extruded envelope text whose stored envelope is 30,000 times too large: its
// outlines flatten to thousands of points that project far beyond the page.
std::string StretchedArtTextRecord()
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    ART_TEXT_BLOCK block = ArtBlock(dc, 3, true);
    const std::string text = platform::FromUnicode(QStringLiteral("立体文字"));
    std::memset(block.text, 0, sizeof block.text);
    std::strncpy(block.text, text.c_str(), sizeof block.text - 1);
    block.textLength = static_cast<WORD>(std::strlen(block.text));
    block.charCount = static_cast<WORD>(CArtShared::CountMbcsChars(block.text));
    CArtShared(254.0).MeasureGlyphs(&dc, &block);
    auto part = Loaded<CKxArtTextParts>(StretchedEnvelopeRecord(dc, block, -440, 0, 30000));
    CKxPartsContainer page;
    page.AddPart(part.release());
    return std::string(1, '\0') + Bytes(fuzz::Stored(page));
}

CKxTextParts* LibraryText()
{
    kxtexttest::Spec spec;
    spec.frame = DRect{-380, 150, 0, 280};
    spec.text = platform::FromUnicode(QStringLiteral("ライブラリ\nText"));
    spec.styles = {kxtexttest::Style("IPAゴシック", 200, RGB(0, 0, 160))};
    return Loaded<CKxTextParts>(Bytes(kxtexttest::Record(spec))).release();
}

template <typename Part> Part* WithPicture(Part* part, const std::string& path)
{
    part->LoadFile(path);
    return part;
}

// One part of every kind on the page: texts of each sort, a table, a QR symbol, a picture, a clip-art
// metafile, a photo, a calendar with cell pictures and the year and month parts.
void FillEveryKind(CKxPartsContainer& page, const std::string& bmp, const std::string& wmf)
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    page.AddPart(
        fuzz::MakeTextPart("\x95\xb6\x8e\x9a Text", DRect{-440, -300, -100, -230}, fuzz::TextStyle()));
    page.AddPart(LibraryText());
    for (const auto& [mode, shape, threeD, top] :
         {std::tuple{BYTE(0), WORD(4), false, -220.0}, std::tuple{BYTE(0), WORD(2), true, -150.0},
          std::tuple{BYTE(1), WORD(9), false, -80.0}, std::tuple{BYTE(1), WORD(3), true, 0.0}}) {
        const std::string record = ArtPartRecord(dc, mode, ArtBlock(dc, shape, threeD), -440, top);
        page.AddPart(Loaded<CKxArtTextParts>(record).release());
    }
    page.AddPart(hyoutest::MakeTable(2, 3, DPoint{300, 120}, DPoint{0, 150}).release());
    auto* qr = Placed(new CKxQRcodeParts, 320, 150, 440, 270);
    qr->GetParam().kind = QRCODE_PARAM::kKindText;
    qr->GetParam().strings[QRCODE_PARAM::kText] = "PelNovar2";
    page.AddPart(qr);
    page.AddPart(WithPicture(Placed(new CKxImageParts, -60, -300, 60, -220), bmp));
    page.AddPart(WithPicture(Placed(new CKxWmfParts, 80, -300, 200, -220), wmf));
    page.AddPart(WithPicture(Placed(new CPondrelPhotoParts, 220, -300, 300, -220), bmp));
    fuzz::AddCalendarParts(page, 2027, 5, bmp);
}

void EveryKindSeeds()
{
    const std::string bmp =
        fuzz::WriteScratchFile("every.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    const std::string wmf = fuzz::WriteScratchFile("every.wmf", WmfBytes());
    CPondrelDoc doc;
    NewDocument(doc, FORMLAYOUT_PLAIN);
    FillEveryKind(*doc.GetPage(0), bmp, wmf);
    const std::string stored = Bytes(fuzz::Stored(doc));
    Put("document", "every-kind.pv2", stored);
    Put("records", "page-every-kind", std::string(1, '\0') + Bytes(fuzz::Stored(*doc.GetPage(0))));
    // The browser reads the previews at the head of a saved document.
    const std::string saved = fuzz::ScratchFolder() + "/every.pv2";
    if (doc.OnSaveDocument(saved))
        Put("browser", "preview-every-kind", std::string(1, char(fuzz::kPreview)) + FileBytes(saved));
}

std::string Selected(unsigned char kind, const std::string& bytes)
{
    return std::string(1, static_cast<char>(kind)) + bytes;
}

void MetafileSeeds()
{
    Put("metafile", "shapes-wmf", Selected(fuzz::kWindowsMetafile, WmfBytes()));
    Put("metafile", "shapes-emf", Selected(fuzz::kEnhancedMetafile, EmfBytes()));
}

// Part lists and files damaged as fuzzing found them: each loads and must draw without a fault.
std::string PageRecord(CKxParts* part)
{
    CKxPartsContainer page;
    page.AddPart(part);
    return std::string(1, '\0') + Bytes(fuzz::Stored(page));
}

// Underlined text in outline rings whose units per inch are far out of range.
std::string TextUnitsPerInchRecord()
{
    TEXT_STYLE style = fuzz::TextStyle();
    style.decoration = 4;
    style.ringFlags = 1;
    style.ringCount = 2;
    style.rings[0] = {40, {}, RGB(0, 0, 255)};
    style.rings[1] = {60, {}, RGB(0, 255, 0)};
    CPondrelTextParts* part = fuzz::MakeTextPart("AB", DRect{-200, -60, 200, 60}, style);
    part->SetUnitsPerInch(1.0e12);
    return PageRecord(part);
}

// The record with its first double of the value stored replaced by damaged.
std::string WithDoubleReplaced(std::string record, double stored, double damaged)
{
    const std::size_t at = record.find(std::string(reinterpret_cast<const char*>(&stored), sizeof stored));
    if (at != std::string::npos)
        record.replace(at, sizeof damaged, reinterpret_cast<const char*>(&damaged), sizeof damaged);
    return record;
}

// Text turned by about -1.9e259 degrees with its far corner near the end of the double range.
std::string FarTurnedTextRecord()
{
    CPondrelTextParts* part = fuzz::MakeTextPart("AB", DRect{10, 10, 1.0e308, 70}, fuzz::TextStyle());
    part->SetAngle(33.0);
    return WithDoubleReplaced(PageRecord(part), 33.0, -1.9e259);
}

// Text along an arc whose circle centre lies 1.46e30 units above its chord: the band the text is cut
// to reaches far beyond the int range.
std::string FarArcCentreTextRecord()
{
    CPondrelTextParts* part = fuzz::MakeTextPart("AB", DRect{-100, -30, 100, 30}, fuzz::TextStyle());
    TEXT_LAYOUT layout = part->GetLayout();
    layout.textMode = 1;
    layout.arcCenterX = 100;
    layout.arcCenterY = -1.46e30;
    part->SetLayout(layout);
    return PageRecord(part);
}

// Condensed text of the widest size, its units per inch out of range, whose ratio is 65535 percent.
std::string CondensedBeyondRangeTextRecord()
{
    TEXT_STYLE style = fuzz::TextStyle();
    style.size = 65535;
    style.glyphShape = 1;
    style.condensedRatio = 65535;
    style.faceFill.kind = 1;
    style.shadowOn = 0;
    CPondrelTextParts* part = fuzz::MakeTextPart("AB", DRect{-200, -60, 200, 60}, style);
    part->SetUnitsPerInch(1.0e12);
    return PageRecord(part);
}

// A table whose lines are all far wider than any the program makes.
std::string WideRuleTableRecord()
{
    std::unique_ptr<CKxHyouParts> table = hyoutest::MakeTable(2, 2, DPoint{300, 120}, DPoint{0, 0});
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            HYOU_CELL& cell = table->Cell(r, c);
            for (LINE_STYLE* line : {&cell.top, &cell.right, &cell.bottom, &cell.left})
                line->width = 3.0e12;
        }
    }
    return PageRecord(table.release());
}

// A table turned by 1.9e230 degrees whose middle row and column rules reach 5.5e303 either side of it.
std::string FarTurnedTableRecord()
{
    std::unique_ptr<CKxHyouParts> table = hyoutest::MakeTable(2, 2, DPoint{300, 120}, DPoint{0, 0});
    platform::Archive out;
    table->Serialize(out);
    std::string record = Bytes(out.bytes());
    // The angle and the flip word end the record; the rules follow the size, the gap and the settings.
    const double turn = 1.9e230;
    record.replace(record.size() - 10, sizeof turn, reinterpret_cast<const char*>(&turn), sizeof turn);
    const std::size_t rows = 16 + 8 + sizeof(HYOU_INFO);
    for (const auto& [at, vertical] :
         {std::pair{rows + sizeof(HYOU_RULE), false}, std::pair{rows + 4 * sizeof(HYOU_RULE), true}}) {
        HYOU_RULE rule;
        std::memcpy(&rule, record.data() + at, sizeof rule);
        for (auto [end, far] : {std::pair{&rule.start, -5.5e303}, std::pair{&rule.end, 5.5e303},
                                std::pair{&rule.placedStart, -5.5e303}, std::pair{&rule.placedEnd, 5.5e303}})
            (vertical ? end->y : end->x) = far;
        record.replace(at, sizeof rule, reinterpret_cast<const char*>(&rule), sizeof rule);
    }
    return PageRecord(Loaded<CKxHyouParts>(record).release());
}

// A rectangle turned by a world transform holding a huge shear.
std::string HugeWorldTransformEmf()
{
    mftest::Emf e(0, 0, 1000, 1000);
    e.Brush(1, mftest::Rgb(250, 200, 0)).Select(1);
    e.WorldTransform(1, 0, -3.2e8f, 1, 0, 0);
    e.Rectangle(5, 5, 60, 40);
    const mftest::Bytes bytes = e.Build();
    return std::string(bytes.begin(), bytes.end());
}

// A band stretched by world transforms to 1e14 and then 1e18 pixels either side of the picture and
// slanted: its edges reach far past the 64-bit grid of the antialiasing device's cut.
std::string FarStretchedBandEmf()
{
    mftest::Emf e(0, 0, 1000, 1000);
    e.Brush(1, mftest::Rgb(250, 200, 0)).Select(1);
    for (float reach : {1e14f, 1e18f}) {
        e.WorldTransform(reach, 10, 0, 1, 0, 0);
        e.Rectangle(-1, 40, 1, 60);
    }
    const mftest::Bytes bytes = e.Build();
    return std::string(bytes.begin(), bytes.end());
}

// A text along a wave whose stored curve reaches 1e303 units: longer than an int can count. Its box
// holds the page's centre, which the records target's thumbnail shows, so that the wave is drawn.
std::string FarWaveArtTextRecord()
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    const ART_TEXT_BLOCK block = ArtBlock(dc, 6, false);
    CTypeAlign wave;
    wave.Setup(&dc, &block, 254.0);
    const DPoint extent = wave.DisplayExtent();
    const std::string record = StretchedCurveRecord(dc, block, -extent.x / 2, -extent.y / 2, 1e301);
    return PageRecord(Loaded<CKxArtTextParts>(record).release());
}

// A picture whose effect of the kind asks for a value far past the page's range (the zoom blur's
// percent, the bleed's pixels).
std::string EffectBeyondRangeRecord(int kind)
{
    const std::string bmp =
        fuzz::WriteScratchFile("damaged.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    auto* picture = WithPicture(Placed(new CKxImageParts, -300, -200, 300, 200), bmp);
    IMAGE_EFFECT effect = picture->GetEffect();
    effect.effectKind = kind;
    effect.effectParam = std::numeric_limits<std::int32_t>::max();
    picture->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr);
    return PageRecord(picture);
}

// A picture turned by some 1.67e12 degrees, far beyond the int range.
std::string ManyTurnsPictureRecord()
{
    const std::string bmp =
        fuzz::WriteScratchFile("damaged.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    auto* picture = WithPicture(Placed(new CKxImageParts, -300, -200, 300, 200), bmp);
    picture->SetAngle(33.0);
    return WithDoubleReplaced(PageRecord(picture), 33.0, 360.0 * 4638888889.0 + 33.0);
}

// An enhanced metafile whose frame runs from the lowest int to 100: wider than an int counts.
std::string IntWideFrameEmf()
{
    mftest::Emf e(std::numeric_limits<std::int32_t>::min(), 0, 100, 100);
    e.Brush(1, mftest::Rgb(250, 200, 0)).Select(1);
    e.Rectangle(5, 5, 60, 40);
    const mftest::Bytes bytes = e.Build();
    return std::string(bytes.begin(), bytes.end());
}

// An enhanced metafile whose narrow frame starts at the lowest int: it fits an int, but its start has
// no int negation.
std::string LowestNarrowFrameEmf()
{
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    mftest::Emf e(lowest, 0, lowest + 100, 100);
    e.Brush(1, mftest::Rgb(250, 200, 0)).Select(1);
    e.Record(10, {214748365, 0}); // window origin: the records land inside the frame
    e.Rectangle(0, 0, 5, 10);
    const mftest::Bytes bytes = e.Build();
    return std::string(bytes.begin(), bytes.end());
}

// A metafile of a few hundred bytes whose frame is 2.6 m square: at the screen's resolution a bitmap
// of nearly 100 million pixels.
std::string FarFrameEmf()
{
    mftest::Emf e(0, 0, 260000, 260000);
    e.Pen(1, mftest::Rgb(0, 120, 0), 30).Select(1).Brush(2, mftest::Rgb(250, 200, 0)).Select(2);
    e.Rectangle(500, 500, 20000, 12000).Ellipse(8000, 8000, 25000, 25000);
    const mftest::Bytes bytes = e.Build();
    return std::string(bytes.begin(), bytes.end());
}

// A placeable Windows metafile whose box, at 313 units to the inch, is 2.6 m square.
std::string FarBoxWmf()
{
    mftest::Wmf w;
    w.WindowOrg(0, 0).WindowExt(32000, 32000);
    w.Brush(mftest::Rgb(0, 90, 200)).Select(0).Rectangle(1000, 1000, 20000, 12000);
    const mftest::Bytes bytes = w.Placeable(0, 0, 32000, 32000, 313);
    return std::string(bytes.begin(), bytes.end());
}

// The record with every copy of one box of four ints replaced by another.
std::string WithBoxReplaced(std::string record, const std::array<std::int32_t, 4>& stored,
                            const std::array<std::int32_t, 4>& damaged)
{
    const std::string from(reinterpret_cast<const char*>(stored.data()), sizeof stored);
    const std::string to(reinterpret_cast<const char*>(damaged.data()), sizeof damaged);
    for (std::size_t at = record.find(from); at != std::string::npos; at = record.find(from, at + to.size()))
        record.replace(at, to.size(), to);
    return record;
}

// A clip-art part whose stored metafile's box and frame run from the lowest int to the highest: no
// reader checks a document's metafile.
std::string StoredIntWideFrameRecord()
{
    mftest::Emf e(0, 0, 12345, 6789);
    e.Brush(1, mftest::Rgb(250, 200, 0)).Select(1);
    e.Rectangle(5, 5, 600, 400);
    const mftest::Bytes bytes = e.Build();
    const std::string emf = fuzz::WriteScratchFile("stored.emf", std::string(bytes.begin(), bytes.end()));
    auto* clip = WithPicture(Placed(new CKxWmfParts, -300, -200, 300, 200), emf);
    return WithBoxReplaced(
        PageRecord(clip), {0, 0, 12345, 6789},
        {std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max(), 6789});
}

// A picture turned 33 degrees whose box runs from near the page centre to three billion units, past
// the int range: the sum of its two sides is past it too.
std::string TurnedFarBoxPictureRecord()
{
    const std::string bmp =
        fuzz::WriteScratchFile("damaged.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    auto* picture = WithPicture(Placed(new CKxImageParts, 100, 100, 3.0e9, 3.0e9), bmp);
    picture->SetAngle(33.0);
    return PageRecord(picture);
}

// A picture with a pattern blur whose box is some 2e300 units wide and high: the blur's mask is sized
// from the box.
std::string PatternBlurFarBoxPictureRecord()
{
    const std::string bmp =
        fuzz::WriteScratchFile("damaged.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    auto* picture = WithPicture(Placed(new CKxImageParts, -1.0e300, -1.0e300, 1.0e300, 1.0e300), bmp);
    IMAGE_EFFECT effect = picture->GetEffect();
    effect.patternBlur.family = 1;
    effect.patternBlur.subKind = 8;
    effect.patternBlur.anchor = 7;
    effect.patternBlur.startPct = 30;
    picture->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr);
    return PageRecord(picture);
}

// A page-sized picture with a pattern blur, turned 45 degrees, whose border is nearly as wide as an int
// holds: the drawing margin (0.6 times the border) reaches far past the page the box is held near.
std::string PatternBlurWideBorderPictureRecord()
{
    const std::string bmp =
        fuzz::WriteScratchFile("damaged.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    auto* picture = WithPicture(Placed(new CKxImageParts, -1050, -1485, 1050, 1485), bmp);
    picture->SetAngle(45.0);
    IMAGE_EFFECT effect = picture->GetEffect();
    effect.patternBlur.family = 1;
    effect.patternBlur.subKind = 8;
    effect.patternBlur.anchor = 7;
    effect.patternBlur.startPct = 30;
    effect.borderOn = 1;
    effect.borderWidth = std::numeric_limits<std::int32_t>::max() - 100;
    picture->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr);
    return PageRecord(picture);
}

// A cut-out picture whose stored width is the lowest int percent.
std::string LowestCutOutWidthPictureRecord()
{
    const std::string bmp =
        fuzz::WriteScratchFile("damaged.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    auto* picture = WithPicture(Placed(new CKxImageParts, -300, -200, 300, 200), bmp);
    IMAGE_EFFECT effect = picture->GetEffect();
    effect.clipShape = 1;
    effect.clipWidthPct = std::numeric_limits<std::int32_t>::min();
    picture->SetAttribute(KXATTR_IMAGE_EFFECT, &effect, nullptr);
    return PageRecord(picture);
}

// A line from the page's centre to three billion units with a circle head at that far end.
std::string FarCircleHeadLineRecord()
{
    auto* line = new CKxLineParts;
    line->AddPoint(0, 0);
    line->MoveHandle(nullptr, 1, 3.0e9, 40);
    LINE_STYLE style = line->GetLineStyle();
    style.kind = 1;
    style.width = 4;
    line->SetAttribute(KXATTR_LINE, &style, nullptr);
    ARROW_STYLE arrow = line->GetArrowStyle();
    arrow.headKind = 3;
    arrow.ends = 3;
    arrow.lengthMode = 3;
    arrow.length = 30;
    line->SetAttribute(KXATTR_ARROW, &arrow, nullptr);
    return PageRecord(line);
}

// A block-deformed text whose frame is some 1e199 units wide: each line's curve is as long.
std::string FarCurveBlockTextRecord()
{
    CPondrelTextParts* part = fuzz::MakeTextPart("AB", DRect{-200, -60, 1.0e199, 60}, fuzz::TextStyle());
    TEXT_LAYOUT layout = part->GetLayout();
    layout.textMode = 3;
    layout.deformPattern = 42;
    layout.deformAmount = 100;
    part->SetLayout(layout);
    return PageRecord(part);
}

// An alpha blend whose source rectangle lies far outside its 4 x 3 bitmap.
std::string FarSourceAlphaBlendEmf()
{
    mftest::Emf e(0, 0, 1000, 1000);
    const mftest::BlitRect r{10, 10, 40, 40, 0, 0, 54532, 1539};
    const mftest::Bytes dib =
        mftest::PackedDib24(4, 3, [](int x, int y) { return mftest::Rgb(x * 60, y * 80, 90); });
    e.Raw(114, mftest::EmfBlitParams(114, r, 0x00FF0000, dib));
    const mftest::Bytes bytes = e.Build();
    return std::string(bytes.begin(), bytes.end());
}

// QR symbols whose version and module size lie far outside what a symbol can have.
std::string DamagedQrRecord()
{
    CKxPartsContainer page;
    const std::tuple<int, int, double, int> settings[] = {{1, 2147483647, 1.0e300, 1}, {2, -5, -1.0e300, 0}};
    for (const auto& [type, version, module, autoFit] : settings) {
        auto* qr = Placed(new CKxQRcodeParts, -200, -200, 200, 200);
        qr->GetParam().kind = QRCODE_PARAM::kKindText;
        qr->GetParam().strings[QRCODE_PARAM::kText] = "PelNovar2";
        QRCODE_SETTING& s = qr->GetSetting();
        s.symbolType = type;
        s.version = version;
        s.moduleSize = module;
        s.autoFit = autoFit;
        s.quietZone = 2147483647;
        s.whiteMargin = 1;
        page.AddPart(qr);
    }
    return std::string(1, '\0') + Bytes(fuzz::Stored(page));
}

// The 270-label name paper, its rows and columns as the shipped file has them, its sheet size cut.
const char kNameLabels270[] =
    "Fixed = 7,17.8,10,0\r\n"
    "FixedHorzPos = 4.75,25.05,45.35,65.65,85.95,106.25,126.55,146.85,167.15,187.45\r\n"
    "FixedVertPos = 13.5,23.5,33.5,43.5,53.5,63.5,73.5,83.5,93.5,103.5,113.5,123.5,"
    "133.5,143.5,153.5,163.5,173.5,183.5,193.5,203.5,213.5,223.5,233.5,243.5,253.5,"
    "263.5,273.5\r\n";

std::string CutNameLabelsDefinition()
{
    return std::string("ID = 1.0\r\n\r\nGroupName = Names\r\nCompanyName = Any\r\nProductName = 270\r\n"
                       "SheetSurfaces = 270\r\nSheetType = 0,1,2,0\r\nSheetSize = 210,2\r\n") +
           kNameLabels270 + "\r\nEND\r\n";
}

// A document on the 270-label paper whose stored sheet height was cut to a tenth.
std::string CutNameLabelsDocument()
{
    CFormData form;
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    FORMDATA_FIXED block;
    block.shape = 7;
    block.width = 178.0;
    block.height = 100.0;
    for (int c = 0; c < 10; ++c)
        block.horzPos.push_back(47.5 + 203.0 * c);
    for (int r = 0; r < 27; ++r)
        block.vertPos.push_back(135.0 + 100.0 * r);
    form.m_fixed.push_back(block);
    GetAppServices().GetSheetStore().Clear();
    CPondrelDoc doc;
    doc.m_formData.Copy(form);
    doc.m_nOneDesignPerBlock = 0;
    doc.RebuildPages(true);
    GetAppServices().InsertSheet(0, std::string());
    GetAppServices().GetSheetStore().SetCurrentSheet(1);
    std::string bytes = Bytes(fuzz::Stored(doc));
    double size[2] = {form.m_dSheetWidth, form.m_dSheetHeight};
    const std::string stored(reinterpret_cast<const char*>(size), sizeof size);
    size[1] /= 10;
    const std::string cut(reinterpret_cast<const char*>(size), sizeof size);
    for (std::size_t at = bytes.find(stored); at != std::string::npos; at = bytes.find(stored, at + 1))
        bytes.replace(at, cut.size(), cut);
    return bytes;
}

void DamagedSeeds()
{
    Put("records", "page-picture-zoom-beyond-range", EffectBeyondRangeRecord(8));
    Put("records", "page-picture-bleed-beyond-range", EffectBeyondRangeRecord(5));
    Put("metafile", "alpha-blend-far-source-emf",
        Selected(fuzz::kEnhancedMetafile, FarSourceAlphaBlendEmf()));
    Put("records", "page-qr-damaged-settings", DamagedQrRecord());
    Put("records", "page-art-text-stretched-envelope", StretchedArtTextRecord());
    Put("paper_definitions", "names-270-sheet-cut.SFT", CutNameLabelsDefinition());
    Put("document", "names-270-sheet-cut.pv2", CutNameLabelsDocument());
    Put("records", "page-text-units-per-inch", TextUnitsPerInchRecord());
    Put("records", "page-text-far-turned", FarTurnedTextRecord());
    Put("records", "page-table-wide-rules", WideRuleTableRecord());
    Put("records", "page-table-far-turned", FarTurnedTableRecord());
    Put("metafile", "huge-world-transform-emf", Selected(fuzz::kEnhancedMetafile, HugeWorldTransformEmf()));
    Put("metafile", "far-stretched-band-emf", Selected(fuzz::kEnhancedMetafile, FarStretchedBandEmf()));
    Put("records", "page-art-text-far-wave", FarWaveArtTextRecord());
    Put("records", "page-text-arc-far-centre", FarArcCentreTextRecord());
    Put("records", "page-picture-many-turns", ManyTurnsPictureRecord());
    Put("records", "page-text-condensed-beyond-range", CondensedBeyondRangeTextRecord());
    Put("metafile", "int-wide-frame-emf", Selected(fuzz::kEnhancedMetafile, IntWideFrameEmf()));
    Put("metafile", "lowest-narrow-frame-emf", Selected(fuzz::kEnhancedMetafile, LowestNarrowFrameEmf()));
    Put("metafile", "far-frame-emf", Selected(fuzz::kEnhancedMetafile, FarFrameEmf()));
    Put("metafile", "far-box-wmf", Selected(fuzz::kWindowsMetafile, FarBoxWmf()));
    Put("records", "page-clip-art-stored-int-wide-frame", StoredIntWideFrameRecord());
    Put("records", "page-picture-turned-far-box", TurnedFarBoxPictureRecord());
    Put("records", "page-picture-pattern-blur-far-box", PatternBlurFarBoxPictureRecord());
    Put("records", "page-picture-pattern-blur-wide-border-turned", PatternBlurWideBorderPictureRecord());
    Put("records", "page-picture-cut-out-lowest-width", LowestCutOutWidthPictureRecord());
    Put("records", "page-line-circle-head-far-end", FarCircleHeadLineRecord());
    Put("records", "page-text-block-far-curve", FarCurveBlockTextRecord());
}

BORDER_ENTRY Border(int rings)
{
    BORDER_ENTRY entry;
    entry.name = "seed";
    entry.outline = 1;
    entry.outlineWidth = 30;
    entry.rings.ringFlags = 1;
    entry.rings.ringCount = static_cast<WORD>(rings);
    for (int i = 0; i < rings; ++i) {
        entry.rings.rings[i].width = static_cast<WORD>(20 + 10 * i);
        entry.rings.rings[i].color = static_cast<COLORREF>(0x102030 * (i + 1));
    }
    return entry;
}

void ProgramFileSeeds(const std::string& dataFolder)
{
    ResetPalette();
    const std::string palette = fuzz::ScratchFolder() + "/seed.pal";
    if (SavePaletteFile(palette))
        Put("program_files", "palette", Selected(fuzz::kPalette, FileBytes(palette)));
    Put("program_files", "palette-default", Selected(fuzz::kPalette, FileBytes(dataFolder + "/Default.pal")));
    CBorderDataMng borders;
    borders.Append(Border(1));
    borders.Append(Border(3));
    Put("program_files", "borders", Selected(fuzz::kBorders, Bytes(borders.Write())));
    Put("program_files", "holidays", Selected(fuzz::kHolidays, FileBytes(dataFolder + "/Holiday.ini")));
    Put("program_files", "old-calendar", Selected(fuzz::kOldCalendar, FileBytes(dataFolder + "/Wareki.ini")));
    const std::string folder = fuzz::ScratchFolder() + "/schedules";
    std::filesystem::create_directories(folder);
    CScheduleDataArray schedules(folder);
    for (int day : {3, 5}) {
        auto entry = std::make_unique<CScheduleData>();
        entry->m_nYear = 2027;
        entry->m_nMonth = 5;
        entry->m_nDay = day;
        entry->m_strMemo = "\x97\x5c\x92\xe8"; // a memo in CP932
        entry->m_nRestDay = day == 5 ? 1 : 0;
        if (day == 3) {
            entry->m_strMarkName = "mark";
            entry->m_pMark = std::make_unique<CWMF>();
            entry->m_pMark->Load(fuzz::WriteScratchFile("mark.wmf", WmfBytes()));
        }
        schedules.Entries().push_back(std::move(entry));
    }
    if (schedules.Save("seed"))
        Put("program_files", "schedule", Selected(fuzz::kSchedule, FileBytes(schedules.GetFilePath("seed"))));
    // Dates a damaged file holds outside every calendar the program shows.
    CScheduleDataArray far(folder);
    for (const auto& [year, month, day] : {std::tuple{1999, 13, 40}, std::tuple{2147483647, 0, -5}}) {
        auto entry = std::make_unique<CScheduleData>();
        entry->m_nYear = year;
        entry->m_nMonth = month;
        entry->m_nDay = day;
        entry->m_strMemo = "far";
        far.Entries().push_back(std::move(entry));
    }
    if (far.Save("far"))
        Put("program_files", "schedule-far-dates",
            Selected(fuzz::kSchedule, FileBytes(far.GetFilePath("far"))));
}

void BrowserSeeds()
{
    const std::string folder = fuzz::ScratchFolder() + "/pictures";
    std::filesystem::create_directories(folder);
    fuzz::WriteScratchFile("pictures/a.bmp", Encoded(Picture(QImage::Format_RGB888), "BMP"));
    fuzz::WriteScratchFile("pictures/b.png", Encoded(Picture(QImage::Format_ARGB32), "PNG"));
    fuzz::WriteScratchFile("pictures/c.wmf", WmfBytes());
    fuzz::WriteScratchFile("pictures/d.emf", EmfBytes());
    CFolderAlbum album(fuzz::Volumes(), 1);
    album.SetFolder(folder);
    if (album.ListImageFiles().saved)
        Put("browser", "folder-cache",
            Selected(fuzz::kFolderCache, FileBytes(CFolderAlbum::CachePath(folder))));
    const std::string favourites = fuzz::ScratchFolder() + "/favourites.dat";
    {
        CFavoriteList list(favourites);
        std::vector<const CAlbumObj*> entries;
        for (const auto& entry : album.GetEntries())
            entries.push_back(entry.get());
        list.AddFavorites(entries);
        list.SaveFavorites();
    }
    Put("browser", "favourites", Selected(fuzz::kFavourites, FileBytes(favourites)));
    const std::string ini = fuzz::ScratchFolder() + "/bookmarks.ini";
    {
        platform::Profile profile(QString::fromStdString(ini));
        Bookmarks marks(profile);
        marks.Replace({QStringLiteral("/home/user/写真"), QStringLiteral("/media/cdrom/illust")});
    }
    Put("browser", "bookmarks", Selected(fuzz::kBookmarks, FileBytes(ini)));
    const std::filesystem::path content = fuzz::ScratchFolder() + "/content";
    ContentFolderWriter writer(content, "Illust.idx");
    if (!writer.Begin())
        return;
    for (const char* name : {"a.bmp", "b.png", "c.wmf"})
        std::filesystem::copy_file(folder + "/" + name, writer.NextAlbumFolder() / name);
    const std::vector<std::filesystem::path> pictures{writer.NextAlbumFolder() / "a.bmp",
                                                      writer.NextAlbumFolder() / "b.png",
                                                      writer.NextAlbumFolder() / "c.wmf"};
    writer.AddAlbum({"Animals", "Cats", ""}, pictures, false);
    if (!writer.Finish())
        return;
    Put("browser", "album-index", Selected(fuzz::kAlbumIndex, FileBytes((content / "Illust.idx").string())));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
        if (entry.path().filename() == "Thumbs.mh3")
            Put("browser", "thumb-package", Selected(fuzz::kThumbPackage, FileBytes(entry.path().string())));
    }
}

void TextSeeds(const std::string& dataFolder)
{
    for (const char* name : {"Novar2.SFT", "DEFAULT.SFT", "USER.SFT"})
        Put("paper_definitions", name, FileBytes(dataFolder + "/" + name));
    Put("media_definitions", "MEDIADATA.DAI",
        ";=============================================;\r\n; media\r\n"
        ";=============================================;\r\nID = 1.0\r\n\r\n"
        "001 = 3,7,12\r\n002=4\r\n 105 = 15,16 , 17\r\n;comment\r\n999 = \"8\",9\r\nEND\r\n");
    Put("text_buffer", "crlf.txt", "first line\r\nsecond\r\n\r\nlast without end");
    Put("text_buffer", "mixed.txt", "lone\rcarriage\nunix\r\n\x82\xa0\x82\xa2\r\n\x1a tail");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTPUT_FOLDER DATA_FOLDER\n");
        return 2;
    }
    fuzz::Initialize();
    g_root = argv[1];
    ImageSeeds();
    DocumentSeeds();
    TextSeeds(argv[2]);
    Put("document", "sample2010.pv1", FileBytes(std::string(argv[2]) + "/sample2010.pv1"));
    EveryKindSeeds();
    MetafileSeeds();
    DamagedSeeds();
    ProgramFileSeeds(argv[2]);
    BrowserSeeds();
    return 0;
}
