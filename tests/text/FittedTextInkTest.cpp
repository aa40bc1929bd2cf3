// An auto-sized text fitted on a view holds its whole text wherever it is drawn: on the view at other
// zooms and on paper, its ink stays in its box and its last glyph is not cut.
#include "text/PondrelTextParts.h"

#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "text/TextPartsTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kMincho[] = "IPA\x96\xbe\x92\xa9"; // "IPA明朝"
constexpr int kPad = 48;                          // white pixels around the box

struct InkCase
{
    const char* name;
    bool vertical;
    WORD size; // tenths of a point
    const char* face;
    const char* text;
    int alignment;  // 0 left or top, 1 centred, 2 right or bottom
    int line;       // the line whose last glyph also stands earlier in it
    BYTE shape = 0; // 0 standard, 1 condensed, 2 flattened
    BYTE ratio = 75;
    int fitZoom = 100; // the layout view's zoom the box is fitted at, percent
};

const InkCase kCases[] = {
    {"half-width ending 9pt gothic", false, 90, texttest::kGothic, "東京都渋谷区渋谷2-2-2", 0, 0},
    {"full-width ending 10.5pt mincho", false, 105, kMincho, "東京都渋谷区渋谷２－２－２", 0, 0},
    {"right-aligned 12pt gothic", false, 120, texttest::kGothic, "〒150-0002\n東京都渋谷区渋谷2-2-2", 2, 1},
    {"centred 9pt mincho", false, 90, kMincho, "TEL 03-1234\n埼玉県さいたま市浦和区高砂12-12", 1, 1},
    {"vertical full-width 9pt mincho", true, 90, kMincho, "渋谷区渋谷２－２－２", 0, 0},
    {"vertical bottom-aligned 10.5pt gothic", true, 105, texttest::kGothic, "〒150\n浦和区高砂１２－１２", 2,
     1},
    {"vertical centred 12pt mincho", true, 120, kMincho, "ＴＥＬ\n東京都渋谷２－２－２", 1, 1},
    // A condensed or flattened width follows the zoom unless it is measured off the device.
    {"condensed 75% 14pt mincho at 100%", false, 140, kMincho, "長体75 Hello 渋谷2-2-2", 0, 0, 1, 75, 100},
    {"condensed 75% 12pt gothic at 340%", false, 120, texttest::kGothic, "〒150-0002\n長体75 渋谷区2-2-2", 2,
     1, 1, 75, 340},
    {"condensed 85% 14pt mincho at 100%", false, 140, kMincho, "長体100%2-2-2", 0, 0, 1, 85, 100},
    {"condensed 85% 9pt gothic at 340%", false, 90, texttest::kGothic, "長体85 Hello 渋谷区2-2-2", 0, 0, 1,
     85, 340},
    {"flattened 75% 12pt mincho at 340%", false, 120, kMincho, "平体75 渋谷区２－２－２", 0, 0, 2, 75, 340},
    {"flattened 75% 14pt gothic at 100%", false, 140, texttest::kGothic, "平体75 Hello 2-2-2", 0, 0, 2, 75,
     100},
    {"flattened 85% 10.5pt gothic at 100%", false, 105, texttest::kGothic, "TEL 03-1234\n平体85 渋谷2-2-2", 1,
     1, 2, 85, 100},
    {"flattened 85% 14pt mincho at 340%", false, 140, kMincho, "平体85 Hello 渋谷2-2-2", 2, 0, 2, 85, 340},
};

struct Resolution
{
    const char* name;
    int dpi;
    bool printing;
};

// The layout view at 100% and 200%, the sheet view's smaller scale, and paper.
const Resolution kResolutions[] = {
    {"view 100%", 96, false},     {"view 200%", 192, false},    {"sheet view", 72, false},
    {"print 300 dpi", 300, true}, {"print 600 dpi", 600, true},
};

void Map(platform::DeviceContext& dc, int dpi)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dpi, dpi);
}

std::unique_ptr<CPondrelTextParts> FittedOnAView(const InkCase& c, int zoom)
{
    auto part = texttest::MakeText(platform::FromUnicode(QString::fromUtf8(c.text)), 0, 0, 2000, 2000);
    TEXT_STYLE style = texttest::DefaultStyle(c.face, c.size);
    style.glyphShape = c.shape;
    style.condensedRatio = c.ratio;
    style.flattenedRatio = c.ratio;
    part->SetCharStyle(style, TextFillImages{});
    TEXT_FRAME frame = part->GetFrame();
    frame.direction = c.vertical ? 0 : 1;
    frame.alignment = c.alignment;
    part->SetFrame(frame);
    QImage screen(8, 8, QImage::Format_RGB32);
    platform::DeviceContext view(screen);
    // The layout view at zoom percent: 96 pixels an inch at 100%.
    view.SetMapMode(MM_ANISOTROPIC);
    view.SetWindowExt(25400, 25400);
    view.SetViewportExt(96 * zoom, 96 * zoom);
    part->FitFrameToText(view);
    return part;
}

std::unique_ptr<CPondrelTextParts> FittedOnAView(const InkCase& c)
{
    return FittedOnAView(c, c.fitZoom);
}

DRect FrameOf(const CPondrelTextParts& part)
{
    const DPoint* c = part.GetStoredPoints();
    return DRect{std::min(c[0].x, c[1].x), std::min(c[0].y, c[1].y), std::max(c[0].x, c[1].x),
                 std::max(c[0].y, c[1].y)};
}

struct Span
{
    int first = INT_MAX;
    int last = INT_MIN;
    int Width() const { return last >= first ? last - first + 1 : 0; }
};

bool Ink(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 160;
}

class FittedTextInk
{
public:
    FittedTextInk(CPondrelTextParts& part, const Resolution& r) : m_part(part), m_dpi(r.dpi)
    {
        const DRect f = Frame();
        m_image =
            QImage(Px(f.right - f.left) + 2 * kPad, Px(f.bottom - f.top) + 2 * kPad, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        platform::DeviceContext dc(m_image);
        dc.SetPrinting(r.printing);
        Map(dc, m_dpi);
        dc.SetWindowOrg(static_cast<int>(f.left), static_cast<int>(f.top));
        dc.SetViewportOrg(kPad, kPad);
        m_part.Draw(dc, nullptr);
        dc.Flush();
    }

    // Ink pixels that lie more than a pixel outside the box.
    int InkOutsideTheBox() const
    {
        const DRect f = Frame();
        const int right = kPad + Px(f.right - f.left);
        const int bottom = kPad + Px(f.bottom - f.top);
        int outside = 0;
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                if (Ink(m_image, x, y) && (x < kPad - 1 || x > right + 1 || y < kPad - 1 || y > bottom + 1))
                    ++outside;
        return outside;
    }

    // The ink's extent along the line in the cell of character n, cells running from the character's
    // start to the next one's start (to the picture's edge for the line's last character).
    int GlyphInkWidth(int line, int n) const
    {
        const TextLayoutCache& cache = m_part.GetLayoutCache();
        const TextLayoutLine& record = cache.lines[line];
        const DRect f = Frame();
        int first = -1, next = -1;
        int k = 0;
        for (int i = record.first; i < record.first + record.bytes && cache.text[i] != '\n';) {
            if (k == n)
                first = i;
            else if (k == n + 1)
                next = i;
            i += platform::IsLeadByte(static_cast<unsigned char>(cache.text[i])) ? 2 : 1;
            ++k;
        }
        const double start = record.x + cache.position[first];
        const int from = kPad + Px(start);
        const bool vertical = m_part.IsVertical();
        const int end = next >= 0 ? kPad + Px(record.x + cache.position[next])
                                  : (vertical ? m_image.height() : m_image.width());
        // Across the line: its own band of the box.
        const int acrossFrom = kPad + Px(vertical ? f.right - f.left - record.y - record.height : record.y);
        const int acrossTo = acrossFrom + Px(record.height);
        Span span;
        for (int a = std::max(0, acrossFrom);
             a < std::min(acrossTo, vertical ? m_image.width() : m_image.height()); ++a) {
            for (int along = std::max(0, from); along < end; ++along) {
                if (vertical ? Ink(m_image, a, along) : Ink(m_image, along, a)) {
                    span.first = std::min(span.first, along);
                    span.last = std::max(span.last, along);
                }
            }
        }
        return span.Width();
    }

    // Where the line's ink ends along it, in document units from the box's start.
    double LineInkEnd(int line) const
    {
        const TextLayoutLine& record = m_part.GetLayoutCache().lines[line];
        const DRect f = Frame();
        const bool vertical = m_part.IsVertical();
        const int acrossFrom = kPad + Px(vertical ? f.right - f.left - record.y - record.height : record.y);
        const int acrossTo = acrossFrom + Px(record.height);
        const int alongEnd = vertical ? m_image.height() : m_image.width();
        int last = -1;
        for (int a = std::max(0, acrossFrom);
             a < std::min(acrossTo, vertical ? m_image.width() : m_image.height()); ++a)
            for (int along = std::max(last + 1, 0); along < alongEnd; ++along)
                if (vertical ? Ink(m_image, a, along) : Ink(m_image, along, a))
                    last = along;
        return (last + 1 - kPad) * 254.0 / m_dpi;
    }

    const QImage& Image() const { return m_image; }

private:
    DRect Frame() const { return FrameOf(m_part); }
    int Px(double units) const { return static_cast<int>(std::lround(units * m_dpi / 254.0)); }

    CPondrelTextParts& m_part;
    int m_dpi;
    QImage m_image;
};

// Characters of a line, and the index of the first that is the same as the last.
std::pair<int, int> SameAsLast(const CPondrelTextParts& part, int line)
{
    const TextLayoutCache& cache = part.GetLayoutCache();
    const TextLayoutLine& record = cache.lines[line];
    std::vector<std::string> chars;
    for (int i = record.first; i < record.first + record.bytes && cache.text[i] != '\n';) {
        const int n = platform::IsLeadByte(static_cast<unsigned char>(cache.text[i])) ? 2 : 1;
        chars.emplace_back(&cache.text[i], n);
        i += n;
    }
    const int last = static_cast<int>(chars.size()) - 1;
    const int same = static_cast<int>(std::find(chars.begin(), chars.end(), chars.back()) - chars.begin());
    return {last, same};
}

TEST(FittedTextInkTest, TheTextFittedOnAViewIsWholeAtEveryResolution)
{
    texttest::InstalledFonts fonts;
    for (const InkCase& c : kCases) {
        SCOPED_TRACE(c.name);
        auto part = FittedOnAView(c);
        const double paperEnd =
            FittedTextInk(*part, kResolutions[std::size(kResolutions) - 1]).LineInkEnd(c.line);
        for (const Resolution& r : kResolutions) {
            SCOPED_TRACE(r.name);
            const FittedTextInk ink(*part, r);
            EXPECT_EQ(ink.InkOutsideTheBox(), 0);
            // The line ends where it ends on paper, within a pixel or so of this device.
            EXPECT_NEAR(ink.LineInkEnd(c.line), paperEnd, 1.5 * 254.0 / r.dpi + 1);
            const auto [last, same] = SameAsLast(*part, c.line);
            ASSERT_LT(same, last);
            const int earlier = ink.GlyphInkWidth(c.line, same);
            EXPECT_GT(earlier, 0);
            EXPECT_NEAR(ink.GlyphInkWidth(c.line, last), earlier, 1);
        }
    }
}

// The box an auto-sized text gets does not depend on the zoom of the view it was fitted on.
TEST(FittedTextInkTest, TheBoxIsTheSameWhateverZoomItWasFittedAt)
{
    texttest::InstalledFonts fonts;
    for (const InkCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const DRect atHundred = FrameOf(*FittedOnAView(c, 100));
        for (const int zoom : {85, 200, 340, 400}) {
            SCOPED_TRACE(testing::Message() << zoom << "%");
            const DRect f = FrameOf(*FittedOnAView(c, zoom));
            EXPECT_DOUBLE_EQ(f.right - f.left, atHundred.right - atHundred.left);
            EXPECT_DOUBLE_EQ(f.bottom - f.top, atHundred.bottom - atHundred.top);
        }
    }
}

// A box fitted by an earlier version on a coarser view can be narrower than the text: the text is
// still drawn whole on the view and on paper alike, also when a transparent text is rendered off-screen.
TEST(FittedTextInkTest, AnOlderNarrowBoxDoesNotCutItsAutoSizedText)
{
    texttest::InstalledFonts fonts;
    for (const int transparency : {0, 40}) {
        for (const InkCase& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.name << ", transparency " << transparency);
            auto part = FittedOnAView(c);
            part->SetTransparency(transparency);
            DRect f = FrameOf(*part);
            (c.vertical ? f.bottom : f.right) -= 12;
            const DPoint corners[2] = {{f.left, f.top}, {f.right, f.bottom}};
            part->SetStoredPoints(corners, 2);
            part->RecalcRotated();
            for (const Resolution& r : kResolutions) {
                SCOPED_TRACE(r.name);
                const FittedTextInk ink(*part, r);
                const auto [last, same] = SameAsLast(*part, c.line);
                EXPECT_NEAR(ink.GlyphInkWidth(c.line, last), ink.GlyphInkWidth(c.line, same), 1);
            }
        }
    }
}

} // namespace
