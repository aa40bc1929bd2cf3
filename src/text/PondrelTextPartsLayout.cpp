/*
 * Builds the layout cache from the part's string and style, and sizes frames and arcs from it.
 * LayoutText works in a fixed order: bytes and advances, character positions, alignment, then line
 * heights; positions need the advances and alignment needs the line widths. MeasureText and
 * GetArcGeometry run the same layout without alignment, the first to fit the frame to the text,
 * the second to find the band that the lines fill around a circle. There is one cache for the part
 * and each layout overwrites it, so measuring replaces aligned positions with unaligned ones.
 */
#include "text/PondrelTextParts.h"

#include "model/KxEventDefine.h"
#include "model/PartServices.h"
#include "model/ViewHost.h"
#include "platform/cp932/Cp932.h"
#include "platform/files/TextUtils.h"
#include "platform/profile/Profile.h"
#include "text/FontList.h"
#include "text/TextDeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>
#include <type_traits>

namespace {

constexpr BYTE kShiftJisCharSet = 128;
constexpr BYTE kDefaultPrecision = 0;
constexpr BYTE kProofQuality = 2;
// Condensed and flattened glyphs keep this percent of their width or height.
constexpr int kMinShapeRatio = 10;
constexpr int kMaxShapeRatio = 100;

// "Config" "OldTextMode": arc text counts its lines an em high. Read once.
bool OldTextMode()
{
    static const bool value = platform::AppProfile().GetProfileInt("Config", "OldTextMode", 0) != 0;
    return value;
}

// Accepts printable ASCII and the half-width katakana of code page 932. LayoutText stores no
// single byte outside these ranges except the line feed.
bool IsSingleByteChar(unsigned char c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF);
}

// name with a leading at sign, cut to whole characters within the face field.
std::string VerticalFace(std::string_view name)
{
    std::string face = "@";
    std::size_t pos = 0;
    while (pos < name.size()) {
        const std::size_t next = platform::NextChar(name, pos);
        // LF_FACESIZE is 32, so with the at sign and the terminator 30 bytes remain for the name.
        // Fifteen two-byte characters just fit; one single-byte character followed by fifteen
        // two-byte ones is cut to 29 bytes, not through the middle of the last.
        if (next + 1 > LF_FACESIZE - 1)
            break;
        pos = next;
    }
    face.append(name.substr(0, pos));
    return face;
}

} // namespace

// Builds the logical font for an angle in degrees. When the face is not among the installed fonts
// it returns early and leaves the font as the caller passed it. The character set and pitch come
// from the installed entry, not from the style.
void CPondrelTextParts::CreateTextFont(platform::DeviceContext& dc, textdc::TextFont& font,
                                       double angle) const
{
    // The face field may be filled to its last byte without a terminator, so the length is bounded
    // by the field's size.
    const std::string_view name(m_style.faceName, strnlen(m_style.faceName, sizeof m_style.faceName));
    const CFontList* fonts = GetPartServices().GetInstalledFonts();
    const ENUMLOGFONT* entry = fonts ? fonts->Find(name) : nullptr;
    if (!entry)
        return;
    // A face name with a leading at sign gives glyphs lying on their side, which stand upright
    // once the line runs downwards. Only a vertical text in a Shift-JIS font asks for it.
    const bool atFace = IsVertical() && entry->elfLogFont.lfCharSet == kShiftJisCharSet;
    LOGFONT lf{};
    const std::string face = atFace ? VerticalFace(name) : std::string(name);
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
    lf.lfCharSet = entry->elfLogFont.lfCharSet;
    lf.lfPitchAndFamily = entry->elfLogFont.lfPitchAndFamily;
    lf.lfOutPrecision = kDefaultPrecision;
    lf.lfClipPrecision = kDefaultPrecision;
    lf.lfQuality = kProofQuality;
    lf.lfWeight = FW_NORMAL;

    const int h = RoundToInt(EmHeight());
    // A negative height asks GDI for that em height; a positive one would be taken as the cell
    // height, internal leading included.
    lf.lfHeight = -h;
    const bool shaped = m_style.glyphShape == 1 || m_style.glyphShape == 2;
    // A horizontal condensed or flattened width is measured where one document unit is one pixel,
    // not rounded on the device, so it lays out alike at every zoom and on paper.
    const bool sameEverywhere = shaped && !IsVertical();
    int w = 0;
    // The probe font is made before width, angle, bold and italic are set, so w is the average
    // width of the plain, unturned face. It stays 0 if the probe cannot be made or measured, and a
    // width of 0 lets GDI choose the face's own proportions.
    if (shaped) {
        textdc::TextFont probe;
        if (probe.Create(lf)) {
            // A vertical text keeps measuring where the context's current font puts it.
            platform::DeviceContext measuring;
            if (sameEverywhere)
                measuring.CreateCompatibleDC(&dc);
            else
                measuring = textdc::CreateMeasuringDC(dc);
            textdc::ScopedFont selected(measuring, probe);
            textdc::TextMetrics tm;
            if (textdc::GetTextMetrics(measuring, &tm))
                w = tm.aveCharWidth;
        }
    }
    // The stored ratios are held to what the font dialog offers; the record keeps what it holds.
    const double condensedRatio = std::clamp<int>(m_style.condensedRatio, kMinShapeRatio, kMaxShapeRatio);
    const double flattenedRatio = std::clamp<int>(m_style.flattenedRatio, kMinShapeRatio, kMaxShapeRatio);
    const int condensed = RoundToInt(h * condensedRatio / 100.0);
    const int flattened = RoundToInt(h * flattenedRatio / 100.0);
    const int condensedWidth = RoundToInt(w * condensedRatio / 100.0);
    const int flattenedWidth = RoundToInt(w * flattenedRatio / 100.0);
    // An at-face glyph lies on its side, so its height and width change places. With h 40, w 20
    // and a ratio of 50, shape 1 gives height 40 and width 10, but height 20 and width 20 for an
    // at face. Shape 2 gives 20 and 20, and for an at face 40 and 10.
    if (m_style.glyphShape == 1) {
        lf.lfHeight = atFace ? -condensed : -h;
        lf.lfWidth = atFace ? w : condensedWidth;
    } else if (m_style.glyphShape == 2) {
        lf.lfHeight = atFace ? -h : -flattened;
        lf.lfWidth = atFace ? flattenedWidth : w;
    }
    // A damaged record may hold a turn of many revolutions; the font takes its remainder.
    const int tenths = RoundToInt(std::fmod(angle, 360.0) * 10);
    // GDI counts in tenths of a degree. Vertical text runs a quarter turn clockwise from the
    // glyphs' own direction: an angle of 30 gives an escapement of -600 and an orientation of 300.
    // A stored angle of 765 becomes 45, that is 450 tenths.
    lf.lfEscapement = tenths + (IsVertical() ? -900 : 0);
    lf.lfOrientation = tenths;
    lf.lfWeight = (m_style.decoration & 1) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (m_style.decoration & 2) ? 1 : 0;
    font.Create(lf);
}

// Returns 0 for a character that cannot be measured, and LayoutText then puts in an em or half an
// em. The two bytes are joined with the lead byte high: 0x82 and 0xA0 make 0x82A0.
double CPondrelTextParts::GetGlyphAdvance(platform::DeviceContext& dc, const char* bytes, int length) const
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const UINT code = length == 2 ? lead * 256u + static_cast<unsigned char>(bytes[1]) : lead;
    POINT increment{};
    if (!textdc::GetCellIncrement(dc, code, &increment))
        return 0;
    // The increment may be negative along the axis, so only its size is used. The result is cut to
    // whole logical units: 12.8 counts as 12.
    const double device = std::abs(IsVertical() ? increment.y : increment.x);
    return std::trunc(textdc::DeviceToLogical(dc, device, IsVertical()));
}

// Does not select a font itself; MeasureText and LayoutUnrotated select an unturned one before
// they call. With noAlignment each line keeps x at 0 and its natural width. Text beyond the byte
// or line limit is left out of the layout without an error.
void CPondrelTextParts::LayoutText(platform::DeviceContext& dc, bool noAlignment, bool alignToWidest)
{
    // Has to be asked before Layout() is called, since that call makes the record.
    const bool fresh = !m_pLayout;
    TextLayoutCache& cache = Layout();
    // A record just made is already clear; an old one is cleared where it lies.
    static_assert(std::is_trivially_copyable_v<TextLayoutCache>);
    if (!fresh)
        std::memset(&cache, 0, sizeof cache);
    const double em = EmHeight();
    const double halfEm = em / 2;
    // Measured off the device: a box fitted on one view must hold the text on every other device.
    platform::DeviceContext measuring = textdc::CreateMeasuringDC(dc);

    // The conversions work on a copy, so the stored string keeps what the user typed. Kanji digits
    // are made from the text as already widened.
    std::string text = m_strText;
    if (m_frame.toFullWidth)
        text = ToFullWidthText(text, !m_frame.keepMinus);
    if (m_frame.kanjiNumerals)
        text = ToKanjiDigits(text);

    int n = 0;
    int line = 0;
    cache.lines[0].first = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = platform::CharLength(text, i);
        if (length == 2 && platform::IsLeadByte(c)) {
            // A pair is stored whole or not at all: with one byte of room left, the layout ends
            // before the character.
            if (n + 2 > kMaxLayoutBytes)
                break;
            cache.text[n] = text[i];
            cache.text[n + 1] = text[i + 1];
            const double advance = GetGlyphAdvance(measuring, &text[i], 2);
            // The advance is kept at the lead byte only; the trail byte's entry stays 0.
            cache.advance[n] = advance != 0 ? advance : em;
            n += 2;
            cache.lines[line].bytes += 2;
            i += 2;
            continue;
        }
        if (IsSingleByteChar(c)) {
            if (n + 1 > kMaxLayoutBytes)
                break;
            cache.text[n] = text[i];
            const double advance = GetGlyphAdvance(measuring, &text[i], 1);
            cache.advance[n] = advance != 0 ? advance : halfEm;
            ++n;
            ++cache.lines[line].bytes;
        } else if (c == '\n') {
            if (n + 1 > kMaxLayoutBytes || line + 1 >= kMaxLayoutLines)
                break;
            cache.text[n] = '\n';
            ++n;
            ++cache.lines[line].bytes;
            ++line;
            cache.lines[line].first = static_cast<WORD>(n);
        }
        // Bytes that match no case, a carriage return for one, get here without being stored.
        ++i;
    }
    cache.byteCount = static_cast<WORD>(n);
    // Empty text still has one line with no bytes, so lines[0] is valid after any layout.
    cache.lineCount = static_cast<WORD>(line + 1);

    for (int l = 0; l < cache.lineCount; ++l)
        PlaceLineChars(l);
    if (!noAlignment) {
        double width = FrameLength();
        // With alignToWidest the lines are aligned against the longest of them and the frame's
        // length is not used.
        if (alignToWidest) {
            width = 0;
            for (int l = 0; l < cache.lineCount; ++l)
                width = std::max(width, cache.lines[l].width);
        }
        for (int l = 0; l < cache.lineCount; ++l)
            AlignLine(l, width);
    }
    SetLineHeights(measuring);
}

// Sets each character's distance from the line's start and then the line's width. Spacing is a
// percentage of the mean advance of the two neighbours, and none is put before the first
// character: a spacing of 20 between advances of 10 and 20 adds 20 * 30 / 200 = 3.
void CPondrelTextParts::PlaceLineChars(int line)
{
    TextLayoutCache& cache = Layout();
    TextLayoutLine& record = cache.lines[line];
    record.x = 0;
    const int end = record.first + record.bytes;
    double running = 0;
    double previous = 0;
    bool first = true;
    for (int i = record.first; i < end;) {
        const bool lineFeed = cache.text[i] == '\n';
        const int length =
            !lineFeed && platform::IsLeadByte(static_cast<unsigned char>(cache.text[i])) ? 2 : 1;
        const double advance = cache.advance[i];
        if (!first && m_frame.charSpacing != 0)
            running += m_frame.charSpacing * (previous + advance) / 200.0;
        cache.position[i] = running;
        if (!lineFeed) {
            running += advance;
            // The trail byte's entry gets the right edge of its character.
            if (length == 2)
                cache.position[i + 1] = running;
        }
        previous = advance;
        first = false;
        i += length;
    }
    record.width = running;
}

// Counts a two-byte character once and stops at the line feed, which is not counted. AlignLine
// takes the number of gaps from it.
int CPondrelTextParts::CountLineChars(int line) const
{
    const TextLayoutCache& cache = Layout();
    const TextLayoutLine& record = cache.lines[line];
    const int end = record.first + record.bytes;
    int count = 0;
    for (int i = record.first; i < end;) {
        if (cache.text[i] == '\n')
            break;
        ++count;
        i += platform::IsLeadByte(static_cast<unsigned char>(cache.text[i])) ? 2 : 1;
    }
    return count;
}

// Sets x for alignments 0 to 2 and leaves the character positions alone; alignment 3 moves the
// characters themselves. A line longer than the width makes free negative, so a centred line then
// hangs over on both sides. An unknown alignment is treated as 0.
void CPondrelTextParts::AlignLine(int line, double width)
{
    TextLayoutCache& cache = Layout();
    TextLayoutLine& record = cache.lines[line];
    const double free = width - record.width;
    switch (m_frame.alignment) {
    case 0:
        record.x = 0;
        return;
    case 1:
        record.x = free / 2;
        return;
    case 2:
        record.x = free;
        return;
    case 3:
        break;
    default:
        record.x = 0;
        return;
    }
    const int n = CountLineChars(line);
    // A single character has no gap to widen, so it is centred. This also keeps n - 1 from being
    // zero in the division below.
    if (n <= 1) {
        record.x = free / 2;
        return;
    }
    const int end = record.first + record.bytes;
    // The free space is dealt out evenly over the gaps: 30 units over 4 characters shift them by
    // 0, 10, 20 and 30. With negative free space the characters move closer together by the same
    // rule.
    int k = 0;
    double last = 0;
    for (int i = record.first; i < end;) {
        const bool lineFeed = cache.text[i] == '\n';
        const int length =
            !lineFeed && platform::IsLeadByte(static_cast<unsigned char>(cache.text[i])) ? 2 : 1;
        // A closing line feed moves with the last character.
        const double shift = std::min(k, n - 1) * free / (n - 1);
        // Both bytes of a pair move, so the right edge kept at the trail byte stays in step.
        for (int b = 0; b < length; ++b)
            cache.position[i + b] += shift;
        if (!lineFeed)
            last = std::max(last, cache.position[i] + cache.advance[i]);
        ++k;
        i += length;
    }
    // The width now reaches to the furthest right edge after spreading. Any room still left is
    // halved on both sides; a line that is too long starts at 0.
    record.width = last;
    record.x = last < width ? (width - last) / 2 : 0;
}

// Gives one height for all lines. It makes and selects its own unturned font, so the height does
// not depend on what the caller selected. If the metrics cannot be read the em height stands in.
double CPondrelTextParts::BandLineHeight(platform::DeviceContext& dc)
{
    if (m_layout.textMode == 1 && OldTextMode())
        return EmHeight();
    textdc::TextFont font;
    CreateTextFont(dc, font, 0);
    textdc::ScopedFont selected(dc, font);
    textdc::TextMetrics tm;
    if (!textdc::GetTextMetrics(dc, &tm))
        return EmHeight();
    return tm.height;
}

// Stacks the lines from y 0, with spacing as a percentage of the mean height of two neighbours.
// With a height of 20 and a spacing of 50, 10 units are added, so the lines start at 0, 30 and 60.
// A negative spacing makes them overlap.
void CPondrelTextParts::SetLineHeights(platform::DeviceContext& dc)
{
    TextLayoutCache& cache = Layout();
    const double c = BandLineHeight(dc);
    for (int i = 0; i < cache.lineCount; ++i) {
        cache.lines[i].height = c;
        if (i == 0) {
            cache.lines[i].y = 0;
            continue;
        }
        const TextLayoutLine& before = cache.lines[i - 1];
        cache.lines[i].y = before.y + before.height;
        if (m_frame.lineSpacing != 0)
            cache.lines[i].y += (c + before.height) * m_frame.lineSpacing / 200.0;
    }
}

// Takes the longest line and the bottom of the last one; the lines' x does not count. For vertical
// text the two change places, so x is always the horizontal size.
DPoint CPondrelTextParts::GetTextExtent() const
{
    const TextLayoutCache& cache = Layout();
    double width = 0;
    for (int i = 0; i < cache.lineCount; ++i)
        width = std::max(width, cache.lines[i].width);
    double height = 0;
    if (cache.lineCount > 0) {
        const TextLayoutLine& last = cache.lines[cache.lineCount - 1];
        height = last.y + last.height;
    }
    return IsVertical() ? DPoint{height, width} : DPoint{width, height};
}

// Leaves the cache holding an unaligned layout. Neither side of the result is below 1, so empty
// text still gives a frame with some area.
DPoint CPondrelTextParts::MeasureText(platform::DeviceContext& dc)
{
    textdc::TextFont font;
    CreateTextFont(dc, font, 0);
    {
        textdc::ScopedFont selected(dc, font);
        LayoutText(dc, true, false);
    }
    // The inner block has ended, so the font is no longer selected when it is deleted; GDI does
    // not delete a selected font.
    font.Delete();
    const DPoint extent = GetTextExtent();
    return DPoint{std::max(extent.x, 1.0), std::max(extent.y, 1.0)};
}

// The edge where the first line starts stays put: the right one for vertical text, otherwise the
// left one. The top stays in both cases.
void CPondrelTextParts::FitFrameToText(platform::DeviceContext& dc)
{
    const DPoint size = MeasureText(dc);
    DRect f = Frame();
    if (IsVertical())
        f.left = f.right - size.x;
    else
        f.right = f.left + size.x;
    f.bottom = f.top + size.y;
    const DPoint corners[2] = {DPoint{f.left, f.top}, DPoint{f.right, f.bottom}};
    SetStoredPoints(corners, 2);
    RecalcRotated();
}

void CPondrelTextParts::FitPendingFrame(platform::DeviceContext& dc)
{
    if (!m_bRefitPending)
        return;
    FitFrameToText(dc);
    // Cleared only after the fit, so a fit that throws stays pending.
    m_bRefitPending = 0;
}

// Measures on the view's own context if there is one, otherwise on a display context, so a part
// without a view can be fitted too.
void CPondrelTextParts::FitFrameOnContext(CKxEventDefine* ctx)
{
    if (ctx && ctx->GetView()) {
        ViewHost::ClientDC client(*ctx->GetView(), true);
        FitFrameToText(client.dc());
        return;
    }
    platform::DeviceContext display = textdc::CreateDisplayDC();
    FitFrameToText(display);
}

void CPondrelTextParts::OnCreated(CKxEventDefine* ctx)
{
    const DRect f = Frame();
    const double tenth = UsedUnitsPerInch() * 0.1;
    // A frame under a tenth of an inch in both directions is replaced by the size of the text. One
    // that is small in only one direction is kept unless it sizes itself. The arc is made
    // afterwards and so sees the final frame.
    if ((f.right - f.left < tenth && f.bottom - f.top < tenth) || m_frame.autoSize)
        FitFrameOnContext(ctx);
    MakeCentredArc();
    m_bCreated = 1;
}

// Finds the ring that the lines fill around the circle through both chord ends and the arc handle.
// It lays the text out unaligned first, since it needs the line count and height. False means that
// there is no such circle or that the numbers are not finite; in the first case nothing has been
// written to out.
bool CPondrelTextParts::GetArcGeometry(platform::DeviceContext& dc, ArcGeometry* out, bool rotated)
{
    LayoutText(dc, true, false);
    const TextLayoutCache& cache = Layout();
    const double lineHeight = cache.lineCount > 0 ? cache.lines[0].height : EmHeight();
    const DRect f = Frame();
    DPoint ends[2];
    ChordEnds(f, ends);
    const DPoint points[3] = {ends[0], GetArcHandlePos(false), ends[1]};
    DPoint c;
    double r = 0;
    if (!CircleThroughPoints(points, &c, &r))
        return false;
    // Half the thickness of all lines together: 3 lines of 20 with a spacing of 50 give 20 * 1.5 *
    // 3 / 2 = 45. The band reaches this far to both sides of the radius.
    const double m = lineHeight * (m_frame.lineSpacing + 100) / 100.0 * cache.lineCount / 2.0;
    // The text's arc runs counter-clockwise from the first end to the second.
    const bool reversed = m_layout.arcBulge != 1;
    const DPoint first = reversed ? ends[1] : ends[0];
    const DPoint second = reversed ? ends[0] : ends[1];
    auto onRay = [&](const DPoint& end, double radius) {
        // Angles run counter-clockwise while y grows downwards, hence the minus before the sine:
        // at 90 degrees the point lies straight above the centre.
        const double a = VectorAngle(end.x - c.x, end.y - c.y);
        return DPoint{c.x + radius * std::cos(a), c.y - radius * std::sin(a)};
    };
    out->centre = c;
    out->radius = r;
    out->halfBand = m;
    out->outerEnds[0] = onRay(first, r + m);
    out->outerEnds[1] = onRay(second, r + m);
    out->innerEnds[0] = onRay(first, r - m);
    out->innerEnds[1] = onRay(second, r - m);
    // Only the centre and the four ends need turning; the circles themselves look the same at any
    // angle, so their boxes are made afterwards from the moved centre.
    if (rotated) {
        const DPoint mid = f.CenterPoint();
        out->centre = ShowPoint(c, mid);
        for (int i = 0; i < 2; ++i) {
            out->outerEnds[i] = ShowPoint(out->outerEnds[i], mid);
            out->innerEnds[i] = ShowPoint(out->innerEnds[i], mid);
        }
        // A mirror turns the sense of the arc.
        const bool horizontalFlip = (m_wFlip & KXRECT_FLIP_HORZ) != 0;
        const bool verticalFlip = (m_wFlip & KXRECT_FLIP_VERT) != 0;
        if (IsVertical() ? verticalFlip : horizontalFlip) {
            std::swap(out->outerEnds[0], out->outerEnds[1]);
            std::swap(out->innerEnds[0], out->innerEnds[1]);
        }
    }
    const DPoint& cc = out->centre;
    out->outer = DRect{cc.x - (r + m), cc.y - (r + m), cc.x + r + m, cc.y + r + m};
    out->inner = DRect{cc.x - (r - m), cc.y - (r - m), cc.x + r - m, cc.y + r - m};
    return std::isfinite(r) && std::isfinite(m);
}

// Gives the box around the turned band, without laying the text out aligned. out is written only
// on success.
bool CPondrelTextParts::GetArcBounds(DRect* out, CKxEventDefine* ctx)
{
    ArcGeometry g;
    const WORD alignment = static_cast<WORD>(m_frame.alignment);
    const std::int16_t spacing = m_frame.charSpacing;
    // Spread text gets its gaps from the alignment, so the stored spacing is set aside while
    // measuring. It is put back before the result is looked at, so a failure does not lose it.
    if (alignment == 3)
        m_frame.charSpacing = 0;
    bool ok = false;
    if (ctx && ctx->GetView()) {
        ViewHost::ClientDC client(*ctx->GetView(), true);
        ok = GetArcGeometry(client.dc(), &g, true);
    } else {
        platform::DeviceContext display = textdc::CreateDisplayDC();
        ok = GetArcGeometry(display, &g, true);
    }
    m_frame.charSpacing = spacing;
    if (!ok)
        return false;
    DPoint corners[4] = {g.outerEnds[0], g.outerEnds[1], g.innerEnds[0], g.innerEnds[1]};
    DRect b;
    BoundingDRect(&b, corners, 4);
    const double start = VectorAngle(g.outerEnds[0].x - g.centre.x, g.outerEnds[0].y - g.centre.y);
    const double end = VectorAngle(g.outerEnds[1].x - g.centre.x, g.outerEnds[1].y - g.centre.y);
    const double outer = g.radius + g.halfBand;
    // Each circle extreme inside the sector from start counter-clockwise to end widens the box.
    for (int q = 0; q < 4; ++q) {
        // The four extremes lie at 0, 90, 180 and 270 degrees. A sector from 300 to 60 passes
        // through zero, so start is above end and the second test applies: 0 is inside, 90 is not.
        // Both angles must lie within one turn counted from zero.
        const double a = q * std::numbers::pi / 2;
        const bool inside = start < end ? a >= start && a <= end : a >= start || a <= end;
        if (!inside)
            continue;
        // Only the outer circle is tried; at the same angle the inner one lies nearer the centre
        // and cannot widen the box.
        const DPoint p{g.centre.x + outer * std::cos(a), g.centre.y - outer * std::sin(a)};
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.top = std::min(b.top, p.y);
        b.bottom = std::max(b.bottom, p.y);
    }
    *out = b;
    return true;
}
