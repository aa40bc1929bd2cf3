#pragma once

#include "ViewBenchSupport.h"
#include "image/EffectReference.h"

#include "document/PondrelDoc.h"
#include "forms/PaperDefinitions.h"
#include "model/KxPartsContainer.h"
#include "parts/KxBackGround.h"
#include "parts/KxFigParts.h"
#include "parts/KxImageParts.h"
#include "parts/KxLineParts.h"
#include "platform/cp932/Cp932.h"
#include "records/TextRecords.h"
#include "text/PondrelTextParts.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>
#include <QString>

#include <cstring>
#include <functional>
#include <string>

// The documents a print is timed with: a plain page, card and label sheets of the shipped papers, a
// camera photo on a page, upright and turned, and a page of rules whose places a render can check. Each
// is built through the model and saved as a user's would be. Lengths are in tenths of a millimetre; a
// page's origin is its centre.
namespace printdocs {

inline constexpr char kGothic[] = "IPA\x83\x53\x83\x56\x83\x62\x83\x4e";
inline constexpr char kMincho[] = "IPA\x96\xbe\x92\xa9";

inline std::string Sjis(const char* utf8)
{
    return platform::FromUnicode(QString::fromUtf8(utf8));
}

// A photo-like picture (gradients and grain, the same every time) saved as a JPEG.
inline bool WritePhotoJpeg(const QString& path, int width, int height)
{
    const effectref::Pixels pixels = effectref::PhotoLike(width, height);
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                line[3 * x + c] = pixels.at(x, y, c);
    }
    return image.save(path, "JPG", 90);
}

// A small logo: a ring and a square on transparent ground.
inline bool WriteLogoPng(const QString& path)
{
    QImage image(160, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 90, 160), 14));
    painter.drawEllipse(QRectF(12, 12, 136, 136));
    painter.fillRect(QRectF(55, 55, 50, 50), QColor(220, 60, 40));
    painter.end();
    return image.save(path, "PNG");
}

// A card's background picture: a soft diagonal wash with light circles, as a designed background is,
// saved as a JPEG.
inline bool WriteBackgroundJpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, width, height);
    wash.setColorAt(0.0, QColor(214, 234, 248));
    wash.setColorAt(1.0, QColor(250, 244, 228));
    painter.fillRect(image.rect(), wash);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        QRadialGradient glow(QPointF(width * (0.15 + 0.14 * i), height * (0.3 + 0.1 * (i % 3))),
                             height * 0.35);
        glow.setColorAt(0.0, QColor(255, 255, 255, 150));
        glow.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.setBrush(glow);
        painter.drawRect(image.rect());
    }
    painter.end();
    return image.save(path, "JPG", 90);
}

// The paper of the shipped paper file by group and product name (UTF-8); null when missing.
inline const CFormData* FindPaper(const PaperList& papers, const char* group, const char* product)
{
    for (const auto& paper : papers) {
        if (paper->m_strGroupName == Sjis(group) && paper->m_strProductName == Sjis(product))
            return paper.get();
    }
    return nullptr;
}

// One line of horizontal text, its frame sized to the text, starting at (x, y).
inline CKxParts* Text(const char* utf8, const char* face, int size, COLORREF colour, DPoint at)
{
    TEXT_STYLE style{};
    std::strncpy(style.faceName, face, sizeof style.faceName - 1);
    style.size = static_cast<WORD>(size);
    style.condensedRatio = 100;
    style.flattenedRatio = 100;
    style.faceFill.kind = 1;
    style.faceFill.color = colour;
    style.faceFill.backColor = 0xFFFFFF;
    style.faceFill.gradColorNum = 2;
    style.faceFill.gradColorPos[1] = 100;
    style.faceFill.gradRepeatCount = 1;
    style.shadowFill = style.faceFill;
    TEXT_LAYOUT layout{};
    layout.deformPattern = -1;
    layout.deformAmount = 100;
    TEXT_FRAME frame{};
    frame.direction = 1;
    frame.autoSize = 1;
    const std::string stored = Sjis(utf8);
    // A line is 0.3528 tenths of a millimetre high per tenth of a point; a stored byte is half a character.
    const double height = size * 0.3528;
    const double width = height * static_cast<double>(stored.size()) / 2.0;
    auto* part = new CPondrelTextParts;
    part->SetCharStyle(style, TextFillImages{});
    part->SetLayout(layout);
    part->SetFrame(frame);
    part->SetText(stored);
    const DPoint corners[2] = {at, DPoint{at.x + width, at.y + height}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

inline CKxParts* Picture(const std::string& path, const DRect& box)
{
    auto* part = new CKxImageParts;
    part->LoadFile(path);
    const DPoint corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

// A solid black rule from (x0, y0) to (x1, y1), 0.1 mm wide.
inline CKxParts* Rule(double x0, double y0, double x1, double y1)
{
    auto* line = new CKxLineParts;
    line->AddPoint(x0, y0);
    line->MoveHandle(nullptr, 1, x1 - x0, y1 - y0);
    LINE_STYLE style = line->GetLineStyle();
    style.kind = 1;
    style.width = 1.0;
    style.color = 0;
    line->SetAttribute(KXATTR_LINE, &style, nullptr);
    return line;
}

inline CKxParts* Band(const DRect& box, COLORREF from, COLORREF to)
{
    auto* figure = new CKxFigParts;
    figure->SetShapeKind(KXFIG_RECTANGLE);
    const DPoint corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    figure->SetStoredPoints(corners, 2);
    figure->RecalcRotated();
    FILL_STYLE fill{};
    fill.kind = 3;
    fill.stopCount = 2;
    fill.stopPositions[1] = 100;
    fill.stopColors[0] = from;
    fill.stopColors[1] = to;
    figure->SetAttribute(KXATTR_FILL, &fill, nullptr);
    LINE_STYLE none{};
    figure->SetAttribute(KXATTR_LINE, &none, nullptr);
    return figure;
}

// A picture stretched over the whole label.
inline CKxBackGround* PictureBackground(const CFormData& form, const std::string& picture)
{
    DRect label{};
    form.GetLabelRect(0, &label);
    const double w = label.right - label.left;
    const double h = label.bottom - label.top;
    auto* background = new CKxBackGround;
    background->LoadFillImage(picture);
    background->SetBounds(DRect{-w / 2, -h / 2, w / 2, h / 2});
    background->m_nPlacement = CKxBackGround::kPlaceStretch;
    return background;
}

// A card of 91 x 55 mm: a logo, the company, its address, the name.
inline void Card(CKxPartsContainer& page, int i, const std::string& logo)
{
    static const char* const names[] = {"見本 太郎", "試作 花子", "山田 一郎", "佐藤 次郎", "鈴木 三郎",
                                        "高橋 四郎", "田中 五郎", "伊藤 六郎", "渡辺 七海", "中村 八重"};
    page.AddPart(Picture(logo, DRect{-420.0, -240.0, -300.0, -120.0}));
    page.AddPart(Text("株式会社サンプル", kGothic, 240, RGB(30, 90, 160), {-270.0, -225.0}));
    page.AddPart(Text(names[i % 10], kMincho, 380, 0, {-270.0, -90.0}));
    const std::string street = "東京都千代田区見本町" + std::to_string(i + 1) + "丁目2番3号";
    page.AddPart(Text("〒100-0001", kGothic, 120, 0, {-270.0, 110.0}));
    page.AddPart(Text(street.c_str(), kGothic, 120, 0, {-270.0, 170.0}));
}

// An address label of 86.4 x 42.3 mm with a coloured band.
inline void AddressLabel(CKxPartsContainer& page)
{
    page.AddPart(Band(DRect{-420.0, -200.0, -380.0, 200.0}, RGB(30, 90, 160), RGB(255, 255, 255)));
    page.AddPart(Text("〒100-0001", kGothic, 140, 0, {-340.0, -170.0}));
    page.AddPart(Text("東京都千代田区見本町1丁目2番3号", kGothic, 140, 0, {-340.0, -105.0}));
    page.AddPart(Text("サンプルビル 4階", kGothic, 140, 0, {-340.0, -40.0}));
    page.AddPart(Text("見本 太郎 様", kMincho, 300, 0, {-250.0, 50.0}));
}

// A new document on the paper (one page a block when oneDesign is set), filled by fill, saved to path.
inline bool SaveNew(viewbench::BenchServices& services, const CFormData& paper, int oneDesign,
                    const QString& path, const std::function<void(CPondrelDoc&)>& fill)
{
    services.paper.form.Copy(paper);
    services.paper.oneDesignPerBlock = oneDesign;
    CPondrelDoc doc;
    if (!doc.OnNewDocument())
        return false;
    fill(doc);
    return doc.OnSaveDocument(path.toStdString());
}

struct Document
{
    const char* name;  // the file name without its extension
    const char* title; // as the table shows it
};

inline constexpr Document kDocuments[] = {
    {"empty", "empty A4"},
    {"card-background", "名刺 10面, background only"},
    {"cards", "ten cards, address, name and logo"},
    {"labels", "12 labels of one design, Japanese text"},
    {"photo", "A4 page, one 4000×3000 photo"},
    {"photo-turned", "A4 page, the photo turned 33°"},
    {"rules", "A4 page, a rule every 10 mm"},
};

// Writes document name to folder/name.pv2, with the pictures it holds beside it; false when a paper is
// missing or a file could not be written.
inline bool SaveDocument(viewbench::BenchServices& services, const PaperList& papers, const QDir& folder,
                         const std::string& name)
{
    const QString path = folder.filePath(QString::fromStdString(name + ".pv2"));
    const CFormData* a4 = FindPaper(papers, "定型", "A4");
    const CFormData* cards = FindPaper(papers, "名刺", "A4 名刺 10面 (91×55)");
    const CFormData* labels = FindPaper(papers, "宛名ラベル", "A4 12面 (86.4×42.3)");
    if (!a4 || !cards || !labels)
        return false;
    if (name == "empty")
        return SaveNew(services, *a4, 1, path, [](CPondrelDoc&) {});
    if (name == "card-background") {
        const QString picture = folder.filePath(QStringLiteral("card-background.jpg"));
        return WriteBackgroundJpeg(picture, 1075, 650) &&
               SaveNew(services, *cards, 1, path, [&](CPondrelDoc& doc) {
                   doc.GetPage(0)->SetBackground(PictureBackground(doc.m_formData, picture.toStdString()));
               });
    }
    if (name == "cards") {
        const QString logo = folder.filePath(QStringLiteral("logo.png"));
        return WriteLogoPng(logo) && SaveNew(services, *cards, 0, path, [&](CPondrelDoc& doc) {
                   for (int i = 0; i < doc.GetPageCount(); ++i)
                       Card(*doc.GetPage(i), i, logo.toStdString());
               });
    }
    if (name == "labels")
        return SaveNew(services, *labels, 1, path, [](CPondrelDoc& doc) { AddressLabel(*doc.GetPage(0)); });
    if (name == "photo") {
        const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
        return WritePhotoJpeg(photo, 4000, 3000) && SaveNew(services, *a4, 1, path, [&](CPondrelDoc& doc) {
                   doc.GetPage(0)->AddPart(Picture(photo.toStdString(), DRect{-950.0, -712.5, 950.0, 712.5}));
               });
    }
    if (name == "photo-turned") {
        const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
        return WritePhotoJpeg(photo, 4000, 3000) && SaveNew(services, *a4, 1, path, [&](CPondrelDoc& doc) {
                   CKxParts* picture = Picture(photo.toStdString(), DRect{-800.0, -600.0, 800.0, 600.0});
                   picture->SetAngle(33.0);
                   doc.GetPage(0)->AddPart(picture);
               });
    }
    if (name == "rules") {
        // Across the page 10 mm apart from its top edge, and down it 10 mm apart from its left edge.
        return SaveNew(services, *a4, 1, path, [](CPondrelDoc& doc) {
            for (int k = 1; k < 30; ++k)
                doc.GetPage(0)->AddPart(Rule(-1000.0, -1485.0 + 100.0 * k, 1000.0, -1485.0 + 100.0 * k));
            for (int k = 1; k < 21; ++k)
                doc.GetPage(0)->AddPart(Rule(-1050.0 + 100.0 * k, -1435.0, -1050.0 + 100.0 * k, 1435.0));
        });
    }
    return false;
}

} // namespace printdocs
