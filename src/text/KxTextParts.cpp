/*
 * Holds the text part's storage and attribute side: the text lives in one packed memory block
 * between operations and in a fixed-size buffer while one runs. UnpackText and PackText convert
 * between the two, usually through a KxTextSession, so a method that reads or changes styles needs
 * a session around it. Loading and saving use only the packed block and run the same consistency
 * check over it. Attribute commands become lists of style changes, applied character by character
 * against a shared style table. Changes that affect measurements, and paragraph changes, then go
 * on to the layout methods.
 */
#include "text/KxTextParts.h"

#include "model/FontReplacement.h"
#include "model/KxEventDefine.h"
#include "model/KxPartsContainer.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxTextParts, CKxRectParts, 0)

namespace {

using platform::ArchiveException;

// Leaves by exception, so the loading and checking code needs no error return; what names the
// value that was refused.
[[noreturn]] void Damaged(const std::string& what)
{
    throw ArchiveException(ArchiveException::Cause::BadFormat, "damaged library text: " + what);
}

bool Finite(const double* values, std::size_t count)
{
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

// Offsets of the arrays in a stored block of n bytes, s styles and r lines.
struct BlockLayout
{
    // The offsets are initialised in declaration order and each builds on the one before, so
    // reordering these members would compute offsets from values not yet set.
    std::size_t text, attributes, styles, lines, advances, positions, end;

    // Nothing is padded: each array starts where the previous one ends, so an odd n leaves the
    // later records and doubles unaligned. That is why the code copies them with memcpy instead of
    // using pointers into the block. With n = 10 the advances take 80 bytes and the positions the
    // next 80.
    BlockLayout(std::size_t n, std::size_t s, std::size_t r)
        : text(KXTEXT_BLOCK_HEADER), attributes(text + n), styles(attributes + n),
          lines(styles + sizeof(KXTEXT_STYLE) * s), advances(lines + sizeof(KXTEXT_LINE) * r),
          positions(advances + 8 * n), end(positions + 8 * n)
    {
    }
};

// Adapter from the container's plain function pointer to the member. The cast is unchecked, so it
// relies on being called only for the class name registered below. extra arrives as the mask of
// kind 3, and the status is dropped.
bool ApplyTextAttributeOf(CKxParts& part, platform::DeviceContext* dc, int kind, const void* value,
                          const void* extra)
{
    return static_cast<CKxTextParts&>(part).ApplyTextAttribute(dc, kind, value, extra, nullptr);
}

// The page gives the part its own device context, or none.
const bool g_registered = [] {
    CKxPartsContainer::RegisterTextAttributeClass("CKxTextParts", &ApplyTextAttributeOf, false);
    return true;
}();

} // namespace

// Naming g_registered here counts as a use of the constant, whose initialiser does the
// registration.
CKxTextParts::CKxTextParts()
{
    (void)g_registered;
}

// Copies the packed block but not the working buffer, so edits that the source has not packed yet
// are not in the copy. The drag state starts fresh from its defaults.
CKxTextParts::CKxTextParts(const CKxTextParts& other)
    : CKxRectParts(other), m_dUnitsPerInch(other.m_dUnitsPerInch), m_nReserved(other.m_nReserved),
      m_paragraph(other.m_paragraph), m_gradation(other.m_gradation), m_currentStyle(other.m_currentStyle)
{
    CopyTextBlock(other);
}

CKxTextParts::~CKxTextParts() = default;

// Gives this part a block of its own. When the source has no text, or a lock or the allocation
// fails, it returns without an error and the new part has no text.
void CKxTextParts::CopyTextBlock(const CKxTextParts& other)
{
    const platform::HGLOBAL source = other.m_hText.get();
    if (!source)
        return;
    platform::GlobalLockGuard from(source);
    platform::GlobalBlock copy = platform::GlobalBlock::allocate(platform::GlobalSize(source));
    if (!from.data() || !copy)
        return;
    platform::GlobalLockGuard to(copy.get());
    if (!to.data())
        return;
    std::memcpy(to.data(), from.data(), copy.size());
    m_hText = std::move(copy);
}

// The share flag is ignored: a clone gets its own text block either way.
std::unique_ptr<CKxParts> CKxTextParts::Clone(bool) const
{
    return std::make_unique<CKxTextParts>(*this);
}

DRect CKxTextParts::FrameBox() const
{
    return PointsBounds();
}

// The upright box is held as two corner points, so a part with fewer than two is left alone.
// RecalcRotated must follow each change, or the rotated corners would still describe the old box.
void CKxTextParts::SetFrameBox(const DRect& box)
{
    if (m_nPoints < 2)
        return;
    m_pPoints[0] = DPoint{box.left, box.top};
    m_pPoints[1] = DPoint{box.right, box.bottom};
    RecalcRotated();
}

// The working buffer is asked first because during an operation the packed block may still hold
// the text from before it. A block that cannot be locked counts as empty.
bool CKxTextParts::IsEmpty() const
{
    if (m_pBuffer)
        return m_pBuffer->textCount == 0;
    if (!m_hText)
        return true;
    platform::GlobalLockGuard lock(m_hText.get());
    return !lock.data() || lock.as<WORD>()[0] == 0;
}

// Returning 0 for an existing buffer is what lets sessions nest: an inner one finds the buffer,
// does not own it and leaves packing to the outermost. Since 0 also means failure, callers test
// the buffer itself, as KxTextSession::ok does. Without a stored block the result is an empty
// buffer and 1.
int CKxTextParts::UnpackText()
{
    if (m_pBuffer)
        return 0;
    std::unique_ptr<KXTEXT_BUFFER> buffer(new (std::nothrow) KXTEXT_BUFFER{});
    if (!buffer)
        return 0;
    if (m_hText) {
        platform::GlobalLockGuard lock(m_hText.get());
        if (!lock.data())
            return 0;
        const auto* bytes = lock.as<unsigned char>();
        WORD counts[3];
        std::memcpy(counts, bytes, sizeof counts);
        // Loading refused larger counts; a block made here never has them.
        const int n = std::min<int>(counts[0], KXTEXT_MAX_BYTES);
        const int s = std::min<int>(counts[1], KXTEXT_MAX_STYLES);
        const int r = std::min<int>(counts[2], KXTEXT_MAX_LAID_LINES);
        // The offsets come from the counts as stored, not from the clamped ones, because the
        // arrays lie where the stored counts put them. The clamped counts only limit how much is
        // copied into the fixed arrays.
        const BlockLayout at(counts[0], counts[1], counts[2]);
        if (at.end > platform::GlobalSize(m_hText.get()))
            return 0;
        buffer->textCount = static_cast<WORD>(n);
        buffer->styleCount = static_cast<WORD>(s);
        buffer->lineCount = static_cast<WORD>(r);
        std::memcpy(buffer->text, bytes + at.text, static_cast<std::size_t>(n));
        std::memcpy(buffer->attributes, bytes + at.attributes, static_cast<std::size_t>(n));
        std::memcpy(buffer->styles, bytes + at.styles, sizeof(KXTEXT_STYLE) * static_cast<std::size_t>(s));
        std::memcpy(buffer->lines, bytes + at.lines, sizeof(KXTEXT_LINE) * static_cast<std::size_t>(r));
        std::memcpy(buffer->advances, bytes + at.advances, 8 * static_cast<std::size_t>(n));
        std::memcpy(buffer->positions, bytes + at.positions, 8 * static_cast<std::size_t>(n));
    }
    // The buffer is installed only once it is filled, so a failure above leaves the part still
    // packed.
    m_pBuffer = std::move(buffer);
    return 1;
}

// The working buffer is given up on every path. If the new block cannot be had, m_hText still
// holds the previous one, so the part falls back to its text before the operation.
int CKxTextParts::PackText()
{
    if (!m_pBuffer)
        return 1;
    std::unique_ptr<KXTEXT_BUFFER> buffer = std::move(m_pBuffer);
    const std::size_t n = buffer->textCount;
    const std::size_t s = buffer->styleCount;
    const std::size_t r = buffer->lineCount;
    // Text without characters is stored as no block at all, which also drops its style table;
    // m_currentStyle is what keeps a style for an empty part.
    if (n == 0) {
        m_hText.reset();
        return 1;
    }
    const BlockLayout at(n, s, r);
    platform::GlobalBlock block = platform::GlobalBlock::allocate(at.end);
    platform::GlobalLockGuard lock(block.get());
    auto* bytes = lock.as<unsigned char>();
    if (!bytes)
        return 0;
    const WORD counts[3] = {buffer->textCount, buffer->styleCount, buffer->lineCount};
    std::memcpy(bytes, counts, sizeof counts);
    std::memcpy(bytes + at.text, buffer->text, n);
    std::memcpy(bytes + at.attributes, buffer->attributes, n);
    std::memcpy(bytes + at.styles, buffer->styles, sizeof(KXTEXT_STYLE) * s);
    std::memcpy(bytes + at.lines, buffer->lines, sizeof(KXTEXT_LINE) * r);
    std::memcpy(bytes + at.advances, buffer->advances, 8 * n);
    std::memcpy(bytes + at.positions, buffer->positions, 8 * n);
    m_hText = std::move(block);
    return 1;
}

// Fields are read in exactly the order they are written: reserved value, units per inch,
// paragraph, gradation, then the text block. The paragraph and gradation go out as raw records, so
// a change in their size or layout changes the stored format. The working buffer is not written,
// so edits have to be packed before a save.
void CKxTextParts::Serialize(platform::Archive& ar)
{
    CKxRectParts::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteDword(static_cast<std::uint32_t>(m_nReserved));
        ar.WriteDouble(m_dUnitsPerInch);
        ar.Write(&m_paragraph, sizeof m_paragraph);
        platform::RequireFiniteToStore({m_gradation.angle, m_gradation.centerX, m_gradation.centerY});
        ar.Write(&m_gradation, sizeof m_gradation);
        platform::GlobalLockGuard lock(m_hText.get());
        if (lock.data()) {
            // The block goes out raw: what its loader would refuse fails the save instead.
            CheckLoadedBlock();
            ar.Write(lock.data(), m_hText.size());
            return;
        }
        // These are the three counts ReadTextBlock expects first. As zeros they mean no text, and
        // nothing follows them.
        for (int i = 0; i < 3; ++i)
            ar.WriteWord(0);
        return;
    }
    m_nReserved = ar.ReadInt();
    m_dUnitsPerInch = ar.ReadDouble();
    ar.ReadExact(&m_paragraph, sizeof m_paragraph);
    ar.ReadExact(&m_gradation, sizeof m_gradation);
    // Loading may run on a part already in use, so its old text and drag state go before the new
    // block is read. If memory runs out below, the part is then empty and does not show its former
    // text.
    m_pBuffer.reset();
    m_hText.reset();
    m_nDragKeys = 0;
    m_nRemappedHandle = -1;
    if (!std::isfinite(m_dUnitsPerInch))
        Damaged("units per inch");
    // Reads three doubles in a row starting at angle, so the check depends on how the record's
    // fields are laid out.
    if (!Finite(&m_gradation.angle, 3))
        Damaged("gradation");
    ReadTextBlock(ar);
}

// Reads the counts, bounds them, makes sure the archive still holds the whole payload, and only
// then allocates. A damaged count therefore ends in an error before it can cause a large
// allocation or a read past the data.
void CKxTextParts::ReadTextBlock(platform::Archive& ar)
{
    const WORD n = ar.ReadWord();
    const WORD s = ar.ReadWord();
    const WORD r = ar.ReadWord();
    // Counts beyond the working buffer cannot be laid out or drawn.
    if (n > KXTEXT_MAX_BYTES || s > KXTEXT_MAX_STYLES || r > KXTEXT_MAX_LAID_LINES)
        Damaged("counts " + std::to_string(n) + ", " + std::to_string(s) + ", " + std::to_string(r));
    const BlockLayout at(n, s, r);
    ar.CheckRemaining(at.end - KXTEXT_BLOCK_HEADER, 1);
    platform::GlobalBlock block = platform::GlobalBlock::allocate(at.end);
    {
        platform::GlobalLockGuard lock(block.get());
        auto* bytes = lock.as<unsigned char>();
        if (!bytes) {
            // Without memory the payload is still consumed, so the archive stands at the right
            // place for whatever is stored next. The part simply ends up without text.
            for (std::size_t i = KXTEXT_BLOCK_HEADER; i < at.end; ++i)
                ar.ReadByte();
            return;
        }
        const WORD counts[3] = {n, s, r};
        std::memcpy(bytes, counts, sizeof counts);
        ar.ReadExact(bytes + KXTEXT_BLOCK_HEADER, at.end - KXTEXT_BLOCK_HEADER);
        // The first stored style becomes the current one. This happens before an empty block is
        // dropped below, so a part saved with a style but no characters keeps that style.
        if (s > 0)
            std::memcpy(&m_currentStyle, bytes + at.styles, sizeof m_currentStyle);
    }
    // The block has to be in m_hText first, because CheckLoadedBlock reads it from there.
    m_hText = std::move(block);
    CheckLoadedBlock();
    if (n == 0)
        m_hText.reset();
}

// Needs a block in m_hText that can be locked, since the counts are read without a test; both
// callers have locked it before. It only reads, so it serves loading and saving alike.
void CKxTextParts::CheckLoadedBlock() const
{
    platform::GlobalLockGuard lock(m_hText.get());
    const auto* bytes = lock.as<unsigned char>();
    WORD counts[3];
    std::memcpy(counts, bytes, sizeof counts);
    const std::size_t n = counts[0], s = counts[1], r = counts[2];
    const BlockLayout at(n, s, r);
    if (n > 0 && s == 0)
        Damaged("text without a style");
    // Each attribute byte indexes the style table directly elsewhere, without a range test, so an
    // index at or beyond s must be refused here.
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[at.attributes + i] >= s)
            Damaged("style index " + std::to_string(bytes[at.attributes + i]));
    }
    for (std::size_t i = 0; i < s; ++i) {
        KXTEXT_STYLE style;
        std::memcpy(&style, bytes + at.styles + i * sizeof style, sizeof style);
        if (!std::isfinite(style.slantAngle))
            Damaged("slant angle");
    }
    std::size_t next = 0;
    for (std::size_t i = 0; i < r; ++i) {
        KXTEXT_LINE line;
        std::memcpy(&line, bytes + at.lines + i * sizeof line, sizeof line);
        const double doubles[5] = {line.along, line.across, line.thickness, line.length, line.spacing};
        if (!Finite(doubles, 5))
            Damaged("line record");
        if (line.first != next || line.first + static_cast<std::size_t>(line.count) > n)
            Damaged("line " + std::to_string(i) + " out of order");
        next = line.first + static_cast<std::size_t>(line.count);
    }
    // The positions follow the advances directly, so one loop covers both arrays. For n = 10,
    // indices 0 to 9 are advances and 10 to 19 positions.
    for (std::size_t i = 0; i < 2 * n; ++i) {
        double v;
        std::memcpy(&v, bytes + at.advances + 8 * i, sizeof v);
        if (!std::isfinite(v))
            Damaged("advance or position");
    }
}

bool CKxTextParts::IsEditedOn(const CKxPartsContainer* container) const
{
    return container && container->GetEditPart() == this;
}

bool CKxTextParts::BeginEdit(CKxPartsContainer*, CKxEventDefine*)
{
    // No editor exists: the part takes the request, so a double click opens no sheet.
    return true;
}

void CKxTextParts::FocusEdit(CKxPartsContainer*) {}

// Hands back the container it was given, whether or not this part was the one being edited.
CKxPartsContainer* CKxTextParts::EndEdit(CKxPartsContainer* container)
{
    if (IsEditedOn(container))
        container->SetEditPart(nullptr);
    return container;
}

void CKxTextParts::CancelEdit(CKxPartsContainer* container)
{
    if (IsEditedOn(container))
        container->SetEditPart(nullptr);
}

void CKxTextParts::MoveEditor(CKxPartsContainer*, CKxEventDefine*) {}

// Style table

int CKxTextParts::FindOrAddStyle(const KXTEXT_STYLE& style)
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    for (int i = 0; i < b.styleCount; ++i) {
        if (std::memcmp(&b.styles[i], &style, sizeof style) == 0)
            return i;
    }
    CompactStyles();
    if (b.styleCount >= KXTEXT_MAX_STYLES)
        return -1;
    b.styles[b.styleCount] = style;
    return b.styleCount++;
}

// Drops styles that no text byte uses and closes the gaps, keeping their order. With four styles
// of which 1 and 3 are used, they become 0 and 1 and the attributes are renumbered to match. Empty
// text leaves an empty table.
void CKxTextParts::CompactStyles()
{
    KXTEXT_BUFFER& b = *m_pBuffer;
    bool used[KXTEXT_MAX_STYLES] = {};
    for (int i = 0; i < b.textCount; ++i)
        used[b.attributes[i]] = true;
    unsigned char renumber[KXTEXT_MAX_STYLES] = {};
    int count = 0;
    for (int i = 0; i < b.styleCount; ++i) {
        if (!used[i])
            continue;
        // count never exceeds i, so a record only moves down over one that was already moved or is
        // unused.
        if (count != i)
            b.styles[count] = b.styles[i];
        renumber[i] = static_cast<unsigned char>(count++);
    }
    b.styleCount = static_cast<WORD>(count);
    for (int i = 0; i < b.textCount; ++i)
        b.attributes[i] = renumber[b.attributes[i]];
}

namespace {

// The answer tells whether the value really changed, which decides on a new layout and on what the
// callers report.
template <typename T> bool Assign(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

bool AssignBit(WORD& bits, WORD bit, int on)
{
    return Assign<WORD>(bits, on ? static_cast<WORD>(bits | bit) : static_cast<WORD>(bits & ~bit));
}

// Rounded half away from zero into the field's range.
template <typename T> T RoundedField(double v)
{
    // Clamping comes before the conversion, so an oversized value lands on the limit and does not
    // wrap: for a WORD, 70000 gives 65535 and -5 gives 0. A value that is not finite gives 0.
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (!std::isfinite(v))
        return 0;
    return static_cast<T>(RoundToInt(std::clamp(v, lo, hi)));
}

// Copies the bytes, so the pointer may have any alignment, but it must point to a value of exactly
// type T; the change kind alone tells which type that is.
template <typename T> T Value(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

// Each kind fixes both the field and the type behind value. Changes without a value and unknown
// kinds are skipped. *relayout is only ever set here, so the caller clears it once and can collect
// the answer over many styles.
bool CKxTextParts::ApplyChangesToStyle(const std::vector<KXTEXT_CHANGE>& changes, KXTEXT_STYLE* s,
                                       bool* relayout) const
{
    bool changed = false;
    for (const KXTEXT_CHANGE& c : changes) {
        if (!c.value)
            continue;
        bool did = false;
        bool layout = false;
        switch (c.kind) {
        case 1: {
            // The name is cut to fit with a terminator and the rest of the field is zeroed, so
            // styles with the same face stay byte-equal for FindOrAddStyle.
            char face[sizeof s->faceName] = {};
            std::strncpy(face, static_cast<const char*>(c.value), sizeof face - 1);
            did = std::strncmp(face, s->faceName, sizeof face) != 0;
            if (did)
                std::memcpy(s->faceName, face, sizeof face);
            layout = true;
            break;
        }
        case 2:
            did = Assign(s->size, Value<WORD>(c.value));
            layout = true;
            break;
        case 3:
            did = Assign(s->shapeMode, Value<int>(c.value));
            layout = true;
            break;
        case 4:
            did = Assign(s->widthPercent, RoundedField<WORD>(Value<double>(c.value)));
            layout = true;
            break;
        case 5:
            did = Assign(s->heightPercent, RoundedField<WORD>(Value<double>(c.value)));
            layout = true;
            break;
        case 6:
            did = Assign(s->explicitWidth, RoundedField<WORD>(Value<double>(c.value)));
            layout = true;
            break;
        case 7:
            // Bold asks for a new layout, while italic, underline and slant below do not.
            did = AssignBit(s->decoration, KXTEXT_BOLD, Value<int>(c.value));
            layout = true;
            break;
        case 8:
            did = AssignBit(s->decoration, KXTEXT_ITALIC, Value<int>(c.value));
            break;
        case 9:
            did = AssignBit(s->decoration, KXTEXT_UNDERLINE, Value<int>(c.value));
            break;
        case 10:
            did = Assign(s->slantKind, Value<int>(c.value));
            break;
        case 11:
            did = Assign(s->slantAngle, Value<double>(c.value));
            break;
        case 21:
            did = Assign(s->faceFill, Value<int>(c.value));
            break;
        case 22:
            did = Assign(s->faceHatch, Value<int>(c.value));
            break;
        case 23:
            did = Assign(s->faceColor, Value<COLORREF>(c.value));
            break;
        case 24:
            did = Assign(s->faceHatchBack, Value<COLORREF>(c.value));
            break;
        case 25:
            did = Assign(s->reserved80, Value<int>(c.value));
            break;
        case 26:
            // Any non-zero value is stored as 1, so turning on what is already on does not count
            // as a change.
            did = Assign<WORD>(s->outlineOn, Value<int>(c.value) ? 1 : 0);
            break;
        case 27:
            did = Assign(s->reserved88, Value<int>(c.value));
            break;
        case 28:
            did = Assign(s->outlineWidth, RoundedField<WORD>(Value<double>(c.value)));
            break;
        case 29:
            did = Assign(s->outlineColor, Value<COLORREF>(c.value));
            break;
        case 41:
            did = Assign<WORD>(s->shadowOn, Value<int>(c.value) ? 1 : 0);
            break;
        case 42:
            did = Assign(s->shadowX, RoundedField<std::int16_t>(Value<double>(c.value)));
            break;
        case 43:
            did = Assign(s->shadowY, RoundedField<std::int16_t>(Value<double>(c.value)));
            break;
        case 44:
            did = Assign(s->shadowFill, Value<int>(c.value));
            break;
        case 45:
            did = Assign(s->shadowHatch, Value<int>(c.value));
            break;
        case 46:
            did = Assign(s->shadowColor, Value<COLORREF>(c.value));
            break;
        case 47:
            did = Assign(s->shadowHatchBack, Value<COLORREF>(c.value));
            break;
        case 48:
            did = Assign(s->reserved128, Value<int>(c.value));
            break;
        default:
            break;
        }
        changed = changed || did;
        if (did && layout && relayout)
            *relayout = true;
    }
    return changed;
}

// Works on whole characters, so all bytes of one always share a style index. The first character
// of an old style adds the changed record and later ones find it; the old record is dropped once
// nothing uses it. Three bytes in style 0 thus move to a new style 1, which the final compaction
// turns back into 0. When the table is full, characters already handled keep their new style and
// the rest keep the old one.
bool CKxTextParts::ApplyStyleChanges(platform::DeviceContext* dc, const std::vector<KXTEXT_CHANGE>& changes,
                                     int* status)
{
    if (status)
        *status = KXTEXT_STATUS_OK;
    KxTextSession session(*this);
    if (!session.ok())
        return false;
    KXTEXT_BUFFER& b = *m_pBuffer;
    bool changed = false;
    bool relayout = false;
    for (int i = 0; i < b.textCount; i += CharSize(i)) {
        // A copy, not a reference, because the table may be compacted and the records moved before
        // the style is stored.
        KXTEXT_STYLE style = b.styles[b.attributes[i]];
        // The call stands left of the || so that it runs for every character, even after the first
        // change.
        changed = ApplyChangesToStyle(changes, &style, &relayout) || changed;
        const int index = FindOrAddStyle(style);
        if (index < 0) {
            if (status)
                *status = KXTEXT_STATUS_STYLES_FULL;
            break;
        }
        for (int k = 0; k < CharSize(i); ++k)
            b.attributes[i + k] = static_cast<unsigned char>(index);
    }
    CompactStyles();
    // After compaction a non-empty table means there is text, so attributes[0] is valid.
    if (b.styleCount > 0)
        m_currentStyle = b.styles[b.attributes[0]];
    if (relayout && dc)
        RelayoutAfterChange(*dc);
    return changed;
}

// Needs the unpacked buffer. For an empty text m_currentStyle answers. Kinds 2 and 4 give false
// for mixed text and leave out untouched.
bool CKxTextParts::QueryTextAttribute(int kind, void* out) const
{
    const KXTEXT_BUFFER& b = *m_pBuffer;
    const KXTEXT_STYLE& first = b.textCount > 0 ? b.styles[b.attributes[0]] : m_currentStyle;
    if (kind == 3) {
        int flags[4] = {first.decoration & KXTEXT_BOLD ? 1 : 0, first.decoration & KXTEXT_ITALIC ? 1 : 0,
                        first.decoration & KXTEXT_UNDERLINE ? 1 : 0, first.shadowOn ? 1 : 0};
        for (int i = 1; i < b.textCount; ++i) {
            const KXTEXT_STYLE& s = b.styles[b.attributes[i]];
            const int here[4] = {s.decoration & KXTEXT_BOLD ? 1 : 0, s.decoration & KXTEXT_ITALIC ? 1 : 0,
                                 s.decoration & KXTEXT_UNDERLINE ? 1 : 0, s.shadowOn ? 1 : 0};
            // A flag ends as 1 when any byte has it. A first 0 rises to 1 at the first byte that
            // differs, and a first 1 stays 1.
            for (int f = 0; f < 4; ++f) {
                if (here[f] != flags[f])
                    flags[f] = 1;
            }
        }
        std::memcpy(out, flags, sizeof flags);
        return true;
    }
    for (int i = 1; i < b.textCount; ++i) {
        const KXTEXT_STYLE& s = b.styles[b.attributes[i]];
        if ((kind == 2 && s.size != first.size) || (kind == 4 && s.faceColor != first.faceColor))
            return false;
    }
    if (kind == 2)
        *static_cast<WORD*>(out) = first.size;
    else
        *static_cast<COLORREF*>(out) = first.faceColor;
    return true;
}

bool CKxTextParts::GetAttribute(int kind, void* data, int)
{
    if (kind < 1 || kind > 6 || !data)
        return false;
    if (kind == 5) {
        *static_cast<int*>(data) = m_paragraph.alignment;
        return true;
    }
    // The answer is the reverse of the stored direction: 1 for direction 0, and 0 for the
    // horizontal direction 1. ApplyTextAttribute turns it back with 1 - value.
    if (kind == 6) {
        *static_cast<int*>(data) = m_paragraph.direction == 0 ? 1 : 0;
        return true;
    }
    KxTextSession session(*this);
    if (!session.ok())
        return false;
    if (kind != KXATTR_FACENAMES)
        return QueryTextAttribute(kind, data);
    auto& names = *static_cast<FaceNameList*>(data);
    const KXTEXT_BUFFER& b = *m_pBuffer;
    for (int i = 0; i < b.styleCount; ++i) {
        const char* face = b.styles[i].faceName;
        // Only neighbouring styles are compared, so the faces A, A, B, A give A, B, A. The length
        // is bounded by the field because a stored name may fill it without a terminator.
        if (i == 0 || std::strncmp(face, b.styles[i - 1].faceName, sizeof b.styles[i].faceName) != 0)
            names.emplace_back(face, ::strnlen(face, sizeof b.styles[i].faceName));
    }
    return true;
}

// True means the kind is handled here, not that a name was replaced.
bool CKxTextParts::SetAttribute(int kind, const void* data, const void*)
{
    if (kind != KXATTR_FACENAMES)
        return false;
    if (!data)
        return true;
    KxTextSession session(*this);
    if (!session.ok())
        return true;
    const auto& pairs = *static_cast<const FontReplacementList*>(data);
    KXTEXT_BUFFER& b = *m_pBuffer;
    // Each style is looked up once by its present name and the first matching pair wins, so a list
    // with A to B and B to A swaps the faces and does not chain. There is no device context here,
    // so advances and lines stay as they were measured.
    for (int i = 0; i < b.styleCount; ++i) {
        char* face = b.styles[i].faceName;
        const std::string current(face, ::strnlen(face, sizeof b.styles[i].faceName));
        const auto match = std::find_if(pairs.begin(), pairs.end(), [&current](const FontReplacement& e) {
            return e.oldName == current;
        });
        if (match == pairs.end())
            continue;
        std::memset(face, 0, sizeof b.styles[i].faceName);
        std::strncpy(face, match->newName.c_str(), sizeof b.styles[i].faceName - 1);
    }
    if (b.styleCount > 0)
        m_currentStyle = b.styles[b.attributes[0]];
    return true;
}

// Translates command kinds into style change kinds; 5 and 6 go to the paragraph instead. True
// needs both a changed value and a style table that did not fill up.
bool CKxTextParts::ApplyTextAttribute(platform::DeviceContext* dc, int kind, const void* value,
                                      const void* mask, int* status)
{
    if (status)
        *status = KXTEXT_STATUS_OK;
    if (!value)
        return false;
    if (kind == 5 || kind == 6) {
        KXTEXT_PARAGRAPH paragraph = m_paragraph;
        if (kind == 5)
            paragraph.alignment = Value<int>(value);
        else
            paragraph.direction = 1 - Value<int>(value);
        return SetParagraphFormat(dc, paragraph) != 0;
    }
    std::vector<KXTEXT_CHANGE> changes;
    // Declared outside the switch because the change list keeps only its address, which must stay
    // valid until ApplyStyleChanges has run.
    WORD size = 0;
    switch (kind) {
    case 1:
        changes.push_back({1, value});
        break;
    case 2:
        size = static_cast<WORD>(Value<int>(value) & 0xFFFF);
        changes.push_back({2, &size});
        break;
    case 3: {
        // value and mask hold four ints in this order: bold, italic, underline, shadow. Mask
        // {1,0,0,1} with value {1,0,0,0} turns bold on and shadow off and leaves the other two.
        // Without a mask nothing is selected and the answer is false.
        static constexpr int kKinds[4] = {7, 8, 9, 41};
        const auto* on = static_cast<const int*>(value);
        const auto* which = static_cast<const int*>(mask);
        for (int i = 0; i < 4; ++i) {
            if (which && which[i])
                changes.push_back({kKinds[i], &on[i]});
        }
        if (changes.empty())
            return false;
        break;
    }
    case 4:
        changes.push_back({23, value});
        break;
    default:
        return false;
    }
    int result = KXTEXT_STATUS_OK;
    const bool changed = ApplyStyleChanges(dc, changes, &result);
    if (status)
        *status = result;
    return changed && result == KXTEXT_STATUS_OK;
}

// The new format is taken even when the text is empty or cannot be unpacked; only then is the
// layout skipped, and the answer is still 1.
int CKxTextParts::SetParagraphFormat(platform::DeviceContext* dc, const KXTEXT_PARAGRAPH& paragraph)
{
    if (std::memcmp(&paragraph, &m_paragraph, sizeof paragraph) == 0)
        return 0;
    KxTextSession session(*this);
    const bool turned = paragraph.direction != m_paragraph.direction;
    const DRect before = FrameBox();
    bool measure = false;
    if (session.ok() && turned && m_pBuffer->textCount > 0) {
        // A change of direction swaps the frame's width and height about its top left corner: (10,
        // 20, 310, 120) becomes (10, 20, 110, 320). Advances are measured again only if some style
        // has a non-zero shapeMode.
        SetFrameBox(DRect{before.left, before.top, before.left + (before.bottom - before.top),
                          before.top + (before.right - before.left)});
        for (int i = 0; i < m_pBuffer->styleCount && !measure; ++i)
            measure = m_pBuffer->styles[i].shapeMode != 0;
    }
    // Set after the old direction was compared and before any layout, so that layout code asking
    // for the direction gets the new one.
    m_paragraph = paragraph;
    if (!session.ok() || m_pBuffer->textCount == 0)
        return 1;
    // Without a device context nothing can be measured, so even text that would need it takes the
    // other branch and is laid out with its stored advances.
    if (measure && dc) {
        MeasureAdvances(*dc);
        RemeasureLines();
        PlaceLines(0);
        MoveFrameEdgesOut(before);
    } else {
        GrowFrameToFontSize();
        Relayout(0);
    }
    FitFrameAcross(measure && dc);
    return 1;
}
