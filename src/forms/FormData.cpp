/*
 * Keeps one paper form consistent while it is stored, loaded, measured, converted, turned and
 * shown. The layout kind decides which of the three record lists each method works on, so it is
 * read before the records and their list follows from it. Serialize writes the form directly, but
 * loads into a scratch form that replaces this one only after the bounds of sheet and labels have
 * been checked. The helpers above the class come in store and load pairs that must keep the same
 * field order. Lengths are in the form's own unit until ConvertToTenthMm is called, and a bleed is
 * in hundredths of that unit.
 */
#include "forms/FormData.h"

#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

using platform::Archive;
using platform::ArchiveException;

// Least bytes each stored record occupies, so that an absurd record count fails before anything is
// allocated.
constexpr std::size_t kMinFixedBytes = 4 + 16 + 4 + 4 + sizeof(FORMDATA_HOLE) + 2 + 2 + 2 + 4;
// Shape, width and height, x and y, the hole, an empty decoration count of 2 bytes, then the
// bleed. Any change to what StoreFree writes has to be matched here, since a minimum set too high
// would refuse valid short archives.
constexpr std::size_t kMinFreeBytes = 4 + 16 + 16 + sizeof(FORMDATA_HOLE) + 2 + 4;
constexpr std::size_t kSheetDecoBytes = 4 + 32 + 4;

// A stored Fixed bleed below this is taken as none.
constexpr std::uint32_t kMinFixedBleed = 10;

// Limits rather than wraps: 3000000000 becomes INT_MAX, where a bare cast would not keep the
// value.
int ClampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// The records go out as raw memory, so the layout of FORMDATA_DECO is part of the archive format.
// Each is taken by value, which lets the padding be cleared without touching the const form.
void WriteRawDecos(Archive& ar, const std::vector<FORMDATA_DECO>& decos)
{
    ar.WriteCount(static_cast<std::uint32_t>(decos.size()));
    for (FORMDATA_DECO deco : decos) {
        platform::RequireFiniteToStore({deco.x1, deco.y1, deco.x2, deco.y2});
        // Clearing the padding keeps leftover memory out of the archive and makes equal
        // decorations give equal bytes.
        std::fill(std::begin(deco.pad0), std::end(deco.pad0), std::uint8_t{0});
        ar.Write(&deco, sizeof deco);
    }
}

std::vector<FORMDATA_DECO> ReadRawDecos(Archive& ar)
{
    const std::uint32_t n = ar.ReadCount(sizeof(FORMDATA_DECO));
    std::vector<FORMDATA_DECO> decos(n);
    for (FORMDATA_DECO& deco : decos) {
        ar.ReadExact(&deco, sizeof deco);
        // The coordinates arrived as raw bytes rather than through ReadDouble, so they are checked
        // here before anything calculates with them.
        platform::RequireFinite({deco.x1, deco.y1, deco.x2, deco.y2});
        std::fill(std::begin(deco.pad0), std::end(deco.pad0), std::uint8_t{0});
    }
    return decos;
}

void WritePositions(Archive& ar, const std::vector<double>& positions)
{
    ar.WriteCount(static_cast<std::uint32_t>(positions.size()));
    for (double p : positions)
        ar.WriteDouble(p);
}

std::vector<double> ReadPositions(Archive& ar)
{
    const std::uint32_t n = ar.ReadCount(sizeof(double));
    std::vector<double> positions(n);
    for (double& p : positions)
        p = ar.ReadDouble();
    return positions;
}

// Both label records start with the shape and the size.
template <class Record> void StoreShapeAndSize(Archive& ar, const Record& r)
{
    ar.WriteInt(r.shape);
    ar.WriteDouble(r.width);
    ar.WriteDouble(r.height);
}

// Must read in the order StoreShapeAndSize writes; nothing in the archive labels the fields, so a
// swap would go unnoticed here.
template <class Record> void LoadShapeAndSize(Archive& ar, Record& r)
{
    r.shape = ar.ReadInt();
    r.width = ar.ReadDouble();
    r.height = ar.ReadDouble();
}

// The hole is kept as it stands in memory; a damaged diameter fails the load.
void LoadHole(Archive& ar, FORMDATA_HOLE& hole)
{
    ar.ReadExact(&hole, sizeof hole);
    platform::RequireFinite({hole.diameter});
}

void StoreHole(Archive& ar, const FORMDATA_HOLE& hole)
{
    platform::RequireFiniteToStore({hole.diameter});
    ar.Write(&hole, sizeof hole);
}

// The bleed comes before the hole here but last in a Free record, so the two layouts cannot share
// more than their shape and size.
void StoreFixed(Archive& ar, const FORMDATA_FIXED& r)
{
    StoreShapeAndSize(ar, r);
    ar.WriteInt(r.reserved);
    ar.WriteDword(r.bleed);
    StoreHole(ar, r.hole);
    WritePositions(ar, r.horzPos);
    WritePositions(ar, r.vertPos);
    WriteRawDecos(ar, r.decos);
    // Closing value that LoadFixed reads and discards. It is the final 4 in kMinFixedBytes, and
    // without it each following record would start four bytes early.
    ar.WriteInt(0);
}

FORMDATA_FIXED LoadFixed(Archive& ar)
{
    FORMDATA_FIXED r;
    LoadShapeAndSize(ar, r);
    r.reserved = ar.ReadInt();
    r.bleed = ar.ReadDword();
    // The threshold is in hundredths of the unit: a stored 9 (0.09) becomes 0, while 10 (0.10)
    // stays. The value is changed on loading only, so storing such a form again writes 0.
    if (r.bleed < kMinFixedBleed)
        r.bleed = 0;
    LoadHole(ar, r.hole);
    r.horzPos = ReadPositions(ar);
    r.vertPos = ReadPositions(ar);
    r.decos = ReadRawDecos(ar);
    ar.ReadInt();
    return r;
}

void StoreFree(Archive& ar, const FORMDATA_FREE& r)
{
    StoreShapeAndSize(ar, r);
    ar.WriteDouble(r.x);
    ar.WriteDouble(r.y);
    StoreHole(ar, r.hole);
    WriteRawDecos(ar, r.decos);
    ar.WriteDword(r.bleed);
}

// Unlike LoadFixed this keeps small bleeds as they are, and there is no closing value to skip.
FORMDATA_FREE LoadFree(Archive& ar)
{
    FORMDATA_FREE r;
    LoadShapeAndSize(ar, r);
    r.x = ar.ReadDouble();
    r.y = ar.ReadDouble();
    LoadHole(ar, r.hole);
    r.decos = ReadRawDecos(ar);
    r.bleed = ar.ReadDword();
    return r;
}

// A plain sheet's own decoration record: kind, the four coordinates, then an int32 0.
void StoreSheetDeco(Archive& ar, const FORMDATA_DECO& d)
{
    // Written field by field, 40 bytes in total, unlike the raw decoration records inside labels.
    // The two forms are not interchangeable, so LoadSheetDeco is the only counterpart.
    ar.WriteInt(d.kind);
    ar.WriteDouble(d.x1);
    ar.WriteDouble(d.y1);
    ar.WriteDouble(d.x2);
    ar.WriteDouble(d.y2);
    ar.WriteInt(0);
}

FORMDATA_DECO LoadSheetDeco(Archive& ar)
{
    FORMDATA_DECO d;
    d.kind = ar.ReadInt();
    d.x1 = ar.ReadDouble();
    d.y1 = ar.ReadDouble();
    d.x2 = ar.ReadDouble();
    d.y2 = ar.ReadDouble();
    ar.ReadInt();
    return d;
}

// Bleed x factor, clamped to the bleed's range.
std::uint32_t ScaleBleed(std::uint32_t bleed, int factor)
{
    // A 32-bit bleed times 254 still fits 64 bits, so the product is exact before it is limited. A
    // bleed of 300 (3.00 mm) times 10 gives 3000, which is 30.00 tenths: the value stays in
    // hundredths of the new unit.
    const std::uint64_t scaled = std::uint64_t{bleed} * static_cast<std::uint64_t>(factor);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled, UINT32_MAX));
}

void ScaleDecos(std::vector<FORMDATA_DECO>& decos, double factor)
{
    for (FORMDATA_DECO& d : decos) {
        d.x1 *= factor;
        d.y1 *= factor;
        d.x2 *= factor;
        d.y2 *= factor;
    }
}

// Turns a decoration area inside a box of width w and height h by 90 degrees.
void RotateDeco(FORMDATA_DECO& d, int direction, double w, double h)
{
    // Each new x comes from an old y and the reverse, so the old corners have to survive the first
    // assignments.
    const FORMDATA_DECO old = d;
    // In a box 100 wide and 50 high, the corner (10, 20) moves to (30, 10) for direction 0 and to
    // (20, 90) otherwise. Corners are turned one by one and not sorted again, so x1 may end up
    // larger than x2.
    if (direction == 0) {
        d.x1 = h - old.y1;
        d.y1 = old.x1;
        d.x2 = h - old.y2;
        d.y2 = old.x2;
    } else {
        d.x1 = old.y1;
        d.y1 = w - old.x1;
        d.x2 = old.y2;
        d.y2 = w - old.x2;
    }
}

// w and h are the size of the box before the turn; passing the swapped size would misplace the
// areas.
void RotateDecos(std::vector<FORMDATA_DECO>& decos, int direction, double w, double h)
{
    for (FORMDATA_DECO& d : decos)
        RotateDeco(d, direction, w, h);
}

DRect LabelRect(double x, double y, double w, double h, std::uint32_t bleed)
{
    // A bleed of 300 widens the label by 3.0 on each side: a label at (10, 20) of 50 by 30 gives
    // the corners (7, 17) and (63, 53).
    const double b = bleed / 100.0;
    return DRect{x - b, y - b, x + w + b, y + h + b};
}

// Loads count records of at least minBytes each, failing before anything is allocated when the
// archive cannot hold them.
template <typename Record, typename Loader>
void LoadRecords(Archive& ar, std::size_t count, std::size_t minBytes, std::vector<Record>& records,
                 Loader load)
{
    ar.CheckRemaining(count, minBytes);
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(load(ar));
}

// Scales what fixed and free label records share: size, decorations, hole and bleed.
template <typename Record> void ScaleLabelRecord(Record& r, int factor)
{
    // Positions are left to the caller, because Fixed records hold lists of them and Free records
    // a single pair.
    const double f = factor;
    r.width *= f;
    r.height *= f;
    ScaleDecos(r.decos, f);
    r.hole.diameter *= f;
    r.bleed = ScaleBleed(r.bleed, factor);
}

// Widened before multiplying, since the product of two list sizes may leave the int range.
std::int64_t LabelsOf(const FORMDATA_FIXED& r)
{
    return static_cast<std::int64_t>(r.horzPos.size()) * static_cast<std::int64_t>(r.vertPos.size());
}

// The longest sheet a paper form may have: a hundred metres of roll paper, in tenths of a millimetre.
constexpr double kMaxSheetTenths = 1.0e6;

// Tenths of a millimetre per unit of the form; a unit the conversion leaves alone counts as tenths.
double TenthsPerUnit(std::int32_t unit)
{
    if (unit == FORMUNIT_MM)
        return 10.0;
    if (unit == FORMUNIT_INCH)
        return 254.0;
    return 1.0;
}

bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Decoration corners within the box of width w and height h grown by its larger side on every side.
bool DecosWithin(const std::vector<FORMDATA_DECO>& decos, double w, double h)
{
    // A label 50 wide and 20 high has a reach of 50, so x may run from -50 to 100 and y from -50
    // to 70. Each corner is tested alone, which accepts areas whose corners are in reverse order.
    const double reach = std::max(w, h);
    const auto within = [&](double v, double side) { return v >= -reach && v <= side + reach; };
    return std::all_of(decos.begin(), decos.end(), [&](const FORMDATA_DECO& d) {
        return Finite({d.x1, d.y1, d.x2, d.y2}) && within(d.x1, w) && within(d.x2, w) && within(d.y1, h) &&
               within(d.y2, h);
    });
}

// A label of a record: a size above 0 and no larger than the sheet, a bleed and a hole within reach,
// its decorations within reach of it.
template <typename Record> bool PossibleLabel(const Record& r, double sheetW, double sheetH)
{
    // The bleed is divided by 100 to compare it in the length unit, and the hole is compared by
    // magnitude, so a negative diameter passes within the same limit.
    const double reach = std::max(sheetW, sheetH);
    return Finite({r.width, r.height, r.hole.diameter}) && r.width > 0.0 && r.height > 0.0 &&
           r.width <= sheetW && r.height <= sheetH && r.bleed / 100.0 <= reach &&
           std::fabs(r.hole.diameter) <= reach && DecosWithin(r.decos, r.width, r.height);
}

// A label at (x, y) of the size meets the sheet.
bool OnTheSheet(double x, double y, double w, double h, double sheetW, double sheetH)
{
    // Overlap is enough; the label may hang over an edge. Merely touching does not count: on a
    // sheet 2100 wide, a label 50 wide is refused at x = 2100 and at x = -50 but accepted at x =
    // -49. The bleed plays no part.
    return std::isfinite(x) && std::isfinite(y) && x < sheetW && x + w > 0.0 && y < sheetH && y + h > 0.0;
}

} // namespace

CFormData::CFormData() : m_strGroupName(kStandardGroup), m_strProductName("A4") {}

// This does not restore the constructor's A4 sheet: the unit becomes millimetres, as FORMUNIT_MM
// is 0, and the zero size fails IsPossiblePaper until a sheet size is filled in.
void CFormData::Reset()
{
    ClearLayouts();
    m_strGroupName.clear();
    m_strCompanyName.clear();
    m_strProductName.clear();
    m_strSheetUse.clear();
    m_strSheetSurfaces.clear();
    m_strMediaE.clear();
    m_strMediaC.clear();
    m_nUnit = 0;
    m_nLayoutKind = 0;
    m_nPaperCode = 0;
    m_nReserved = 0;
    m_dSheetWidth = 0.0;
    m_dSheetHeight = 0.0;
    m_dOffsetX = 0.0;
    m_dOffsetY = 0.0;
    m_nBanner = 0;
}

void CFormData::ClearLayouts()
{
    m_fixed.clear();
    m_free.clear();
    m_sheetDecos.clear();
}

void CFormData::Copy(const CFormData& source)
{
    // Without this test a self-copy would lose its data, because Reset would empty the source
    // before it is read.
    if (&source == this)
        return;
    Reset();
    m_strGroupName = source.m_strGroupName;
    m_strCompanyName = source.m_strCompanyName;
    m_strProductName = source.m_strProductName;
    m_strSheetUse = source.m_strSheetUse;
    m_strSheetSurfaces = source.m_strSheetSurfaces;
    m_nUnit = source.m_nUnit;
    m_nLayoutKind = source.m_nLayoutKind;
    m_nPaperCode = source.m_nPaperCode;
    m_nReserved = source.m_nReserved;
    m_dSheetWidth = source.m_dSheetWidth;
    m_dSheetHeight = source.m_dSheetHeight;
    m_dOffsetX = source.m_dOffsetX;
    m_dOffsetY = source.m_dOffsetY;
    m_nBanner = source.m_nBanner;
    m_strMediaE = source.m_strMediaE;
    m_strMediaC = source.m_strMediaC;
    // Only the list named by the kind is copied. Reset has emptied the others, so the rule that
    // they stay empty holds for the copy too.
    if (source.IsFixed())
        m_fixed = source.m_fixed;
    else if (source.IsFree())
        m_free = source.m_free;
    else
        m_sheetDecos = source.m_sheetDecos;
}

// Counts records, not labels: one Fixed record with 3 columns and 4 rows counts as 1 here and as
// 12 in GetLabelCount. Store writes this number ahead of the records.
int CFormData::GetLayoutCount() const
{
    if (IsFixed())
        return static_cast<int>(m_fixed.size());
    if (IsFree())
        return static_cast<int>(m_free.size());
    return static_cast<int>(m_sheetDecos.size());
}

void CFormData::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    // Read into a scratch form so that a damaged record leaves this one untouched.
    CFormData loaded;
    // Both the reading and the final paper check happen in this call, so an exception leaves
    // before the assignment below.
    loaded.Load(ar);
    *this = std::move(loaded);
}

// The kind and the record count precede the records because Load needs both to choose a reader and
// know how often to call it. A form must satisfy IsPossiblePaper to be loaded again.
void CFormData::Store(Archive& ar) const
{
    ar.WriteWord(kVersion);
    ar.WriteString(m_strGroupName);
    ar.WriteString(m_strCompanyName);
    ar.WriteString(m_strProductName);
    ar.WriteString(m_strSheetUse);
    ar.WriteString(m_strSheetSurfaces);
    ar.WriteInt(m_nUnit);
    ar.WriteInt(m_nLayoutKind);
    ar.WriteInt(m_nPaperCode);
    ar.WriteInt(m_nReserved);
    ar.WriteDouble(m_dSheetWidth);
    ar.WriteDouble(m_dSheetHeight);
    ar.WriteDouble(m_dOffsetX);
    ar.WriteDouble(m_dOffsetY);
    ar.WriteInt(m_nBanner);
    ar.WriteString(m_strMediaE);
    ar.WriteString(m_strMediaC);
    ar.WriteInt(GetLayoutCount());
    if (IsFixed()) {
        for (const FORMDATA_FIXED& r : m_fixed)
            StoreFixed(ar, r);
    } else if (IsFree()) {
        for (const FORMDATA_FREE& r : m_free)
            StoreFree(ar, r);
    } else {
        for (const FORMDATA_DECO& d : m_sheetDecos)
            StoreSheetDeco(ar, d);
    }
    ar.WriteInt(0);
}

void CFormData::Load(Archive& ar)
{
    Reset();
    ar.ReadWord(); // any stored version loads as the current one
    m_wVersion = kVersion;
    m_strGroupName = ar.ReadString();
    m_strCompanyName = ar.ReadString();
    m_strProductName = ar.ReadString();
    m_strSheetUse = ar.ReadString();
    m_strSheetSurfaces = ar.ReadString();
    m_nUnit = ar.ReadInt();
    m_nLayoutKind = ar.ReadInt();
    m_nPaperCode = ar.ReadInt();
    m_nReserved = ar.ReadInt();
    m_dSheetWidth = ar.ReadDouble();
    m_dSheetHeight = ar.ReadDouble();
    m_dOffsetX = ar.ReadDouble();
    m_dOffsetY = ar.ReadDouble();
    m_nBanner = ar.ReadInt();
    m_strMediaE = ar.ReadString();
    m_strMediaC = ar.ReadString();
    const std::int32_t n = ar.ReadInt();
    // Refused before the conversion to size_t, which would turn -1 into the largest possible
    // count.
    if (n < 0)
        throw ArchiveException(ArchiveException::Cause::BadFormat, "negative paper layout record count");
    const auto count = static_cast<std::size_t>(n);
    // The kind read above selects both the list and the minimum size. For a plain sheet, a count
    // of 1000 requires at least 40000 bytes to remain.
    if (IsFixed())
        LoadRecords(ar, count, kMinFixedBytes, m_fixed, LoadFixed);
    else if (IsFree())
        LoadRecords(ar, count, kMinFreeBytes, m_free, LoadFree);
    else
        LoadRecords(ar, count, kSheetDecoBytes, m_sheetDecos, LoadSheetDeco);
    ar.ReadInt();
    // Comes last because the test needs the unit, the sheet size and the records together.
    if (!IsPossiblePaper())
        throw ArchiveException(ArchiveException::Cause::BadFormat, "a paper form no paper can hold");
}

bool CFormData::IsPossiblePaper() const
{
    // Brings the limit into the form's own unit: 100000 for millimetres, about 3937 for inches and
    // 1000000 for tenths.
    const double longest = kMaxSheetTenths / TenthsPerUnit(m_nUnit);
    // A sheet of exactly the longest size passes, and offsets may be negative as long as their
    // magnitude is within the limit.
    if (!Finite({m_dSheetWidth, m_dSheetHeight, m_dOffsetX, m_dOffsetY}) || !(m_dSheetWidth > 0.0) ||
        !(m_dSheetHeight > 0.0) || m_dSheetWidth > longest || m_dSheetHeight > longest ||
        std::fabs(m_dOffsetX) > longest || std::fabs(m_dOffsetY) > longest)
        return false;
    if (IsPlainSheet())
        return DecosWithin(m_sheetDecos, m_dSheetWidth, m_dSheetHeight);
    // For a Free form m_fixed is empty, so the loop adds nothing and the record count is used
    // instead. A grid of 100 by 100 just meets the limit; 100 by 101 exceeds it.
    std::int64_t labels = 0;
    for (const FORMDATA_FIXED& r : m_fixed)
        labels += LabelsOf(r);
    if (IsFree())
        labels = static_cast<std::int64_t>(m_free.size());
    return labels <= kMaxLabels && LabelsLieOnTheSheet();
}

bool CFormData::LabelsLieOnTheSheet() const
{
    const double w = m_dSheetWidth;
    const double h = m_dSheetHeight;
    if (IsFree()) {
        return std::all_of(m_free.begin(), m_free.end(), [&](const FORMDATA_FREE& r) {
            return PossibleLabel(r, w, h) && OnTheSheet(r.x, r.y, r.width, r.height, w, h);
        });
    }
    return std::all_of(m_fixed.begin(), m_fixed.end(), [&](const FORMDATA_FIXED& r) {
        // Has to come before the position tests, which rely on a width and height above 0.
        if (!PossibleLabel(r, w, h))
            return false;
        // Columns and rows can be tested apart because a label lies on the sheet exactly when both
        // axes overlap. With 0 for the other coordinate that axis passes by itself, so 100 columns
        // and 100 rows take 200 tests instead of 10000. An empty list passes.
        const bool columns = std::all_of(r.horzPos.begin(), r.horzPos.end(), [&](double x) {
            return OnTheSheet(x, 0.0, r.width, r.height, w, h);
        });
        return columns && std::all_of(r.vertPos.begin(), r.vertPos.end(), [&](double y) {
                   return OnTheSheet(0.0, y, r.width, r.height, w, h);
               });
    });
}

int CFormData::GetLabelCount(int* columns, int* rows) const
{
    std::int64_t labels = 1;
    std::int64_t cols = 1;
    std::int64_t maxRows = 1;
    if (IsFixed()) {
        labels = 0;
        cols = 0;
        maxRows = 0;
        // Records of 2 columns by 5 rows and 3 columns by 4 rows give 22 labels, 5 columns and 5
        // rows, so columns times rows need not equal the label count.
        for (const FORMDATA_FIXED& r : m_fixed) {
            labels += LabelsOf(r);
            cols += static_cast<std::int64_t>(r.horzPos.size());
            maxRows = std::max<std::int64_t>(maxRows, static_cast<std::int64_t>(r.vertPos.size()));
        }
    } else if (IsFree()) {
        labels = static_cast<std::int64_t>(m_free.size());
        cols = 0;
        maxRows = labels;
    }
    if (columns) {
        *columns = ClampToInt(cols);
        if (rows)
            *rows = ClampToInt(maxRows);
    }
    return ClampToInt(labels);
}

bool CFormData::GetLabelRect(int index, DRect* rect, int* shape) const
{
    // The negative test also protects the conversion to size_t in the Free branch.
    if (index < 0 || IsPlainSheet())
        return false;
    if (IsFree()) {
        if (static_cast<std::size_t>(index) >= m_free.size())
            return false;
        const FORMDATA_FREE& r = m_free[static_cast<std::size_t>(index)];
        if (rect)
            *rect = LabelRect(r.x, r.y, r.width, r.height, r.bleed);
        if (shape)
            *shape = r.shape;
        return true;
    }
    // k is the index within the current record; each record passed takes its labels off it. With 2
    // columns by 3 rows followed by 3 columns by 4 rows, index 10 becomes 4 in the second record,
    // which is column 1, row 1.
    std::int64_t k = index;
    for (const FORMDATA_FIXED& r : m_fixed) {
        const std::int64_t n = LabelsOf(r);
        // A record lacking rows or columns has n = 0 and is skipped here, which keeps the division
        // by c below from meeting zero.
        if (k >= n) {
            k -= n;
            continue;
        }
        // n > 0 here, so the record has columns.
        const auto c = static_cast<std::int64_t>(r.horzPos.size());
        // Labels are numbered across a row first and then down, in the order the positions are
        // listed rather than by coordinate.
        const double x = r.horzPos[static_cast<std::size_t>(k % c)];
        const double y = r.vertPos[static_cast<std::size_t>(k / c)];
        if (rect)
            *rect = LabelRect(x, y, r.width, r.height, r.bleed);
        if (shape)
            *shape = r.shape;
        return true;
    }
    return false;
}

// An A4 width of 210 mm becomes 2100, and 8.5 inches become 2159. The factors must agree with
// TenthsPerUnit, which sets the limits for forms not yet converted.
void CFormData::ConvertToTenthMm()
{
    int factor = 0;
    if (m_nUnit == FORMUNIT_MM)
        factor = 10;
    else if (m_nUnit == FORMUNIT_INCH)
        factor = 254;
    else
        return;
    const double f = factor;
    m_dSheetWidth *= f;
    m_dSheetHeight *= f;
    m_dOffsetX *= f;
    m_dOffsetY *= f;
    if (IsFixed()) {
        for (FORMDATA_FIXED& r : m_fixed) {
            ScaleLabelRecord(r, factor);
            for (double& x : r.horzPos)
                x *= f;
            for (double& y : r.vertPos)
                y *= f;
        }
    } else if (IsFree()) {
        for (FORMDATA_FREE& r : m_free) {
            ScaleLabelRecord(r, factor);
            r.x *= f;
            r.y *= f;
        }
    } else {
        // Any other kind already counts as a plain sheet; here it is also given the plain value,
        // so its list stays the right one.
        m_nLayoutKind = FORMLAYOUT_PLAIN;
        ScaleDecos(m_sheetDecos, f);
    }
    // Marks the lengths as converted, so a second call returns early instead of scaling them
    // again.
    m_nUnit = FORMUNIT_TENTH_MM;
}

void CFormData::Rotate(int direction)
{
    // The old size is saved before the swap because mirrored positions are measured from the far
    // edge of the sheet as it was.
    const double sheetW = m_dSheetWidth;
    const double sheetH = m_dSheetHeight;
    std::swap(m_dSheetWidth, m_dSheetHeight);
    if (IsFixed()) {
        for (FORMDATA_FIXED& r : m_fixed) {
            const double w = r.width;
            const double h = r.height;
            std::vector<double> cols;
            std::vector<double> rows;
            // Rows become columns and columns become rows. For direction 0 the rows are mirrored:
            // on a sheet 2970 high, a label 500 high at y = 100 gets x = 2370. List order is kept,
            // so label numbers change: with 2 columns and 3 rows, label 1 becomes label 3.
            if (direction == 0) {
                cols.reserve(r.vertPos.size());
                for (double y : r.vertPos)
                    cols.push_back(sheetH - (y + h));
                rows = r.horzPos;
            } else {
                cols = r.vertPos;
                rows.reserve(r.horzPos.size());
                for (double x : r.horzPos)
                    rows.push_back(sheetW - (x + w));
            }
            // Replaced only once both new lists exist, since each is built from the other's old
            // positions.
            r.horzPos = std::move(cols);
            r.vertPos = std::move(rows);
            RotateDecos(r.decos, direction, w, h);
            std::swap(r.width, r.height);
        }
    } else if (IsFree()) {
        for (FORMDATA_FREE& r : m_free) {
            const double x = r.x;
            const double y = r.y;
            const double w = r.width;
            const double h = r.height;
            // The same formulas as for Fixed records, applied to a single corner. Records keep
            // their places in the list, so a Free label keeps its index through a turn.
            if (direction == 0) {
                r.x = sheetH - (y + h);
                r.y = x;
            } else {
                r.x = y;
                r.y = sheetW - (x + w);
            }
            std::swap(r.width, r.height);
            RotateDecos(r.decos, direction, w, h);
        }
    } else {
        RotateDecos(m_sheetDecos, direction, sheetW, sheetH);
    }
}

void CFormData::SetPreviewMapping(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                                  const double* offset, bool turned) const
{
    int ex = TruncToInt(m_dSheetWidth);
    int ey = TruncToInt(m_dSheetHeight);
    // Only the shape of the view is turned; the form's own data is not changed.
    if (turned)
        std::swap(ex, ey);
    dc.SetMapMode(MM_ISOTROPIC);
    // In MM_ISOTROPIC the window extent must be set before the viewport extent, because GDI then
    // shrinks the viewport to keep both axes at one scale. That is what fits the whole sheet into
    // the rectangle.
    dc.SetWindowExt(ex, ey);
    dc.SetWindowOrg(0, 0);
    // In 64 bits: the sums and differences of device coordinates may leave the int range.
    const auto l = std::int64_t{left};
    const auto t = std::int64_t{top};
    const auto r = std::int64_t{right};
    const auto b = std::int64_t{bottom};
    dc.SetViewportExt(ClampToInt(r - l), ClampToInt(b - t));
    // Places logical (0, 0) at the middle of the rectangle: left 100 and right 300 give 200.
    dc.SetViewportOrg(ClampToInt((l + r) / 2), ClampToInt((t + b) / 2));
    // Replaces the origin set above. Moving the window origin to minus the offset moves the
    // content by plus the offset: with (50, 20), logical (0, 0) appears 50 units along x and 20
    // along y from the centre.
    if (offset)
        dc.SetWindowOrg(TruncToInt(-offset[0]), TruncToInt(-offset[1]));
}
