// Layout and line breaking of the library text part.
#include "text/KxTextParts.h"

#include "model/PartServices.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "text/FontList.h"
#include "text/KxTextFontCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Lays out the text in m_pBuffer: it measures characters, breaks them into lines inside the frame
// box, and works out where each line sits. MeasureAdvances fills the advances from the style
// fonts, BreakLine turns them into positions and splits lines, AlignLine shifts them along the
// reading direction, PlaceLines stacks them across it, and FitFrameAcross sizes the frame to the
// stack. The steps pass results through the shared buffer, so advances must be current before
// Relayout or RemeasureLines runs. Scaling changes the style sizes first and then repeats this
// path.
constexpr unsigned char kLineFeed = 0x0A;
constexpr int kMinSize = 10;
constexpr int kMaxSize = 9990;
constexpr int kMinPercent = 10;

// Whole characters of a CP932 string, as codes (lead x 256 + trail).
std::vector<UINT> CharCodes(const char* utf8)
{
    const std::string text = platform::FromUtf8(utf8);
    std::vector<UINT> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A lead byte that ends the string has no partner and is taken as a one-byte code, so the
        // read never passes the end.
        if (platform::IsLeadByte(lead) && i + 1 < text.size()) {
            codes.push_back(lead * 256u + static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            codes.push_back(lead);
            ++i;
        }
    }
    // The lookups use binary_search, which needs sorted codes, so the literals may list characters
    // in any order.
    std::sort(codes.begin(), codes.end());
    return codes;
}

const std::vector<UINT>& LineStartForbidden()
{
    static const std::vector<UINT> codes =
        CharCodes("、。，．？！ー’”）〕］｝〉》」』】ぁぃぅぇぉっゃゅょァィゥェォッャュョ､｡,.ｰ)]}｣ｧｨｩｪｫｯｬｭｮ");
    return codes;
}

const std::vector<UINT>& LineEndForbidden()
{
    static const std::vector<UINT> codes = CharCodes("‘“（〔［｛〈《「『【([{｢");
    return codes;
}

// A size from a double, kept within the sizes a style may have.
WORD ClampedSize(double v)
{
    // Clamping would let a NaN through, and casting it to WORD is undefined. Infinity also ends up
    // here, at the smallest size rather than the largest.
    if (!std::isfinite(v))
        return kMinSize;
    // The fraction is cut off, so callers that want rounding add 0.5 first: 21 halved is 10.5,
    // passed as 11.0, and gives 11.
    return static_cast<WORD>(std::clamp(std::trunc(v), double(kMinSize), double(kMaxSize)));
}

// Whole percent from kMinPercent to high, with the fraction dropped: 66.7 gives 66. A value that
// is not finite counts as high.
int ClampedPercent(double v, int high)
{
    if (!std::isfinite(v))
        return high;
    return static_cast<int>(std::clamp(std::trunc(v), double(kMinPercent), double(high)));
}

// The installed faces: the application's list, or one read once where no application runs.
const CFontList& InstalledFonts(const platform::DeviceContext& dc)
{
    if (const CFontList* fonts = GetPartServices().GetInstalledFonts())
        return *fonts;
    static CFontList own;
    static bool read = false;
    // The flag takes Enumerate's result, so a failed read is tried again on the next call and a
    // successful one is kept for the rest of the run.
    if (!read)
        read = own.Enumerate(&dc);
    return own;
}

} // namespace

bool CKxTextParts::IsLineStartForbidden(UINT code)
{
    return std::binary_search(LineStartForbidden().begin(), LineStartForbidden().end(), code);
}

bool CKxTextParts::IsLineEndForbidden(UINT code)
{
    return std::binary_search(LineEndForbidden().begin(), LineEndForbidden().end(), code);
}

// Kind 0 counts 720 to the inch, which is tenths of a point, and kind 1 counts 254 to the inch,
// which is tenths of a millimetre. At 1440 units per inch a size of 100 in kind 0 becomes 200.
// Other kinds are already in document units.
double CKxTextParts::ToPartUnits(int unitKind, double value) const
{
    if (unitKind == 0)
        return m_dUnitsPerInch * value / 720.0;
    if (unitKind == 1)
        return m_dUnitsPerInch * value / 254.0;
    return value;
}

double CKxTextParts::StyleSize(const KXTEXT_STYLE& style) const
{
    return ToPartUnits(style.sizeUnit, style.size);
}

// The extent of a character across its line. Only a shape that changes that direction counts: size
// 200 with heightPercent 50 is 100 thick in horizontal text but 200 in vertical text, where width
// percent and explicit width matter instead.
double CKxTextParts::GetCharThickness(const KXTEXT_STYLE& style) const
{
    const double size = StyleSize(style);
    const bool horizontal = IsHorizontal();
    switch (style.shapeMode) {
    case 2:
        return horizontal ? size * style.heightPercent / 100.0 : size;
    case 1:
        return horizontal ? size : size * style.widthPercent / 100.0;
    case 3:
        return horizontal ? size : ToPartUnits(style.sizeUnit, style.explicitWidth);
    default:
        return size;
    }
}

bool CKxTextParts::CreateStyleFont(platform::DeviceContext& dc, platform::Font* font,
                                   const KXTEXT_STYLE& style, double angle) const
{
    // The name may fill its array without a terminator, so the length is bounded by the array.
    // When the face is not found, the function returns before touching *font.
    const std::string face(style.faceName, ::strnlen(style.faceName, sizeof style.faceName));
    const ENUMLOGFONT* entry = InstalledFonts(dc).Find(face);
    if (!entry)
        return false;
    LOGFONT lf{};
    const double size = StyleSize(style);
    // Clamping before rounding keeps a damaged size within int range.
    int h = std::isfinite(size) ? RoundToInt(std::clamp(size, -1e6, 1e6)) : 0;
    int w = 0;
    const bool vertical = !IsHorizontal();
    const BYTE charSet = entry->elfLogFont.lfCharSet;
    std::string name = face;
    int escapementBase = 0;
    if (vertical) {
        escapementBase = -900;
        // On Windows a face name starting with @ selects glyphs turned for vertical writing, to go
        // with the line that runs downwards at -900 tenths of a degree.
        if (charSet == SHIFTJIS_CHARSET)
            name = "@" + face;
    }
    // Radians become the tenths of a degree that LOGFONT expects: a quarter turn of pi/2 is 90
    // degrees, so 900.
    const int orientation = RoundToInt(NormalizeDegrees(angle * 180.0 / std::numbers::pi) * 10.0);
    lf.lfWeight = (style.decoration & KXTEXT_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style.decoration & KXTEXT_ITALIC) ? 1 : 0;
    lf.lfCharSet = charSet;
    lf.lfPitchAndFamily = entry->elfLogFont.lfPitchAndFamily;
    lf.lfQuality = PROOF_QUALITY;
    // lf starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays terminated
    // even when the added @ makes it too long.
    std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    if (style.shapeMode != 0) {
        LOGFONT probe = lf;
        // The probe has width 0, so the font mapper picks the natural width for this height. That
        // average width is the base for the percentages below.
        probe.lfHeight = -h;
        TEXTMETRIC tm{};
        KxTextFontCache& cache = KxTextFontCache::Instance();
        // A horizontal condensed or flattened width is measured where one document unit is one pixel,
        // not rounded on the device, so the glyphs are as wide at every zoom as on paper. A vertical
        // text keeps measuring on dc.
        if (vertical) {
            cache.GetMetrics(dc, cache.GetFont(probe), &tm);
        } else {
            platform::DeviceContext measuring;
            measuring.CreateCompatibleDC(&dc);
            cache.GetMetrics(measuring, cache.GetFont(probe), &tm);
        }
        w = tm.tmAveCharWidth;
        // In vertical text the font's height lies along the page's x axis. Swapping lets the shape
        // rules speak of page width and height, and the second swap goes back to font terms:
        // height 100, average width 50 and widthPercent 50 end as height 50, width 50.
        if (vertical)
            std::swap(h, w);
        if (style.shapeMode == 1)
            w = RoundToInt(w * std::min<int>(style.widthPercent, 1000) / 100.0);
        else if (style.shapeMode == 2)
            h = RoundToInt(h * std::min<int>(style.heightPercent, 1000) / 100.0);
        else if (style.shapeMode == 3)
            w = RoundToInt(std::clamp(ToPartUnits(style.sizeUnit, style.explicitWidth), -1e6, 1e6));
        if (vertical)
            std::swap(h, w);
    }
    // A negative height asks GDI for the character height rather than the cell height, matching
    // the probe.
    lf.lfHeight = -h;
    lf.lfWidth = w;
    // Escapement turns the line and orientation turns the characters. In vertical text they differ
    // by the 900 tenths that point the line down.
    lf.lfEscapement = escapementBase + orientation;
    lf.lfOrientation = orientation;
    *font = KxTextFontCache::Instance().GetFont(lf);
    return !font->IsNull();
}

bool CKxTextParts::GetStyleMetrics(platform::DeviceContext& dc, const KXTEXT_STYLE& style,
                                   TEXTMETRIC* metrics) const
{
    platform::Font font;
    CreateStyleFont(dc, &font, style, 0.0);
    return KxTextFontCache::Instance().GetMetrics(dc, font, metrics);
}

// byte must be the start of a character, since a trail byte can have a value that looks like a
// lead byte. A lead byte at the end of the text counts as one, so loops that step by CharSize stop
// exactly at textCount.
int CKxTextParts::CharSize(int byte) const
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    return platform::IsLeadByte(b.text[byte]) && byte + 1 < b.textCount ? 2 : 1;
}

// Uses the same lead x 256 + trail form as the forbidden lists. A code above 0xFF therefore means
// two bytes, which CheckKinsoku relies on.
UINT CKxTextParts::CharCode(int byte) const
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    return CharSize(byte) == 2 ? b.text[byte] * 256u + b.text[byte + 1] : b.text[byte];
}

const KXTEXT_STYLE& CKxTextParts::StyleOf(int byte) const
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    // attributes holds a style index for each byte. An index beyond the table falls back to the
    // last style, and a buffer with no styles uses the current one.
    return b.styleCount > 0 ? b.styles[std::min<int>(b.attributes[byte], b.styleCount - 1)] : m_currentStyle;
}

void CKxTextParts::MeasureAdvances(platform::DeviceContext& dc)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    KxTextFontCache& cache = KxTextFontCache::Instance();
    const bool vertical = !IsHorizontal();
    int current = -1;
    platform::Font font;
    for (int i = 0; i < b.textCount; i += CharSize(i)) {
        // The font only changes with the style.
        if (b.attributes[i] != current) {
            current = b.attributes[i];
            // CreateStyleFont leaves the font alone when the face is missing, so without this
            // reset the text would be measured with the previous style's font.
            font = platform::Font();
            CreateStyleFont(dc, &font, StyleOf(i), 0.0);
        }
        const double size = StyleSize(StyleOf(i));
        const double advance = cache.GetAdvance(dc, font, CharCode(i), vertical);
        if (CharSize(i) == 2) {
            // An advance of 0 is replaced by an estimate from the style size: at size 200, a
            // two-byte character gets 200 and a one-byte character 100. The trail byte holds 0, so
            // sums over bytes and over characters agree.
            b.advances[i] = advance != 0 ? advance : size;
            b.advances[i + 1] = 0;
        } else {
            b.advances[i] = advance != 0 ? advance : size / 2;
        }
    }
}

// Writes positions relative to the start of the run and returns where its last character other
// than a line feed ends. It overwrites earlier positions, including any shift AlignLine added.
double CKxTextParts::PlaceRun(int first, int count, double spacing, bool floor)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    double prevEnd = 0;
    double prevAdvance = 0;
    bool any = false;
    const int end = first + count;
    for (int i = first; i < end; i += CharSize(i)) {
        const double advance = b.advances[i];
        double start = 0;
        if (any) {
            // Spacing is a percentage of the mean of the two neighbouring advances. With advances
            // 100 and 200 and spacing 10 the gap is 15, so the second character starts at 115.
            start = prevEnd + spacing * (prevAdvance + advance) / 200.0;
            // With the floor on, a character cannot start before the middle of the previous one.
            // For two advances of 100 and spacing -80 the start would be 20 and becomes 50.
            if (floor)
                start = std::max(start, prevEnd - prevAdvance / 2);
        }
        b.positions[i] = start;
        // A line feed gets a position, so the caret data has no hole, but it adds nothing to the
        // length.
        if (b.text[i] == kLineFeed)
            continue;
        if (CharSize(i) == 2)
            b.positions[i + 1] = start + advance;
        prevEnd = start + advance;
        prevAdvance = advance;
        any = true;
    }
    return prevEnd;
}

double CKxTextParts::LineSpacingOf(int line) const
{
    const KXTEXT_LINE& l = m_pBuffer->lines[line];
    return l.spacingMode == KXTEXT_OWN_SPACING ? l.spacing : m_paragraph.charSpacing;
}

double CKxTextParts::GetFrameExtent(bool along) const
{
    const DRect box = FrameBox();
    // Width is wanted for along in horizontal text and for across in vertical text; the other two
    // cases take the height.
    const bool width = along == IsHorizontal();
    return width ? box.right - box.left : box.bottom - box.top;
}

double CKxTextParts::PositionLine(int line)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    KXTEXT_LINE& l = b.lines[line];
    l.along = 0;
    // A fitted line is placed without the floor, as in FitLineToExtent, because its spacing was
    // computed to reach the extent and the floor could lengthen it.
    l.length = PlaceRun(l.first, l.count, LineSpacingOf(line), l.spacingMode != KXTEXT_OWN_SPACING);
    // positions has one entry beyond the last byte, which holds the end of the text. Whoever
    // settles the last line's length must set it too.
    if (line == b.lineCount - 1)
        b.positions[b.textCount] = l.length;
    return l.length;
}

// Finds a spacing that stretches or squeezes the first bytes of the line to the frame extent, and
// stores it as the line's own spacing. The count and length are left to the caller, which may
// still split the line at *next.
double CKxTextParts::FitLineToExtent(int line, int bytes, int* next)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    KXTEXT_LINE& l = b.lines[line];
    double total = 0;
    int chars = 0;
    double first = 0;
    for (int i = l.first; i < l.first + bytes; i += CharSize(i)) {
        if (b.text[i] == kLineFeed)
            continue;
        if (chars == 0)
            first = b.advances[i];
        total += b.advances[i];
        ++chars;
    }
    const double extent = GetFrameExtent(true);
    double spacing = 0;
    // With equal advances this is the sum over neighbouring pairs that PlaceRun scales. Ten
    // characters of 100 in an extent of 950 give 1000 + 100 * 8 = 1800 and a spacing of about
    // -5.56, so the nine gaps take up the excess of 50.
    const double divisor = total + first * (chars - 2);
    // All advances 0 (a damaged size) leave nothing to spread.
    if (chars >= 2 && divisor > 0)
        spacing = (extent - total) * 200.0 / divisor;
    l.spacingMode = KXTEXT_OWN_SPACING;
    l.spacing = spacing;
    const double length = PlaceRun(l.first, bytes, spacing, false);
    if (next)
        *next = l.first + bytes;
    return length;
}

// Decides what to do when current overflows: 1 squeezes it into this line, 2 sends previous down
// together with it, 0 breaks before it. count is the bytes from the line start through current.
int CKxTextParts::CheckKinsoku(int line, UINT previous, UINT current, int count)
{
    const KXTEXT_LINE& l = m_pBuffer->lines[line];
    if (IsLineStartForbidden(current)) {
        // This trial at the tightest allowed spacing overwrites the line's positions, so BreakLine
        // places the run again whatever the answer is.
        const double squeezed = PlaceRun(l.first, count, -50.0, true);
        return squeezed <= GetFrameExtent(true) ? 1 : 0;
    }
    const int sizeC = current > 0xFF ? 2 : 1;
    const int sizeP = previous > 0xFF ? 2 : 1;
    // Moving previous down must leave something behind. If it is the only character before
    // current, the line would become empty, so the break stays where it is.
    if (IsLineEndForbidden(previous) && count - sizeC - sizeP != 0)
        return 2;
    return 0;
}

void CKxTextParts::SplitLine(int line, int at, double length)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    KXTEXT_LINE& l = b.lines[line];
    const int end = l.first + l.count;
    // Opens a slot after this line, so lines needs room for one more entry. Relayout checks the
    // count after each BreakLine, which splits at most once.
    std::memmove(&b.lines[line + 2], &b.lines[line + 1],
                 sizeof(KXTEXT_LINE) * static_cast<std::size_t>(b.lineCount - line - 1));
    l.count = static_cast<WORD>(at - l.first);
    l.length = length;
    KXTEXT_LINE& added = b.lines[line + 1];
    added = KXTEXT_LINE{};
    added.first = static_cast<WORD>(at);
    added.count = static_cast<WORD>(end - at);
    added.spacing = m_paragraph.charSpacing;
    ++b.lineCount;
}

// Drops the entry only. The caller must already have given its bytes to a neighbouring line, or
// cut them from the text.
void CKxTextParts::RemoveLine(int line)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    std::memmove(&b.lines[line], &b.lines[line + 1],
                 sizeof(KXTEXT_LINE) * static_cast<std::size_t>(b.lineCount - line - 1));
    --b.lineCount;
}

// Returns 1 if it split the line and 0 if not. It handles the first overflow only; the remainder
// becomes the next line, which the loop in Relayout then breaks in turn.
int CKxTextParts::BreakLine(int line)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    KXTEXT_LINE& l = b.lines[line];
    l.along = 0;
    // Clears a fitted spacing from an earlier layout, since the line may now hold different text
    // or face a different extent.
    l.spacingMode = 0;
    l.spacing = m_paragraph.charSpacing;
    const double extent = GetFrameExtent(true);
    const int stored = l.first + l.count;
    // A line feed inside the line (a damaged layout) ends the line there.
    const auto* feed = std::find(b.text + l.first, b.text + stored, kLineFeed);
    const int end = feed < b.text + stored ? static_cast<int>(feed - b.text) + 1 : stored;
    // Where each character would end with the paragraph's spacing; the first one always stays.
    const double length = PlaceRun(l.first, end - l.first, l.spacing, true);
    int overflow = -1;
    int previous = -1;
    for (int i = l.first, prior = -1; i < end; prior = i, i += CharSize(i)) {
        if (b.text[i] == kLineFeed)
            continue;
        // Because the first character is exempt, a split leaves at least one character on the
        // line, so a frame narrower than a character cannot produce endless empty lines.
        if (prior >= 0 && b.positions[i] + b.advances[i] > extent) {
            overflow = i;
            previous = prior;
            break;
        }
    }
    if (overflow < 0) {
        if (end < stored) {
            SplitLine(line, end, length);
            return 1;
        }
        l.length = length;
        if (line == b.lineCount - 1)
            b.positions[b.textCount] = length;
        return 0;
    }
    const int sizeC = CharSize(overflow);
    const int count = overflow - l.first + sizeC;
    switch (CheckKinsoku(line, CharCode(previous), CharCode(overflow), count)) {
    case 1: {
        // A closing line feed stays with the squeezed character rather than making a line of its own.
        const bool lineFeedOnly = end - (l.first + count) == 1 && b.text[end - 1] == kLineFeed;
        const int fitted = lineFeedOnly ? count + 1 : count;
        int next = 0;
        const double fittedLength = FitLineToExtent(line, fitted, &next);
        if (next >= end) {
            l.length = fittedLength;
            if (line == b.lineCount - 1)
                b.positions[b.textCount] = fittedLength;
            return 0;
        }
        SplitLine(line, next, fittedLength);
        return 1;
    }
    case 2: {
        // Both previous and current leave the line. With ten two-byte characters fitting and the
        // eleventh overflowing, count is 22 and 18 bytes stay, which are then spread over the full
        // extent.
        const int kept = count - sizeC - CharSize(previous);
        int next = 0;
        const double fittedLength = FitLineToExtent(line, kept, &next);
        SplitLine(line, next, fittedLength);
        return 1;
    }
    default: {
        // Places the shortened run again, both to get its length without the overflowing character
        // and to replace positions left by a squeeze trial.
        const double kept = PlaceRun(l.first, overflow - l.first, l.spacing, true);
        SplitLine(line, overflow, kept);
        return 1;
    }
    }
}

int CKxTextParts::CountLineChars(int line) const
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    const KXTEXT_LINE& l = b.lines[line];
    int chars = 0;
    for (int i = l.first; i < l.first + l.count && b.text[i] != kLineFeed; i += CharSize(i))
        ++chars;
    return chars;
}

void CKxTextParts::AlignLine(int line)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    KXTEXT_LINE& l = b.lines[line];
    const double extent = GetFrameExtent(true);
    // A line longer than the frame has no room to share out, so it starts at the frame edge
    // instead of before it.
    const double extra = std::max(0.0, extent - l.length);
    switch (m_paragraph.alignment) {
    case 1:
        l.along = extra / 2;
        return;
    case 2:
        l.along = extra;
        return;
    case 3:
        break;
    default:
        l.along = 0;
        return;
    }
    // A fitted line was already spread over the extent by its own spacing, so justifying leaves it
    // as it is.
    if (l.spacingMode == KXTEXT_OWN_SPACING)
        return;
    const int chars = CountLineChars(line);
    if (chars < 2) {
        l.along = extra / 2;
        return;
    }
    l.along = 0;
    int k = 0;
    double shift = 0;
    for (int i = l.first; i < l.first + l.count; i += CharSize(i)) {
        // Character k moves by k shares of the spare room: five characters and 40 spare units
        // shift by 0, 10, 20, 30 and 40. A line feed keeps the shift of the character before it.
        if (b.text[i] != kLineFeed)
            shift = k++ * extra / (chars - 1);
        for (int j = 0; j < CharSize(i); ++j)
            b.positions[i + j] += shift;
    }
    // Recording the full extent leaves no spare room, so aligning the line again without placing
    // it does not shift it twice.
    l.length = std::max(l.length, extent);
}

double CKxTextParts::GetLineThickness(int line) const
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    const KXTEXT_LINE& l = b.lines[line];
    if (l.count == 0) {
        // An empty line is as thick as the text before it; at the start of the text it follows the
        // current style.
        if (l.first > 0 && l.first <= b.textCount)
            return GetCharThickness(StyleOf(l.first - 1));
        return GetCharThickness(m_currentStyle);
    }
    double thickness = 0;
    int last = -1;
    for (int i = l.first; i < l.first + l.count; ++i) {
        // The walk goes byte by byte, which is enough because only the attributes are read, and a
        // style is measured once per run.
        if (b.attributes[i] == last)
            continue;
        last = b.attributes[i];
        thickness = std::max(thickness, GetCharThickness(StyleOf(i)));
    }
    return thickness;
}

int CKxTextParts::PlaceLines(int first)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    if (b.lineCount == 0)
        return 0;
    const double spacing = m_paragraph.lineSpacing;
    // Each line is stacked on the one before it, so lines ahead of first must already have valid
    // across and thickness values.
    for (int i = std::max(first, 0); i < b.lineCount; ++i) {
        KXTEXT_LINE& l = b.lines[i];
        l.thickness = GetLineThickness(i);
        if (i == 0) {
            l.across = 0;
            continue;
        }
        const KXTEXT_LINE& p = b.lines[i - 1];
        l.across = p.across + p.thickness;
        // Line spacing is a percentage of the mean thickness of the two lines. For thicknesses 100
        // and 200 with spacing 50 the gap is 75, so the second line starts at 175.
        if (spacing != 0)
            l.across += (p.thickness + l.thickness) * spacing / 200.0;
    }
    return 1;
}

int CKxTextParts::Relayout(int first)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    if (b.textCount == 0) {
        b.lineCount = 0;
        return 1;
    }
    // Every byte belongs to a line, whatever a damaged file left.
    if (b.lineCount == 0) {
        b.lines[0] = KXTEXT_LINE{};
        b.lineCount = 1;
    }
    KXTEXT_LINE& last = b.lines[b.lineCount - 1];
    last.count = static_cast<WORD>(b.textCount - last.first);
    first = std::clamp(first, 0, b.lineCount - 1);
    // Joins wrapped lines back into whole paragraphs from first on, so old breaks do not limit the
    // new ones. After a join the same line is tested again, until it ends in a line feed or is the
    // last.
    for (int j = first; j < b.lineCount - 1;) {
        KXTEXT_LINE& l = b.lines[j];
        const bool endsWithFeed = l.count > 0 && b.text[l.first + l.count - 1] == kLineFeed;
        if (endsWithFeed) {
            ++j;
            continue;
        }
        l.count = static_cast<WORD>(l.count + b.lines[j + 1].count);
        RemoveLine(j + 1);
    }
    // lineCount grows as BreakLine splits, so this loop also reaches the lines it creates.
    // Alignment comes after breaking because it needs the final length.
    for (int j = first; j < b.lineCount; ++j) {
        BreakLine(j);
        AlignLine(j);
        if (b.lineCount >= KXTEXT_MAX_LINES) {
            // The text is cut after the last line that may stay.
            RemoveLine(b.lineCount - 1);
            const KXTEXT_LINE& kept = b.lines[b.lineCount - 1];
            b.textCount = static_cast<WORD>(kept.first + kept.count);
            // The text now ends earlier, so the end position has to move with it. The return value
            // 0 tells the caller that text was cut.
            b.positions[b.textCount] = kept.length;
            PlaceLines(first);
            return 0;
        }
    }
    PlaceLines(first);
    return 1;
}

// Keeps the line breaks and fits the frame to the longest line plus 2 units. All lines are placed
// before any is aligned, because alignment depends on the extent that the longest one decides.
void CKxTextParts::RemeasureLines()
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    double longest = 0;
    for (int i = 0; i < b.lineCount; ++i)
        longest = std::max(longest, PositionLine(i));
    if (longest + 2 != GetFrameExtent(true)) {
        DRect box = FrameBox();
        if (IsHorizontal())
            box.right = box.left + longest + 2;
        else
            box.bottom = box.top + longest + 2;
        SetFrameBox(box);
    }
    for (int i = 0; i < b.lineCount; ++i)
        AlignLine(i);
}

int CKxTextParts::FitFrameAcross(bool force)
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    if (b.lineCount == 0)
        return 0;
    const KXTEXT_LINE& last = b.lines[b.lineCount - 1];
    const double total = last.across + last.thickness;
    // Without force the frame only grows to hold the lines; with force it also shrinks to them.
    if (!(GetFrameExtent(false) < total || force))
        return 0;
    const DRect before = FrameBox();
    DRect box = before;
    // Horizontal lines stack downwards from the top edge. Vertical lines stack leftwards, so there
    // the right edge stays and the left one moves.
    if (IsHorizontal())
        box.bottom = box.top + total;
    else
        box.left = box.right - total;
    if (box.right - box.left == 0)
        box.right = box.left + 1;
    if (box.bottom - box.top == 0)
        box.bottom = box.top + 1;
    SetFrameBox(box);
    return before.IsEqual(box) ? 0 : 1;
}

int CKxTextParts::GrowFrameToFontSize()
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    // Starting at 1 gives the frame some extent even with no styles. The whole style table counts,
    // whether or not characters use an entry.
    double largest = 1;
    for (int i = 0; i < b.styleCount; ++i)
        largest = std::max(largest, StyleSize(b.styles[i]));
    DRect box = FrameBox();
    if (IsHorizontal()) {
        if (box.bottom - box.top >= largest)
            return 0;
        box.bottom = box.top + largest;
    } else {
        if (box.right - box.left >= largest)
            return 0;
        box.left = box.right - largest;
    }
    SetFrameBox(box);
    return 1;
}

// Does not measure, so the advances must already match the styles. The frame is made thick enough
// first and fitted to the new lines last.
void CKxTextParts::RewrapToFrame()
{
    GrowFrameToFontSize();
    Relayout(0);
    FitFrameAcross(true);
}

void CKxTextParts::MoveFrameEdgesOut(const DRect& before)
{
    DRect box = FrameBox();
    box.right = std::max(box.right, before.right);
    box.bottom = std::max(box.bottom, before.bottom);
    SetFrameBox(box);
}

void CKxTextParts::RelayoutAfterChange(platform::DeviceContext& dc)
{
    MeasureAdvances(dc);
    const DRect before = FrameBox();
    RemeasureLines();
    MoveFrameEdgesOut(before);
    // In horizontal text a right edge that moved out means the frame was widened for the longest
    // line, so the breaks can stay and only the stacking is redone. Otherwise the lines are broken
    // again in the old extent.
    if (FrameBox().right > before.right)
        PlaceLines(0);
    else
        Relayout(0);
    FitFrameAcross(true);
}

void CKxTextParts::MultiplyFontSizes(double factor)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    for (int i = 0; i < b.styleCount; ++i) {
        KXTEXT_STYLE& s = b.styles[i];
        s.size = ClampedSize(factor * s.size + 0.5);
        // Only mode 3 stores a width as a size. The percentages of the other modes follow the size
        // by themselves.
        if (s.shapeMode == 3)
            s.explicitWidth = ClampedSize(factor * s.explicitWidth + 0.5);
    }
}

void CKxTextParts::ScaleFontSizes(platform::DeviceContext& dc, double factor)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    // Taken before the sizes change, as the goal for the loop below. The frame itself is not
    // resized here; the text is wrapped into it as it stands.
    const int lines = b.lineCount;
    MultiplyFontSizes(factor);
    MeasureAdvances(dc);
    Relayout(0);
    // A rounded size may wrap differently: nudge the sizes until the line count is back.
    for (int round = 0; round < 50 && b.lineCount != lines; ++round) {
        // Fewer lines than before means the text came out too small, so it grows by 5 percent;
        // otherwise it shrinks. The count may jump back and forth around the goal, which is why
        // the rounds are limited.
        MultiplyFontSizes(b.lineCount < lines ? 1.05 : 0.95);
        MeasureAdvances(dc);
        Relayout(0);
    }
}

void CKxTextParts::ScaleText(platform::DeviceContext& dc, double sx, double sy)
{
    // A zero-extent frame from a file gives factors that cannot scale anything.
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0)
        return;
    // Equal factors keep the glyph shapes, so the sizes alone change. Unequal ones must also
    // change a style's percentage or explicit width.
    if (sx == sy)
        ScaleFontSizes(dc, sx);
    else
        ScaleStylesNonUniform(dc, sx, sy);
}

void CKxTextParts::ScaleStylesNonUniform(platform::DeviceContext& dc, double sx, double sy)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    const DRect before = FrameBox();
    for (int i = 0; i < b.styleCount; ++i) {
        if (sx != 1)
            ScaleStyleAxis(dc, b.styles[i], sx, true);
        if (sy != 1)
            ScaleStyleAxis(dc, b.styles[i], sy, false);
    }
    // ScaleStyleAxis tries to hold the other axis steady, so a factor across the lines is not
    // treated as a change of the advances.
    if ((IsHorizontal() ? sx : sy) != 1)
        MeasureAdvances(dc);
    RemeasureLines();
    MoveFrameEdgesOut(before);
    PlaceLines(0);
    const DRect unfitted = FrameBox();
    FitFrameAcross(true);
    DRect box = FrameBox();
    // Puts the frame back on its top or left edge and never makes it smaller than before the fit.
    // A vertical frame from 100 to 300 that needs 250 is fitted to 50..300 and then moved to
    // 100..350.
    if (IsHorizontal()) {
        const double height = std::max(box.bottom - box.top, unfitted.bottom - unfitted.top);
        box.top = unfitted.top;
        box.bottom = box.top + height;
    } else {
        const double width = std::max(box.right - box.left, unfitted.right - unfitted.left);
        box.left = unfitted.left;
        box.right = box.left + width;
    }
    SetFrameBox(box);
}

// The average size of a glyph along a page axis. In vertical text the font's height lies on the x
// axis and its average width on the y axis.
double CKxTextParts::StyleExtent(platform::DeviceContext& dc, const KXTEXT_STYLE& style, bool xAxis) const
{
    TEXTMETRIC tm{};
    GetStyleMetrics(dc, style, &tm);
    const bool width = xAxis == IsHorizontal();
    return width ? tm.tmAveCharWidth : tm.tmHeight;
}

// Scales one page axis and tries to hold the other. A style has a single shape mode, so it can
// squeeze only one axis at a time; the result is found by trading size against that one
// percentage.
void CKxTextParts::ScaleStyleAxis(platform::DeviceContext& dc, KXTEXT_STYLE& style, double c,
                                  bool xAxis) const
{
    const int axisMode = xAxis ? 1 : 2;
    const int crossMode = xAxis ? 2 : 1;
    WORD& axisPercent = xAxis ? style.widthPercent : style.heightPercent;
    WORD& crossPercent = xAxis ? style.heightPercent : style.widthPercent;
    // Whether each axis's extent is the font's average width (else its height).
    const bool axisWidth = xAxis == IsHorizontal();
    // Mode 3 stores width and size separately, so the wanted axis can be scaled directly.
    if (style.shapeMode == 3) {
        WORD& value = xAxis ? style.explicitWidth : style.size;
        value = ClampedSize(c * value + 0.5);
        return;
    }
    KXTEXT_STYLE plain = style;
    plain.shapeMode = 0;
    const auto setCross = [&](double oldCross, double newCross) {
        // Only a cross extent that grew needs squeezing back: from 100 to 200 gives crossMode at
        // 50 percent.
        if (!(newCross > oldCross))
            return;
        const int percent = ClampedPercent(oldCross / newCross * 100.0, 100);
        style.shapeMode = percent < 100 ? crossMode : 0;
        if (percent < 100)
            crossPercent = static_cast<WORD>(percent);
    };
    if (c > 1) {
        double factor = c;
        if (style.shapeMode == axisMode) {
            const double base = StyleExtent(dc, plain, xAxis);
            // Enlarging first uses up an existing squeeze on this axis. At 50 percent, a factor of
            // 1.5 gives ratio 0.75 and only the percentage rises; a factor of 3 gives 1.5, so the
            // squeeze goes and the size grows by half.
            const double ratio = base > 0 ? c * StyleExtent(dc, style, xAxis) / base : c;
            if (ratio < 1) {
                axisPercent =
                    static_cast<WORD>(std::max<int>(axisPercent, ClampedPercent(ratio * 100.0, 100)));
                return;
            }
            factor = ratio;
        }
        // Must be measured before the size changes, since it is the extent setCross restores. It
        // includes a cross squeeze already in force, so that squeeze carries over into the new
        // percentage.
        const double oldCross = StyleExtent(dc, style, !xAxis);
        style.size = ClampedSize(style.size * factor + 0.5);
        style.shapeMode = 0;
        setCross(oldCross, StyleExtent(dc, style, !xAxis));
        return;
    }
    if (style.shapeMode == 0) {
        const int percent = ClampedPercent(c * 100.0, 100);
        style.shapeMode = percent < 100 ? axisMode : 0;
        if (percent < 100)
            axisPercent = static_cast<WORD>(percent);
        return;
    }
    if (style.shapeMode == axisMode) {
        // The percentage is worked out from measured extents rather than from the old percentage,
        // so rounding in the fonts is taken into account.
        const double base = StyleExtent(dc, plain, xAxis);
        if (base > 0)
            axisPercent =
                static_cast<WORD>(ClampedPercent(c * StyleExtent(dc, style, xAxis) / base * 100.0, 1000));
        return;
    }
    // The cross mode: keep the cross extent at a new size, then bring the axis to what is wanted.
    const double cross = StyleExtent(dc, style, !xAxis);
    const double wanted = c * StyleExtent(dc, style, xAxis);
    // Looks for the unsqueezed size whose cross extent equals the present one. The metric is the
    // opposite of the one used for the scaled axis.
    const int crossSize = FindSizeForMetric(dc, style, RoundToInt(cross), !axisWidth);
    plain.size = static_cast<WORD>(crossSize);
    const double actual = StyleExtent(dc, plain, xAxis);
    // At that size the axis is still long enough, so a squeeze on it is all that is needed. Say
    // height 100 at 50 percent and width 50, scaled in x by 0.4: size 50 gives width 25, 20 is
    // wanted, so widthPercent becomes 80.
    if (actual >= wanted) {
        style.size = plain.size;
        const int percent = actual > 0 ? static_cast<int>(std::trunc(wanted / actual * 100.0)) : 100;
        style.shapeMode = percent >= 100 ? 0 : axisMode;
        if (percent < 100)
            axisPercent = static_cast<WORD>(std::clamp(percent, kMinPercent, 99));
        return;
    }
    // Here the axis would be too short, so the size follows the axis and the cross squeeze stays.
    // The same style scaled by 0.8 wants width 40: size 80 has height 80, and 50 of 80 gives
    // heightPercent 62.
    const int axisSize = FindSizeForMetric(dc, style, RoundToInt(wanted), axisWidth);
    plain.size = static_cast<WORD>(axisSize);
    const double newCross = StyleExtent(dc, plain, !xAxis);
    const int percent = newCross > 0 ? static_cast<int>(std::trunc(cross / newCross * 100.0)) : 100;
    style.shapeMode = crossMode;
    // The squeeze would fall below the smallest percentage, so it stops at kMinPercent and the
    // smaller of the two sizes is used.
    if (percent <= 9) {
        crossPercent = kMinPercent;
        style.size = static_cast<WORD>(std::min(crossSize, axisSize));
    } else {
        crossPercent = static_cast<WORD>(std::min(percent, 100));
        style.size = static_cast<WORD>(axisSize);
    }
}

// Estimates the size on a straight line through two measured sizes, then steps by 10 to correct
// it, because font metrics are whole numbers and do not grow evenly.
int CKxTextParts::FindSizeForMetric(platform::DeviceContext& dc, const KXTEXT_STYLE& style, int target,
                                    bool width) const
{
    KXTEXT_STYLE probe = style;
    probe.shapeMode = 0;
    const auto metric = [&](int size) {
        probe.size = static_cast<WORD>(size);
        TEXTMETRIC tm{};
        GetStyleMetrics(dc, probe, &tm);
        return width ? tm.tmAveCharWidth : tm.tmHeight;
    };
    const int size = std::clamp<int>(style.size, kMinSize, kMaxSize);
    const double m10 = metric(kMinSize);
    const double mc = metric(size);
    // x is how far the target lies between the smallest size (0) and the style's size (1). Equal
    // metrics would divide by zero, so the divisor is then 1.
    const double x = (target - m10) / (mc != m10 ? mc - m10 : 1.0);
    if (size == kMinSize && x < 1)
        return kMinSize;
    if (size == kMaxSize && x > 1)
        return kMaxSize;
    // With metric 10 at size 10, metric 210 at size 210 and target 110, x is 0.5 and the estimate
    // is 110. From kMinSize the line has no length, so the climb below does the search.
    int n =
        std::clamp<int>(ClampedSize(kMinSize + std::trunc(x * (size - kMinSize) + 0.5)), kMinSize, kMaxSize);
    const LONG at = metric(n);
    if (at == target)
        return n;
    if (at > target) {
        while (n > kMinSize && metric(n) > target)
            n -= 10;
        return std::clamp(n, kMinSize, kMaxSize);
    }
    while (n < kMaxSize && metric(n) < target)
        n += 10;
    // The climb ends at the first tried size that reaches the target, or at the top. One less is
    // returned, and the clamp catches a step beyond kMaxSize.
    return std::clamp(n - 1, kMinSize, kMaxSize);
}
