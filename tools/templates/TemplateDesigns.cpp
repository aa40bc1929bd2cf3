#include "TemplateDesigns.h"

#include "calendar/KxCalendarParts.h"
#include "document/AppServices.h"
#include "document/ChildDoc.h"
#include "document/PondrelDoc.h"
#include "document/SheetStore.h"
#include "forms/FormData.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBackGround.h"
#include "parts/KxFigParts.h"
#include "parts/KxPolyParts.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/Files.h"
#include "records/TextRecords.h"
#include "text/PondrelTextParts.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>

namespace templates {
namespace {

// Lengths are in tenths of a millimetre; a page's origin is its centre.
constexpr char kGothic[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr char kMincho[] = "IPA\x96\xbe\x92\xa9";
constexpr COLORREF kNone = 0xFFFFFFFF;
constexpr int kEllipseKind = 3;
// Text is drawn to fill its frame: a frame a line high for the size (tenths of a point, 0.3528 tenths
// of a millimetre each).
constexpr double kLineHeightPerSize = 0.3528;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

constexpr COLORREF Rgb(int r, int g, int b)
{
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// A page with nothing on it stores no preview, and the template page lists only templates with one: a
// blank label keeps a white background, which prints nothing and shows the label's outline.
void BlankBackground(CKxPartsContainer& page, const CFormData& form)
{
    DRect label;
    if (!form.GetLabelRect(0, &label))
        return;
    const double w = label.right - label.left;
    const double h = label.bottom - label.top;
    auto* background = new CKxBackGround;
    background->SetBounds(DRect{-w / 2, -h / 2, w / 2, h / 2});
    background->m_fill.kind = BGKIND_COLOR;
    background->m_fill.color = kWhite;
    page.SetBackground(background);
}

// The one sheet of the document takes the form as a new document does. Where every label shares one
// design the block's one page holds it; where each label has its own page, each page gets a copy, so
// that any label can be changed on its own.
void MakeDocument(CPondrelDoc& doc, const Design& design)
{
    SheetStore& sheets = GetAppServices().GetSheetStore();
    sheets.Clear();
    auto sheet = std::make_unique<CChildDoc>(&doc);
    sheet->m_formData.Copy(design.form);
    sheet->m_formData.ConvertToTenthMm();
    sheet->m_nOneDesignPerBlock = design.oneDesignPerBlock;
    sheet->RebuildPages(false);
    if (design.draw) {
        for (int index = 0; index < sheet->GetPageCount(); ++index)
            design.draw(*sheet->GetPage(index));
    } else {
        // The first page alone: the preview is made of it, and a background on every label would send
        // each one through the banded print for nothing.
        BlankBackground(*sheet->GetPage(0), sheet->m_formData);
    }
    sheets.Insert(0, std::move(sheet), std::string());
    sheets.SetCurrentSheet(1);
    doc.ClearPages();
    sheets.GetSheet(0)->RestoreToDocument(false);
}

void Box(CKxPartsContainer& page, const DRect& box, COLORREF fill, COLORREF line, double lineWidth)
{
    auto* part = new CKxPolyParts;
    part->AddPoint(box.left, box.top);
    part->AddPoint(box.right, box.top);
    part->AddPoint(box.right, box.bottom);
    part->AddPoint(box.left, box.bottom);
    part->m_bClosed = 1;
    part->m_fill.kind = fill == kNone ? 0 : 1;
    part->m_fill.color = fill;
    part->m_line.kind = line == kNone ? 0 : 1;
    part->m_line.width = lineWidth;
    part->m_line.color = line;
    page.AddPart(part);
}

void Ellipse(CKxPartsContainer& page, const DRect& box, COLORREF fill)
{
    auto* part = new CKxFigParts;
    part->SetShapeKind(kEllipseKind);
    FILL_STYLE style = part->GetFillStyle();
    style.kind = 1;
    style.color = fill;
    part->SetAttribute(10, &style, nullptr);
    LINE_STYLE line = part->GetLineStyle();
    line.kind = 0;
    part->SetAttribute(20, &line, nullptr);
    const DPoint corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    page.AddPart(part);
}

// Horizontal text in the face, size in tenths of a point and colour, its frame starting at (x, y).
void Text(CKxPartsContainer& page, const char* utf8, const char* face, int size, COLORREF color, DPoint at,
          int alignment = 0)
{
    TEXT_STYLE style{};
    std::strncpy(style.faceName, face, sizeof style.faceName - 1);
    style.size = static_cast<WORD>(size);
    style.condensedRatio = 100;
    style.flattenedRatio = 100;
    style.faceFill.kind = 1;
    style.faceFill.color = color;
    style.faceFill.backColor = kWhite;
    style.faceFill.gradColorNum = 2;
    style.faceFill.gradColorPos[1] = 100;
    style.faceFill.gradRepeatCount = 1;
    style.shadowFill = style.faceFill;
    TEXT_LAYOUT layout{};
    layout.deformPattern = -1;
    layout.deformAmount = 100;
    TEXT_FRAME frame{};
    frame.direction = 1;
    frame.alignment = alignment;
    frame.autoSize = 1;

    // The frame holds one line of the text as it is drawn on the page: a half-width character (one
    // byte stored) is half as wide as a full-width one.
    const std::string stored = platform::FromUnicode(QString::fromUtf8(utf8));
    const double height = size * kLineHeightPerSize;
    auto* part = new CPondrelTextParts;
    part->SetCharStyle(style, TextFillImages{});
    part->SetLayout(layout);
    part->SetFrame(frame);
    part->SetText(stored);
    const double width = height * static_cast<double>(stored.size()) / 2.0;
    const DPoint corners[2] = {at, DPoint{at.x + width, at.y + height}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    page.AddPart(part);
}

// Labels of 86.4 x 42.3 mm: postcode, two address lines, a rule and the addressee.
void AddressLabel(CKxPartsContainer& page)
{
    Text(page, "〒000-0000", kGothic, 240, kBlack, {-380.0, -190.0});
    Text(page, "住所1行目", kGothic, 240, kBlack, {-380.0, -95.0});
    Text(page, "住所2行目", kGothic, 240, kBlack, {-380.0, -2.0});
    Box(page, DRect{-380.0, 87.0, 380.0, 90.0}, Rgb(120, 150, 200), kNone, 0.0);
    Text(page, "お名前　様", kMincho, 300, kBlack, {-300.0, 95.0});
}

// Cards of 91 x 55 mm: a coloured band, the company, the department, the name, a rule and the contacts.
void BusinessCard(CKxPartsContainer& page)
{
    Box(page, DRect{-455.0, -275.0, -395.0, 275.0}, Rgb(30, 90, 160), kNone, 0.0);
    Text(page, "株式会社サンプル", kGothic, 240, Rgb(30, 90, 160), {-340.0, -235.0});
    Text(page, "営業部", kGothic, 200, kBlack, {-340.0, -140.0});
    Text(page, "見本 太郎", kMincho, 380, kBlack, {-340.0, -55.0});
    Box(page, DRect{-340.0, 95.0, 400.0, 99.0}, Rgb(30, 90, 160), kNone, 0.0);
    Text(page, "TEL 00-0000-0000", kGothic, 190, kBlack, {-340.0, 115.0});
    Text(page, "mail@example.jp", kGothic, 190, kBlack, {-340.0, 192.0});
}

// A postcard: a greeting under a rising sun.
void Hagaki(CKxPartsContainer& page)
{
    Box(page, DRect{-440.0, -680.0, 440.0, 680.0}, kNone, Rgb(200, 40, 40), 8.0);
    Ellipse(page, DRect{-200.0, -560.0, 200.0, -160.0}, Rgb(220, 40, 40));
    Text(page, "謹賀新年", kMincho, 480, kBlack, {-330.0, -60.0});
    Text(page, "本年もよろしくお願い申し上げます", kMincho, 140, kBlack, {-330.0, 200.0});
    Text(page, "令和　年　元旦", kMincho, 300, kBlack, {-330.0, 500.0});
}

// A4 with a title and one month's calendar.
void MonthCalendar(CKxPartsContainer& page)
{
    Box(page, DRect{-1000.0, -1400.0, 1000.0, -1050.0}, Rgb(235, 245, 225), kNone, 0.0);
    Text(page, "カレンダー", kGothic, 900, Rgb(40, 110, 60), {-600.0, -1340.0});
    auto* calendar = new CKxCalendarParts;
    calendar->m_style.year = 2027;
    calendar->m_style.month = 1;
    const DPoint corners[2] = {{-950.0, -950.0}, {950.0, 1350.0}};
    calendar->SetStoredPoints(corners, 2);
    calendar->RecalcRotated();
    page.AddPart(calendar);
}

// An A4 flyer: a headline band, a picture place and the details.
void Flyer(CKxPartsContainer& page)
{
    Box(page, DRect{-1050.0, -1485.0, 1050.0, -950.0}, Rgb(250, 150, 30), kNone, 0.0);
    Text(page, "おしらせ", kGothic, 900, kWhite, {-850.0, -1380.0});
    Box(page, DRect{-850.0, -800.0, 850.0, 300.0}, Rgb(240, 240, 240), Rgb(160, 160, 160), 6.0);
    Text(page, "ここに写真", kGothic, 600, Rgb(160, 160, 160), {-400.0, -320.0});
    Text(page, "日時　0月0日（土）10:00〜", kGothic, 380, kBlack, {-850.0, 450.0});
    Text(page, "会場　サンプル会館", kGothic, 380, kBlack, {-850.0, 700.0});
    Box(page, DRect{-1050.0, 1300.0, 1050.0, 1485.0}, Rgb(250, 150, 30), kNone, 0.0);
}

std::string Sjis(const char* utf8)
{
    return platform::FromUnicode(QString::fromUtf8(utf8));
}

const CFormData& FindPaper(const PaperList& papers, const char* group, const char* product)
{
    for (const std::unique_ptr<CFormData>& paper : papers) {
        if (paper->m_strGroupName == Sjis(group) && paper->m_strProductName == Sjis(product))
            return *paper;
    }
    throw std::runtime_error(std::string("no paper ") + group + " / " + product);
}

// The short use of a label paper's sheet-use text, where the layout names no use of its own.
std::string ShortUse(const std::string& use)
{
    static const std::pair<const char*, const char*> uses[] = {
        {"宛名ラベル", "宛名"}, {"CD/DVDラベル", "CD/DVD"}, {"CDジャケット", "CDケース"},
        {"丸形ラベル", "丸形"}, {"楕円ラベル", "楕円"},     {"名前ラベル", "名前"},
    };
    for (const auto& [full, brief] : uses) {
        if (use == full)
            return brief;
    }
    return use;
}

// Whether the paper's labels are meant to hold each its own contents (addresses, names, index titles),
// by its sheet use; business cards, discs, round and oval stickers repeat one design.
bool LabelsDiffer(const CFormData& paper)
{
    static const char* const uses[] = {"宛名ラベル", "名札", "名前ラベル", "インデックス"};
    const std::string use = platform::ToUtf8(paper.m_strSheetUse);
    return std::any_of(std::begin(uses), std::end(uses), [&](const char* one) { return use == one; });
}

} // namespace

std::string BlankTemplateName(const CFormData& paper)
{
    const std::string use = ShortUse(platform::ToUtf8(paper.m_strSheetUse));
    std::string layout = platform::ToUtf8(paper.m_strProductName);
    if (layout.rfind("A4 ", 0) == 0)
        layout.erase(0, 3);
    std::string name = layout.rfind(use, 0) == 0 ? layout : use + " " + layout;
    // A file name holds no slash.
    for (std::size_t at = name.find('/'); at != std::string::npos; at = name.find('/', at))
        name.replace(at, 1, "／");
    return name;
}

std::vector<Design> Designs(const PaperList& papers)
{
    struct Made
    {
        const char* fileName;
        const char* group;
        const char* product;
        void (*draw)(CKxPartsContainer&);
    };
    static const Made made[] = {
        {"宛名ラベル.pvt", "宛名ラベル", "A4 12面 (86.4×42.3)", AddressLabel},
        {"名刺.pvt", "名刺", "A4 名刺 10面 (91×55)", BusinessCard},
        {"年賀はがき.pvt", "定型", "はがき", Hagaki},
        {"カレンダー.pvt", "定型", "A4", MonthCalendar},
        {"チラシ.pvt", "定型", "A4", Flyer},
    };
    std::vector<Design> designs;
    std::set<std::string> names;
    const auto add = [&](const std::string& fileName, const CFormData& form,
                         void (*draw)(CKxPartsContainer&)) {
        if (!names.insert(fileName).second)
            throw std::runtime_error("two templates named " + fileName);
        Design& design = designs.emplace_back();
        design.fileName = fileName;
        design.form.Copy(form);
        design.draw = draw;
        design.oneDesignPerBlock = form.IsFixed() && LabelsDiffer(form) ? 0 : 1;
    };
    for (const Made& m : made)
        add(m.fileName, FindPaper(papers, m.group, m.product), m.draw);
    for (const std::unique_ptr<CFormData>& paper : papers) {
        if (!paper->IsPlainSheet())
            add(BlankTemplateName(*paper) + ".pvt", *paper, nullptr);
    }
    return designs;
}

bool WriteTemplates(const std::string& folder, const std::vector<Design>& designs, std::string* failed)
{
    QDir dir(QString::fromStdString(folder));
    if (!dir.mkpath(QStringLiteral("."))) {
        *failed = folder;
        return false;
    }
    for (const QString& old : dir.entryList({QStringLiteral("*.pvt")}, QDir::Files))
        dir.remove(old);
    for (const Design& design : designs) {
        CPondrelDoc doc;
        MakeDocument(doc, design);
        const std::string path = platform::JoinPath(folder, design.fileName);
        if (!doc.OnSaveDocument(path)) {
            *failed = path;
            return false;
        }
    }
    return true;
}

} // namespace templates
