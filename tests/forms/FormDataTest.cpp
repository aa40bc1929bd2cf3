/*
 * Checks a label form by what can be seen from outside: the bytes it stores and loads, its label
 * numbering and rectangles, unit conversion, quarter turns, copying, reset and the preview
 * mapping. Small builders make forms in memory, and a separate byte writer spells out the archive
 * layout by hand, so a change that alters storing and loading alike still shows. Store and Load
 * wrap the one Serialize method, whose direction comes from how the Archive was built. Tests of
 * failed loads look at the target afterwards, since it must keep what it held.
 */
#include "forms/FormData.h"

#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "support/LabelForms.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::Archive;
using platform::ArchiveException;

// Little-endian bytes written by hand, to compare the archive form against.
class Bytes
{
public:
    // These writers copy the value's own memory, so the result is little-endian only on a
    // little-endian host. Returning the object lets an expected record be read from left to right
    // in field order.
    Bytes& word(std::uint16_t v) { return raw(&v, 2); }
    Bytes& i32(std::int32_t v) { return raw(&v, 4); }
    Bytes& u32(std::uint32_t v) { return raw(&v, 4); }
    Bytes& f64(double v) { return raw(&v, 8); }
    // Short archive strings: a length byte and the bytes.
    Bytes& str(const std::string& s)
    {
        // One byte holds the length, which is enough for the short strings used here; 256
        // characters would wrap it to 0.
        data.push_back(static_cast<char>(s.size()));
        data += s;
        return *this;
    }
    Bytes& count16(std::uint16_t n) { return word(n); }
    Bytes& hole(double diameter, std::uint8_t fill = 0)
    {
        f64(diameter);
        data.append(56, static_cast<char>(fill));
        return *this;
    }
    Bytes& deco(std::int32_t kind, double x1, double y1, double x2, double y2)
    {
        // The zero word stands for the padding after kind, so a decoration inside a label record
        // takes 4 + 4 + 32 = 40 bytes.
        return i32(kind).u32(0).f64(x1).f64(y1).f64(x2).f64(y2);
    }
    Bytes& raw(const void* p, std::size_t n)
    {
        data.append(static_cast<const char*>(p), n);
        return *this;
    }
    QByteArray bytes() const { return QByteArray(data.data(), static_cast<qsizetype>(data.size())); }

    std::string data;
};

// The form header up to the record count, as a form with these values stores it.
Bytes Header(std::int32_t kind, std::uint16_t version = 0x0100)
{
    // These values must stay equal to those in HeaderForm, or the byte comparisons fail. The
    // header comes to 2 + 10 + 16 + 32 + 4 + 8 = 72 bytes, with the record count right behind it.
    Bytes b;
    b.word(version).str("G").str("C").str("P").str("U").str("S");
    b.i32(0).i32(kind).i32(2).i32(7);
    b.f64(210).f64(297).f64(1.5).f64(2.5);
    b.i32(1).str("E01").str("C02");
    return b;
}

CFormData HeaderForm(std::int32_t kind)
{
    CFormData f;
    f.m_strGroupName = "G";
    f.m_strCompanyName = "C";
    f.m_strProductName = "P";
    f.m_strSheetUse = "U";
    f.m_strSheetSurfaces = "S";
    f.m_nUnit = 0;
    f.m_nLayoutKind = kind;
    f.m_nPaperCode = 2;
    f.m_nReserved = 7;
    f.m_dSheetWidth = 210;
    f.m_dSheetHeight = 297;
    f.m_dOffsetX = 1.5;
    f.m_dOffsetY = 2.5;
    f.m_nBanner = 1;
    f.m_strMediaE = "E01";
    f.m_strMediaC = "C02";
    return f;
}

QByteArray Store(const CFormData& form)
{
    Archive ar;
    // Serialize works in both directions and so is not const. Some tests pass const objects, so
    // the storing path must not write to the form.
    const_cast<CFormData&>(form).Serialize(ar);
    return ar.bytes();
}

CFormData Load(const QByteArray& bytes)
{
    Archive ar(bytes);
    CFormData form;
    form.Serialize(ar);
    // Leftover bytes mean that a field or a trailer was not read, which the loaded values alone
    // might not show.
    EXPECT_EQ(ar.remaining(), 0u);
    return form;
}

using sheetforms::Block;

FORMDATA_FREE Label(double x, double y, double w, double h, std::int32_t shape = 1)
{
    FORMDATA_FREE r;
    r.shape = shape;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    return r;
}

FORMDATA_DECO Deco(std::int32_t kind, double x1, double y1, double x2, double y2)
{
    FORMDATA_DECO d;
    d.kind = kind;
    d.x1 = x1;
    d.y1 = y1;
    d.x2 = x2;
    d.y2 = y2;
    return d;
}

CFormData TwoGrids()
{
    // Two records of 2 columns by 3 rows. The second lies 100 further right and has another shape,
    // so a result taken from the wrong record is noticed. The other fields keep a new form's
    // values.
    CFormData f;
    f.m_nLayoutKind = FORMLAYOUT_FIXED;
    f.m_fixed.push_back(Block({10, 50}, {20, 60, 100}, 30, 35));
    f.m_fixed.push_back(Block({110, 150}, {20, 60, 100}, 30, 35));
    f.m_fixed[1].shape = 7;
    return f;
}

void ExpectRect(const DRect& r, double l, double t, double rt, double b)
{
    EXPECT_DOUBLE_EQ(r.left, l);
    EXPECT_DOUBLE_EQ(r.top, t);
    EXPECT_DOUBLE_EQ(r.right, rt);
    EXPECT_DOUBLE_EQ(r.bottom, b);
}

TEST(FormDataArchiveTest, NewFormLoadsAsPlainA4AndAnyStoredVersionBecomes256)
{
    const CFormData fresh;
    const QByteArray stored = Store(fresh);
    for (std::uint16_t version : {std::uint16_t{0x0100}, std::uint16_t{0x0000}, std::uint16_t{0x0302}}) {
        QByteArray bytes = stored;
        // The version is the first word, low byte first: 0x0302 becomes the bytes 02 03.
        bytes[0] = static_cast<char>(version & 0xFF);
        bytes[1] = static_cast<char>(version >> 8);
        CFormData loaded = Load(bytes);
        EXPECT_EQ(loaded.m_wVersion, 256);
        EXPECT_EQ(loaded.m_strGroupName, kStandardGroup);
        EXPECT_EQ(loaded.m_strProductName, "A4");
        EXPECT_EQ(loaded.m_nUnit, FORMUNIT_TENTH_MM);
        EXPECT_EQ(loaded.m_nPaperCode, 2);
        EXPECT_EQ(loaded.m_nLayoutKind, FORMLAYOUT_PLAIN);
        EXPECT_EQ(loaded.m_dSheetWidth, 2100.0);
        EXPECT_EQ(loaded.m_dSheetHeight, 2970.0);
        EXPECT_EQ(loaded.GetLayoutCount(), 0);
    }
}

TEST(FormDataArchiveTest, FixedFormStoresExactBytes)
{
    CFormData form = HeaderForm(FORMLAYOUT_FIXED);
    FORMDATA_FIXED r = Block({10, 50}, {20}, 30, 35);
    r.shape = 4;
    r.reserved = 9;
    r.bleed = 50;
    r.hole.diameter = 15;
    r.hole.reserved[55] = 0xEE; // the hole block is kept as it is
    FORMDATA_DECO d = Deco(4, 1, 2, 3, 4);
    d.pad0[0] = 0x77; // never stored
    r.decos.push_back(d);
    form.m_fixed.push_back(r);

    Bytes expected = Header(FORMLAYOUT_FIXED);
    // A 32-bit record count comes first. Inside the record the lists of columns, rows and
    // decorations each have a 16-bit count ahead of them, and the hole takes 64 bytes: the
    // diameter and 56 reserved bytes.
    expected.i32(1);
    expected.i32(4).f64(30).f64(35).i32(9).u32(50);
    expected.f64(15).raw(std::string(55, '\0').data(), 55).raw("\xEE", 1);
    expected.count16(2).f64(10).f64(50).count16(1).f64(20);
    expected.count16(1).deco(4, 1, 2, 3, 4);
    expected.i32(0); // record trailer
    expected.i32(0); // form trailer
    const QByteArray stored = Store(form);
    EXPECT_EQ(stored, expected.bytes());

    const CFormData loaded = Load(stored);
    ASSERT_EQ(loaded.m_fixed.size(), 1u);
    const FORMDATA_FIXED& lr = loaded.m_fixed[0];
    EXPECT_EQ(lr.reserved, 9);
    EXPECT_EQ(lr.bleed, 50u);
    EXPECT_EQ(lr.hole.diameter, 15.0);
    EXPECT_EQ(lr.hole.reserved[55], 0xEE);
    ASSERT_EQ(lr.decos.size(), 1u);
    EXPECT_EQ(lr.decos[0].y2, 4.0);
    EXPECT_EQ(loaded.m_strMediaC, "C02");
    EXPECT_EQ(loaded.m_dOffsetY, 2.5);
    // Storing again catches a field that was lost on loading even where no check above names it.
    EXPECT_EQ(Store(loaded), stored);
}

TEST(FormDataArchiveTest, FreeAndPlainFormsStoreExactBytes)
{
    // A free record puts its size ahead of its position and its bleed last, after the decorations.
    // Unlike a fixed record it has no trailer of its own, so the zero that follows belongs to the
    // form.
    CFormData free = HeaderForm(FORMLAYOUT_FREE);
    FORMDATA_FREE r = Label(5, 6, 70, 80, 7);
    r.bleed = 3;
    r.hole.diameter = 2;
    r.decos.push_back(Deco(1, 0, 0, 10, 10));
    free.m_free.push_back(r);
    Bytes expectedFree = Header(FORMLAYOUT_FREE);
    expectedFree.i32(1).i32(7).f64(70).f64(80).f64(5).f64(6).hole(2);
    expectedFree.count16(1).deco(1, 0, 0, 10, 10).u32(3);
    expectedFree.i32(0);
    EXPECT_EQ(Store(free), expectedFree.bytes());
    EXPECT_EQ(Store(Load(expectedFree.bytes())), expectedFree.bytes());

    // A plain sheet's own decoration record: kind, four doubles, then an int32 0.
    CFormData plain = HeaderForm(9);
    // Kind 9 is handled as a plain sheet, yet the number itself must survive a load. Turning it
    // into FORMLAYOUT_PLAIN is left to ConvertToTenthMm.
    plain.m_sheetDecos.push_back(Deco(6, 1, 2, 3, 4));
    Bytes expectedPlain = Header(9);
    expectedPlain.i32(1).i32(6).f64(1).f64(2).f64(3).f64(4).i32(0);
    expectedPlain.i32(0);
    EXPECT_EQ(Store(plain), expectedPlain.bytes());
    const CFormData loadedPlain = Load(expectedPlain.bytes());
    EXPECT_EQ(loadedPlain.m_nLayoutKind, 9);
    ASSERT_EQ(loadedPlain.m_sheetDecos.size(), 1u);
    EXPECT_EQ(loadedPlain.m_sheetDecos[0].kind, 6);
}

TEST(FormDataArchiveTest, SmallFixedBleedLoadsAsNoneButFreeBleedIsKept)
{
    struct Case
    {
        std::int32_t kind;
        std::uint32_t stored;
        std::uint32_t loaded;
    };
    // For fixed records 9 and 10 lie on either side of the limit: below 10 the bleed loads as 0.
    // Bleed counts hundredths of a unit, so 10 is a tenth of a unit on each side.
    const Case cases[] = {{FORMLAYOUT_FIXED, 9, 0},
                          {FORMLAYOUT_FIXED, 10, 10},
                          {FORMLAYOUT_FIXED, 1, 0},
                          {FORMLAYOUT_FREE, 9, 9},
                          {FORMLAYOUT_FREE, 1, 1}};
    for (const Case& c : cases) {
        CFormData form;
        form.m_nLayoutKind = c.kind;
        if (c.kind == FORMLAYOUT_FIXED) {
            form.m_fixed.push_back(Block({0}, {0}, 10, 10));
            form.m_fixed[0].bleed = c.stored;
        } else {
            form.m_free.push_back(Label(0, 0, 10, 10));
            form.m_free[0].bleed = c.stored;
        }
        const CFormData loaded = Load(Store(form));
        const std::uint32_t bleed =
            c.kind == FORMLAYOUT_FIXED ? loaded.m_fixed[0].bleed : loaded.m_free[0].bleed;
        EXPECT_EQ(bleed, c.loaded) << "kind " << c.kind << " stored " << c.stored;
    }
}

TEST(FormDataArchiveTest, DamagedRecordsThrowAndLeaveTheFormAlone)
{
    CFormData form = HeaderForm(FORMLAYOUT_FIXED);
    form.m_fixed.push_back(Block({1, 2, 3}, {4, 5}, 6, 7));
    form.m_fixed[0].decos.push_back(Deco(1, 1, 1, 2, 2));
    const QByteArray whole = Store(form);

    // Every truncation runs into the archive's end-of-file error.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        // The target holds two records while the bytes describe one, so a partial load that
        // reached it would change the size.
        CFormData target = TwoGrids();
        Archive ar(whole.left(n));
        EXPECT_THROW(target.Serialize(ar), ArchiveException) << "length " << n;
        EXPECT_EQ(target.m_fixed.size(), 2u);
        EXPECT_EQ(target.m_strProductName, "A4");
    }

    // Absurd record counts fail before anything is allocated.
    const qsizetype countAt = Header(FORMLAYOUT_FIXED).bytes().size();
    // A count of 2 looks reasonable, but one record follows. After it just the 4-byte form trailer
    // is left, so reading the second record runs out of bytes.
    for (std::int32_t n : {-1, INT_MIN, INT_MAX, 2}) {
        QByteArray bytes = whole;
        std::memcpy(bytes.data() + countAt, &n, 4);
        CFormData target;
        Archive ar(bytes);
        EXPECT_THROW(target.Serialize(ar), ArchiveException) << "count " << n;
        EXPECT_EQ(target.GetLayoutCount(), 0);
    }
}

TEST(FormDataLabelTest, TwoGridsOfTwoByThreeGiveTwelveLabelsRowByRow)
{
    const CFormData form = TwoGrids();
    int columns = -1;
    int rows = -1;
    EXPECT_EQ(form.GetLabelCount(&columns, &rows), 12);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 3);

    const double xs[] = {10, 50, 110, 150};
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        DRect r;
        int shape = -1;
        ASSERT_TRUE(form.GetLabelRect(k, &r, &shape));
        // Labels are numbered record by record, then row by row, then left to right. For k = 9
        // this gives record 1, row 1, column 1: left 150, top 60, right 180, bottom 95.
        const int record = k / 6;
        const int row = (k % 6) / 2;
        const int col = k % 2;
        ExpectRect(r, xs[record * 2 + col], 20 + 40 * row, xs[record * 2 + col] + 30, 20 + 40 * row + 35);
        EXPECT_EQ(shape, record == 0 ? 1 : 7);
    }
    // An index outside 0 to 11 returns false and must leave both outputs as they were.
    DRect untouched{1, 2, 3, 4};
    int shape = 99;
    EXPECT_FALSE(form.GetLabelRect(12, &untouched, &shape));
    EXPECT_FALSE(form.GetLabelRect(-1, &untouched, &shape));
    ExpectRect(untouched, 1, 2, 3, 4);
    EXPECT_EQ(shape, 99);
}

TEST(FormDataLabelTest, CountMatchesTheRectanglesForUnevenAndEmptyGrids)
{
    CFormData form;
    form.m_nLayoutKind = FORMLAYOUT_FIXED;
    form.m_fixed.push_back(Block({}, {0, 10, 20}, 5, 5));      // no columns: no labels
    form.m_fixed.push_back(Block({0, 10}, {0, 10, 20}, 5, 5)); // 6 labels
    form.m_fixed.push_back(Block({100, 110, 120}, {0}, 5, 5)); // 3 labels
    form.m_fixed.push_back(Block({200}, {}, 5, 5));            // no rows: no labels
    int columns = 0;
    int rows = 0;
    // Columns are added over the blocks, 0 + 2 + 3 + 1 = 6, while rows give the largest number in
    // one block, 3. Labels are counted block by block, 0 + 6 + 3 + 0 = 9, so multiplying the two
    // outputs does not give the count.
    const int count = form.GetLabelCount(&columns, &rows);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(columns, 6);
    EXPECT_EQ(rows, 3);
    DRect r;
    for (int k = 0; k < count; ++k)
        EXPECT_TRUE(form.GetLabelRect(k, &r)) << k;
    EXPECT_FALSE(form.GetLabelRect(count, &r));
    // Index 6 is the first label of the third block, because the block without columns uses up no
    // index and the second takes 0 to 5.
    ASSERT_TRUE(form.GetLabelRect(6, &r));
    EXPECT_EQ(r.left, 100.0);

    // Only the first output pointer decides whether the outputs are written; a missing second one is safe.
    EXPECT_EQ(form.GetLabelCount(&columns), 9);
    rows = -5;
    EXPECT_EQ(form.GetLabelCount(nullptr, &rows), 9);
    EXPECT_EQ(rows, -5);
}

TEST(FormDataLabelTest, FreeAndPlainForms)
{
    CFormData free;
    free.m_nLayoutKind = FORMLAYOUT_FREE;
    for (int i = 0; i < 5; ++i)
        free.m_free.push_back(Label(10.0 * i, 5, 8, 9, i));
    int columns = -1;
    int rows = -1;
    EXPECT_EQ(free.GetLabelCount(&columns, &rows), 5);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(rows, 5);
    DRect r;
    int shape = -1;
    ASSERT_TRUE(free.GetLabelRect(3, &r, &shape));
    // Label 3 starts at 10 * 3 = 30, so its right edge is 30 + 8 = 38 and its bottom 5 + 9 = 14.
    ExpectRect(r, 30, 5, 38, 14);
    EXPECT_EQ(shape, 3);
    EXPECT_FALSE(free.GetLabelRect(5, &r));

    // A plain sheet counts as one label but has no label rectangle, not even for index 0. Code
    // that loops up to GetLabelCount must therefore handle a false return from GetLabelRect.
    for (std::int32_t kind : {0, 3, -1}) {
        CFormData plain;
        plain.m_nLayoutKind = kind;
        EXPECT_EQ(plain.GetLabelCount(&columns, &rows), 1);
        EXPECT_EQ(columns, 1);
        EXPECT_EQ(rows, 1);
        for (int k : {-1, 0, 1})
            EXPECT_FALSE(plain.GetLabelRect(k, &r));
    }
}

TEST(FormDataLabelTest, BleedGrowsEveryLabelOnAllSides)
{
    CFormData fixed;
    fixed.m_nLayoutKind = FORMLAYOUT_FIXED;
    fixed.m_fixed.push_back(Block({100}, {200}, 300, 400));
    // In hundredths of a unit, 50 moves each edge out by 0.5: left is 100 - 0.5 and right 100 +
    // 300 + 0.5.
    fixed.m_fixed[0].bleed = 50;
    DRect r;
    ASSERT_TRUE(fixed.GetLabelRect(0, &r));
    ExpectRect(r, 99.5, 199.5, 400.5, 600.5);

    CFormData free;
    free.m_nLayoutKind = FORMLAYOUT_FREE;
    free.m_free.push_back(Label(100, 200, 300, 400));
    free.m_free[0].bleed = 250;
    ASSERT_TRUE(free.GetLabelRect(0, &r));
    ExpectRect(r, 97.5, 197.5, 402.5, 602.5);
}

TEST(FormDataConvertTest, MillimetreAndInchFormsBecomeTenthsOnce)
{
    struct Case
    {
        std::int32_t unit;
        double factor;
    };
    for (const Case c : {Case{FORMUNIT_MM, 10}, Case{FORMUNIT_INCH, 254}}) {
        SCOPED_TRACE(c.unit);
        CFormData form = TwoGrids();
        form.m_nUnit = c.unit;
        form.m_dSheetWidth = 210;
        form.m_dSheetHeight = 297;
        form.m_dOffsetX = 1;
        form.m_dOffsetY = 2;
        form.m_fixed[0].bleed = 50;
        form.m_fixed[0].hole.diameter = 1.5;
        form.m_fixed[0].decos.push_back(Deco(4, 1, 2, 3, 4));
        form.ConvertToTenthMm();
        // The first pass checks the conversion and converts again, and the second repeats the
        // checks. By then the unit is FORMUNIT_TENTH_MM, so nothing is left to scale.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(form.m_nUnit, FORMUNIT_TENTH_MM);
            EXPECT_DOUBLE_EQ(form.m_dSheetWidth, 210 * c.factor);
            EXPECT_DOUBLE_EQ(form.m_dSheetHeight, 297 * c.factor);
            EXPECT_DOUBLE_EQ(form.m_dOffsetY, 2 * c.factor);
            const FORMDATA_FIXED& r = form.m_fixed[0];
            EXPECT_DOUBLE_EQ(r.horzPos[0], 10 * c.factor);
            EXPECT_DOUBLE_EQ(r.vertPos[2], 100 * c.factor);
            EXPECT_DOUBLE_EQ(r.width, 30 * c.factor);
            EXPECT_EQ(r.bleed, static_cast<std::uint32_t>(50 * c.factor));
            EXPECT_DOUBLE_EQ(r.hole.diameter, 1.5 * c.factor);
            EXPECT_DOUBLE_EQ(r.decos[0].x2, 3 * c.factor);
            form.ConvertToTenthMm(); // a second call changes nothing
        }
    }
}

TEST(FormDataConvertTest, FreeBleedClampsAndPlainKindBecomesZero)
{
    CFormData free;
    free.m_nUnit = FORMUNIT_INCH;
    free.m_nLayoutKind = FORMLAYOUT_FREE;
    free.m_free.push_back(Label(1, 2, 3, 4));
    // 4000000000 * 254 does not fit in 32 bits, so the result must stop at the largest value,
    // 4294967295, and not wrap round.
    free.m_free[0].bleed = 4000000000u;
    free.m_free[0].decos.push_back(Deco(0, 1, 1, 1, 1));
    free.ConvertToTenthMm();
    EXPECT_EQ(free.m_free[0].bleed, UINT32_MAX);
    EXPECT_DOUBLE_EQ(free.m_free[0].y, 508);
    EXPECT_DOUBLE_EQ(free.m_free[0].decos[0].y1, 254);

    CFormData plain;
    plain.m_nUnit = FORMUNIT_MM;
    plain.m_nLayoutKind = 7;
    plain.m_sheetDecos.push_back(Deco(1, 1, 2, 3, 4));
    plain.ConvertToTenthMm();
    EXPECT_EQ(plain.m_nLayoutKind, FORMLAYOUT_PLAIN);
    EXPECT_DOUBLE_EQ(plain.m_sheetDecos[0].y2, 40);

    CFormData other;
    // A unit without a known factor leaves both the unit and the lengths as they are.
    other.m_nUnit = 5;
    other.m_dSheetWidth = 3;
    other.ConvertToTenthMm();
    EXPECT_EQ(other.m_nUnit, 5);
    EXPECT_EQ(other.m_dSheetWidth, 3);
}

CFormData RotationSample(std::int32_t kind)
{
    // Width and height differ on the sheet and on the labels, so swapped axes show. The
    // coordinates are whole numbers or halves, which doubles hold exactly.
    CFormData form;
    form.m_dSheetWidth = 2100;
    form.m_dSheetHeight = 2970;
    form.m_nLayoutKind = kind;
    if (kind == FORMLAYOUT_FIXED) {
        form.m_fixed.push_back(Block({100, 500, 900}, {200, 1000}, 300, 700));
        form.m_fixed[0].decos.push_back(Deco(1, 10, 20, 50, 80));
        form.m_fixed.push_back(Block({1500}, {2000, 2500}, 400, 300));
    } else if (kind == FORMLAYOUT_FREE) {
        form.m_free.push_back(Label(100, 200, 300, 400));
        form.m_free.push_back(Label(1234.5, 17, 60, 90, 0));
        form.m_free[1].decos.push_back(Deco(4, 5, 6, 7, 8));
    } else {
        form.m_sheetDecos.push_back(Deco(2, 100, 200, 300, 400));
    }
    return form;
}

TEST(FormDataRotateTest, ClockwiseThenCounterClockwiseIsTheIdentity)
{
    for (std::int32_t kind : {FORMLAYOUT_FIXED, FORMLAYOUT_FREE, FORMLAYOUT_PLAIN}) {
        for (int first : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " first " << first);
            const CFormData start = RotationSample(kind);
            CFormData form;
            form.Copy(start);
            form.Rotate(first);
            EXPECT_EQ(form.m_dSheetWidth, 2970);
            EXPECT_EQ(form.GetLabelCount(), start.GetLabelCount());
            form.Rotate(1 - first);
            // Comparing stored bytes demands bit-for-bit equality, including the order of columns
            // and rows. This works because adding and subtracting the sample's whole and half
            // numbers causes no rounding.
            EXPECT_EQ(Store(form), Store(start));
        }
    }
}

TEST(FormDataRotateTest, TopRightLabelTurnsToTheExpectedCorner)
{
    struct Case
    {
        int direction;
        double left, top; // after the turn, for a 300 x 500 label at the top-right of 2100 x 2970
    };
    // Clockwise, the new left is the sheet height minus the old bottom and the new top is the old
    // left: 2470 and 1800. The other way, the new left is the old top, 0, and the new top is 2100
    // - (1800 + 300) = 0. Direction -3 turns like 1.
    for (const Case c : {Case{0, 2970 - 500, 2100 - 300}, Case{1, 0, 0}, Case{-3, 0, 0}}) {
        SCOPED_TRACE(c.direction);
        for (std::int32_t kind : {FORMLAYOUT_FIXED, FORMLAYOUT_FREE}) {
            CFormData form;
            form.m_nLayoutKind = kind;
            if (kind == FORMLAYOUT_FIXED)
                form.m_fixed.push_back(Block({1800}, {0}, 300, 500));
            else
                form.m_free.push_back(Label(1800, 0, 300, 500));
            form.Rotate(c.direction);
            DRect r;
            ASSERT_TRUE(form.GetLabelRect(0, &r));
            ExpectRect(r, c.left, c.top, c.left + 500, c.top + 300);
        }
    }
}

TEST(FormDataRotateTest, DecorationsTurnInsideTheirLabel)
{
    CFormData form = RotationSample(FORMLAYOUT_FIXED);
    form.Rotate(0); // label 300 x 700
    // Points turn inside the label's own box: x becomes 700 - y and y becomes x. The 700 is the
    // label's height before the turn, so the old size is needed here, not the swapped one.
    const FORMDATA_DECO& d = form.m_fixed[0].decos[0];
    EXPECT_EQ(d.x1, 700 - 20);
    EXPECT_EQ(d.y1, 10);
    EXPECT_EQ(d.x2, 700 - 80);
    EXPECT_EQ(d.y2, 50);
    EXPECT_EQ(form.m_fixed[0].width, 700);
    // The new columns come from the old rows in their order, the new rows are the old columns.
    EXPECT_EQ(form.m_fixed[0].horzPos, (std::vector<double>{2970 - 900, 2970 - 1700}));
    // The old rows end at 900 and 1700, so the new columns are 2070 and 1270. They run from right
    // to left and are not sorted.
    EXPECT_EQ(form.m_fixed[0].vertPos, (std::vector<double>{100, 500, 900}));

    CFormData plain = RotationSample(FORMLAYOUT_PLAIN);
    // A plain sheet's decorations turn within the whole sheet: x becomes the old y, and y becomes
    // 2100 - x, with the sheet width before the turn.
    plain.Rotate(1);
    const FORMDATA_DECO& p = plain.m_sheetDecos[0];
    EXPECT_EQ(p.x1, 200);
    EXPECT_EQ(p.y1, 2100 - 100);
    EXPECT_EQ(p.x2, 400);
    EXPECT_EQ(p.y2, 2100 - 300);
}

TEST(FormDataCopyTest, CopyIsDeepAndKeepsItsOwnVersion)
{
    CFormData source = HeaderForm(FORMLAYOUT_FIXED);
    for (int i = 0; i < 3; ++i) {
        source.m_fixed.push_back(Block({1.0 * i}, {2.0 * i}, 3, 4));
        source.m_fixed.back().hole.reserved[3] = static_cast<std::uint8_t>(i + 1);
        source.m_fixed.back().decos.push_back(Deco(i, 0, 0, 1, 1));
    }
    CFormData copy;
    copy.m_wVersion = 5;
    copy.m_free.push_back(Label(0, 0, 1, 1)); // replaced whole
    copy.Copy(source);
    EXPECT_EQ(copy.m_wVersion, 5);
    EXPECT_TRUE(copy.m_free.empty());
    // Both forms store the same bytes although the copy's m_wVersion is 5, so the stored version
    // word does not follow that member.
    EXPECT_EQ(Store(copy), Store(source));

    copy.m_fixed[1].horzPos.push_back(99);
    copy.m_fixed[2].decos.clear();
    EXPECT_EQ(source.m_fixed[1].horzPos.size(), 1u);
    EXPECT_EQ(source.m_fixed[2].decos.size(), 1u);

    // Copying a form onto itself must not empty its lists before they are read.
    source.Copy(source);
    EXPECT_EQ(source.m_fixed.size(), 3u);
}

TEST(FormDataCopyTest, ResetEmptiesEverythingButTheVersion)
{
    CFormData form = TwoGrids();
    form.m_wVersion = 7;
    // Reset leaves zeros and empty strings. A new form is different: it starts as an A4 sheet in
    // tenths of a millimetre.
    form.Reset();
    EXPECT_EQ(form.m_wVersion, 7);
    EXPECT_TRUE(form.m_strGroupName.empty());
    EXPECT_TRUE(form.m_strProductName.empty());
    EXPECT_EQ(form.m_nUnit, 0);
    EXPECT_EQ(form.m_nPaperCode, 0);
    EXPECT_EQ(form.m_dSheetHeight, 0);
    EXPECT_EQ(form.GetLayoutCount(), 0);
    EXPECT_TRUE(form.m_fixed.empty());
}

TEST(FormDataPreviewTest, SheetIsCentredIsotropicallyWithItsOffset)
{
    QImage image(400, 400, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    CFormData form; // 2100 x 2970
    // The rectangle is 210 x 297 pixels, so the scale is a tenth. The viewport origin is its
    // middle, 230 / 2 = 115 and 337 / 2 = 168 in whole numbers, and the sheet's centre is logical
    // 0,0. A logical 1480 therefore ends at 168 + 148 = 316.
    form.SetPreviewMapping(dc, 10, 20, 220, 317, nullptr, false);
    EXPECT_EQ(dc.GetMapMode(), MM_ISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt().cx, 2100);
    EXPECT_EQ(dc.GetWindowExt().cy, 2970);
    EXPECT_EQ(dc.GetViewportOrg().x, 115);
    EXPECT_EQ(dc.GetViewportOrg().y, 168);
    POINT corners[2] = {{-1050, -1480}, {1050, 1480}};
    dc.LPtoDP(corners, 2);
    EXPECT_EQ(corners[0].x, 10);
    EXPECT_EQ(corners[1].x, 220);
    EXPECT_EQ(corners[0].y, 20);
    EXPECT_EQ(corners[1].y, 316);

    // The offset is cut towards zero and its sign reversed to give the window origin: 30.7 becomes
    // -30 and -40.2 becomes 40. That logical point lands in the middle of the rectangle. The last
    // argument turns the sheet, which swaps the window extents.
    const double offset[2] = {30.7, -40.2};
    form.SetPreviewMapping(dc, 0, 0, 400, 200, offset, true);
    EXPECT_EQ(dc.GetWindowExt().cx, 2970);
    EXPECT_EQ(dc.GetWindowExt().cy, 2100);
    EXPECT_EQ(dc.GetWindowOrg().x, -30);
    EXPECT_EQ(dc.GetWindowOrg().y, 40);
    POINT shifted{-30, 40};
    dc.LPtoDP(&shifted);
    EXPECT_EQ(shifted.x, 200);
    EXPECT_EQ(shifted.y, 100);
    // The turned sheet is wider than tall: it fills the height of the 2:1 rectangle.
    SIZE ext = dc.GetViewportExt();
    EXPECT_LT(std::abs(ext.cx), 400);
    EXPECT_EQ(std::abs(ext.cy), 200);
}

} // namespace

namespace {

// The blank name-label paper: 10 x 27 rounded labels of 178 x 100 on A4, in tenths of a millimetre.
CFormData NameLabels270()
{
    // The last column starts at 47.5 + 203 * 9 = 1874.5 and ends at 2052.5, which leaves 47.5 on
    // the right as on the left. The last row ends at 2835. Rows are exactly one label height
    // apart, so neighbours touch.
    std::vector<double> columns;
    for (int c = 0; c < 10; ++c)
        columns.push_back(47.5 + 203.0 * c);
    std::vector<double> rows;
    for (int r = 0; r < 27; ++r)
        rows.push_back(135.0 + 100.0 * r);
    CFormData form = sheetforms::A4FixedLabels(columns, rows, 178.0, 100.0);
    form.m_fixed[0].shape = 7;
    return form;
}

} // namespace

// A stored form no paper can hold is damaged: the 270-label paper with its sheet size cut, labels off
// their sheet or larger than it, lengths that are not finite, more labels than a sheet takes, a
// bleed, a hole or a decoration far beyond its label. The form loading into stays as it was.
TEST(FormDataArchiveTest, FormsNoPaperCanHoldFailTheLoad)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A save never writes a number that is not finite: such a case stores the marker, which the stored
    // bytes then trade for the number.
    constexpr double kMarker = 8765.4321;
    struct Case
    {
        const char* what;
        std::function<void(CFormData&)> damage;
        double stored = 0;
    };
    // The cases are measured against a 2100 x 2970 sheet. A column at 2100 starts where the sheet
    // ends, and 400 extra columns make 410 * 27 = 11070 labels. A bleed of 400000 hundredths is
    // 4000 units, more than the sheet's height.
    const Case cases[] = {
        {"sheet height cut", [](CFormData& f) { f.m_dSheetHeight = 29.7; }},
        {"sheet width cut", [](CFormData& f) { f.m_dSheetWidth = 2.0; }},
        {"no width", [](CFormData& f) { f.m_dSheetWidth = 0.0; }},
        {"negative height", [](CFormData& f) { f.m_dSheetHeight = -2970.0; }},
        {"sheet not a number", [](CFormData& f) { f.m_dSheetWidth = kMarker; }, nan},
        {"offset infinite", [](CFormData& f) { f.m_dOffsetY = kMarker; }, inf},
        {"sheet a kilometre", [](CFormData& f) { f.m_dSheetHeight = 1.0e7; }},
        {"label wider than the sheet", [](CFormData& f) { f.m_fixed[0].width = 2101.0; }},
        {"label without height", [](CFormData& f) { f.m_fixed[0].height = 0.0; }},
        {"a column off the right", [](CFormData& f) { f.m_fixed[0].horzPos.back() = 2100.0; }},
        {"a row above the top", [](CFormData& f) { f.m_fixed[0].vertPos.front() = -100.0; }},
        {"a row not a number", [](CFormData& f) { f.m_fixed[0].vertPos[3] = kMarker; }, nan},
        {"bleed beyond the sheet", [](CFormData& f) { f.m_fixed[0].bleed = 400000; }},
        {"hole beyond the sheet", [](CFormData& f) { f.m_fixed[0].hole.diameter = 1.0e6; }},
        {"decoration far away", [](CFormData& f) { f.m_fixed[0].decos.push_back(Deco(4, 0, 0, 1.0e7, 50)); }},
        {"too many labels",
         [](CFormData& f) { f.m_fixed[0].horzPos.insert(f.m_fixed[0].horzPos.end(), 400, 100.0); }},
        {"free label off the sheet",
         [](CFormData& f) {
             f.m_nLayoutKind = FORMLAYOUT_FREE;
             f.m_fixed.clear();
             f.m_free = {Label(100, 100, 300, 200), Label(100, 3000, 300, 200)};
         }},
        {"sheet decoration far away",
         [](CFormData& f) {
             f.m_nLayoutKind = FORMLAYOUT_PLAIN;
             f.m_fixed.clear();
             f.m_sheetDecos = {Deco(1, 0, 0, 100, -1.0e7)};
         }},
    };
    // The undamaged form has to load first; otherwise the refusals below could come from the dense
    // paper itself.
    const CFormData intact = NameLabels270();
    EXPECT_EQ(Load(Store(intact)).GetLabelCount(), 270);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFormData damaged;
        damaged.Copy(intact);
        c.damage(damaged);
        CFormData target = TwoGrids();
        QByteArray bytes = Store(damaged);
        // Zero marks a case without a patch. NaN compares unequal to 0, so those cases enter this
        // branch too.
        if (c.stored != 0) {
            // A double has the same bytes in the archive as in memory, so the marker can be
            // searched for. The check has to end the test on -1, because the copy would then write
            // ahead of the buffer.
            const qsizetype at =
                bytes.indexOf(QByteArray(reinterpret_cast<const char*>(&kMarker), sizeof kMarker));
            ASSERT_GE(at, 0);
            std::memcpy(bytes.data() + at, &c.stored, sizeof c.stored);
        }
        Archive ar(bytes);
        // A catch block gives access to the cause. An end-of-file error would mean that the bytes
        // were misread, not that the values were refused.
        try {
            target.Serialize(ar);
            ADD_FAILURE() << "loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), ArchiveException::Cause::BadFormat);
        }
        EXPECT_EQ(target.m_fixed.size(), 2u);
    }
}
