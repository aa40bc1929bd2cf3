/*
 * Stores sheet records to archive bytes and loads them back, checking which fields survive, how
 * many pages a form allows and what a failed load leaves behind. One Serialize call serves both
 * directions: an empty Archive collects bytes, and one built from bytes is read. Helpers also
 * compose a record by hand in the same field order, so a test can give page counts that disagree
 * with the form or with the pages that follow. A refused load must throw and leave the target
 * sheet as it was.
 */
#include "document/ChildDoc.h"

#include "PondrelDocTestSupport.h"
#include "document/PondrelDoc.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace doctest;
using platform::Archive;
using platform::ArchiveException;
using Cause = ArchiveException::Cause;

// Uses the machine's own byte order, as DwordAt does, so the two agree with each other.
QByteArray Dword(std::uint32_t v)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &v, 4);
    return bytes;
}

std::uint32_t DwordAt(const QByteArray& bytes, qsizetype at)
{
    // The offset depends on the length of the form and need not be a multiple of four, hence
    // memcpy instead of a pointer cast.
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.constData() + at, 4);
    return v;
}

QByteArray FormBytes(const CFormData& form)
{
    Archive ar;
    CFormData copy = form;
    copy.Serialize(ar);
    return ar.bytes();
}

// A sheet record assembled field by field, with empty pages.
QByteArray SheetBytes(const CFormData& form, int oneDesignPerBlock, std::uint32_t firstCount,
                      std::uint32_t secondCount, std::uint32_t pagesWritten, std::uint32_t hasBackground = 0)
{
    // The form comes first and its length varies, so later fields are found by adding to the
    // form's own size. Orientation 1, the one-design flag and the two page counts follow it.
    QByteArray bytes = FormBytes(form);
    bytes += Dword(1) + Dword(static_cast<std::uint32_t>(oneDesignPerBlock)) + Dword(firstCount) +
             Dword(secondCount);
    // pagesWritten is separate from both counts so that a record can promise pages it does not
    // hold. An empty page takes 6 bytes.
    for (std::uint32_t i = 0; i < pagesWritten; ++i)
        bytes += QByteArray(2, '\0') + Dword(0); // no parts, no background
    bytes += Dword(0) + Dword(0) + Dword(0);     // label selection, print offsets
    for (int entry = 0; entry < 2; ++entry)
        bytes += Dword(0) + Dword(150) + QByteArray(1, '\0');
    bytes += QByteArray(1, '\0') + Dword(0) + Dword(120);
    bytes += Dword(hasBackground) + Dword(0);
    return bytes;
}

class ChildDocSerializeTest : public DocumentTest
{
protected:
    QByteArray store(CChildDoc& sheet)
    {
        Archive ar;
        sheet.Serialize(ar);
        return ar.bytes();
    }
    void load(CChildDoc& sheet, const QByteArray& bytes)
    {
        Archive ar(bytes);
        sheet.Serialize(ar);
        // Loading must use up the whole record; bytes left over mean that reader and writer
        // disagree on the layout.
        EXPECT_EQ(ar.remaining(), 0u);
    }

    CPondrelDoc doc;
};

TEST_F(ChildDocSerializeTest, NewRecordHoldsOneFixedLabelOnA4)
{
    CChildDoc sheet(&doc);
    const CFormData& form = sheet.m_formData;
    EXPECT_TRUE(form.m_strGroupName.empty());
    EXPECT_TRUE(form.m_strProductName.empty());
    EXPECT_EQ(form.m_nLayoutKind, FORMLAYOUT_FIXED);
    EXPECT_EQ(form.m_nUnit, FORMUNIT_TENTH_MM);
    EXPECT_EQ(form.m_nPaperCode, 2);
    EXPECT_EQ(form.m_dSheetWidth, 2100.0);
    EXPECT_EQ(form.m_dSheetHeight, 2970.0);
    ASSERT_EQ(form.m_fixed.size(), 1u);
    EXPECT_EQ(form.m_fixed[0].shape, 4);
    EXPECT_EQ(form.m_fixed[0].width, 1160.0);
    EXPECT_EQ(form.m_fixed[0].horzPos, std::vector<double>{160.0});
    EXPECT_EQ(form.m_fixed[0].vertPos, std::vector<double>{100.0});
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.m_labelPrintFlags, std::vector<unsigned>{1});
    EXPECT_EQ(sheet.m_headerFooter.entries[1].second, 150);
    EXPECT_EQ(sheet.m_headerFooter.faceName, "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e");
    EXPECT_EQ(sheet.m_headerFooter.second, 120);
    EXPECT_EQ(sheet.m_pDocument, &doc);
    EXPECT_EQ(CChildDoc().m_pDocument, &doc); // the application's current document
}

TEST_F(ChildDocSerializeTest, RecordRoundTripKeepsFormFlagsPagesAndHeaderFooter)
{
    doc.m_formData = TwoBlockForm();
    doc.m_nOneDesignPerBlock = 0;
    doc.m_nOrientation = 0;
    // The form and the flag must be set first, as the page count comes from them: one design per
    // label gives 8 pages here, one per block would give 2.
    doc.RebuildPages(false);
    doc.GetPage(3)->AddPart(Rect(0, 0, 40, 30));
    doc.GetPage(3)->AddPart(Rect(5, 5, 20, 20));
    doc.m_labelPrintFlags[2] = 0;
    doc.m_nLabelSelect = 1;
    doc.m_nPrintOffsetX = -5;
    doc.m_nPrintOffsetY = 7;

    CChildDoc sheet(&doc);
    // A capture resets the trailing value to 0, so the 77 below has to be set after it.
    sheet.SaveFromDocument();
    sheet.m_headerFooter.entries[0].text = "head";
    sheet.m_headerFooter.entries[1].first = 3;
    sheet.m_headerFooter.faceName = "face";
    sheet.m_headerFooter.first = 9;
    sheet.m_nTrailingValue = 77;
    const QByteArray bytes = store(sheet);

    // Both page counts follow the form, orientation and flag.
    const qsizetype counts = FormBytes(sheet.m_formData).size();
    // Past the form lie the orientation at +0, the one-design flag at +4 and the page counts at +8
    // and +12.
    EXPECT_EQ(DwordAt(bytes, counts), 0u);
    EXPECT_EQ(DwordAt(bytes, counts + 4), 0u);
    EXPECT_EQ(DwordAt(bytes, counts + 8), 8u);
    EXPECT_EQ(DwordAt(bytes, counts + 12), 8u);

    CChildDoc loaded(&doc);
    load(loaded, bytes);
    EXPECT_EQ(FormBytes(loaded.m_formData), FormBytes(sheet.m_formData));
    EXPECT_EQ(loaded.m_nOrientation, 0);
    EXPECT_EQ(loaded.m_nOneDesignPerBlock, 0);
    ASSERT_EQ(loaded.GetPageCount(), 8);
    const std::vector<DPoint> corners = PartCorners(*loaded.GetPage(3));
    ASSERT_EQ(corners.size(), 2u);
    // The part added last is listed first, so this order shows that the stacking survives the
    // round trip.
    EXPECT_TRUE(corners[0].IsEqual(5.0, 5.0));
    EXPECT_TRUE(corners[1].IsEqual(0.0, 0.0));
    EXPECT_EQ(loaded.GetPage(3)->GetOwner(), &doc);
    EXPECT_EQ(loaded.m_labelPrintFlags, std::vector<unsigned>(8, 1u)); // flags are not stored
    // The selection of 1 set in the document does not come back, while both print offsets do.
    EXPECT_EQ(loaded.m_nLabelSelect, 0);
    EXPECT_EQ(loaded.m_nPrintOffsetX, -5);
    EXPECT_EQ(loaded.m_nPrintOffsetY, 7);
    EXPECT_EQ(loaded.m_headerFooter.entries[0].text, "head");
    EXPECT_EQ(loaded.m_headerFooter.entries[1].first, 3);
    EXPECT_EQ(loaded.m_headerFooter.faceName, "face");
    EXPECT_EQ(loaded.m_headerFooter.first, 9);
    EXPECT_EQ(loaded.m_nTrailingValue, 77);
    EXPECT_EQ(loaded.m_nHasBackground, 0);
    EXPECT_EQ(store(loaded).size(), bytes.size());
}

TEST_F(ChildDocSerializeTest, PageCountMustBeWhatTheFormMakes)
{
    // 400 by 400 positions make 160000 labels in one block. The case asks for one page per block
    // and gives one, so the refusal comes from the label count itself.
    CFormData huge = PlainForm();
    huge.m_nLayoutKind = FORMLAYOUT_FIXED;
    huge.m_fixed.push_back(Block(std::vector<double>(400, 10.0), std::vector<double>(400, 10.0), 5.0, 5.0));
    // 90 by 90 makes 8100 labels. The case gives that same count but no page bytes, so the count
    // agrees with the form and fails against the length of the record.
    CFormData many = PlainForm();
    many.m_nLayoutKind = FORMLAYOUT_FIXED;
    many.m_fixed.push_back(Block(std::vector<double>(90, 10.0), std::vector<double>(90, 10.0), 5.0, 5.0));
    CFormData strange = PlainForm();
    strange.m_nLayoutKind = 9;

    struct Case
    {
        const char* name;
        CFormData form;
        int oneDesignPerBlock;
        std::uint32_t first;
        std::uint32_t second;
        std::uint32_t written;
        std::uint32_t hasBackground;
        // Empty when the record has to load; otherwise the cause the exception must carry.
        std::optional<Cause> refused;
    };
    const Case cases[] = {
        {"free", ThreeLabelForm(), 1, 3, 3, 3, 0, std::nullopt},
        {"free with more pages than records", ThreeLabelForm(), 1, 4, 4, 4, 0, Cause::BadFormat},
        {"free with fewer pages", ThreeLabelForm(), 1, 2, 2, 2, 0, Cause::BadFormat},
        {"no pages", ThreeLabelForm(), 1, 0, 0, 0, 0, Cause::BadFormat},
        {"no pages on plain paper", PlainForm(), 1, 0, 0, 0, 0, Cause::BadFormat},
        {"fixed per block", TwoBlockForm(), 1, 2, 2, 2, 0, std::nullopt},
        {"fixed per block with a page per label", TwoBlockForm(), 1, 8, 8, 8, 0, Cause::BadFormat},
        {"fixed per label", TwoBlockForm(), 0, 8, 8, 8, 0, std::nullopt},
        {"fixed per label with a page per block", TwoBlockForm(), 0, 2, 2, 2, 0, Cause::BadFormat},
        {"plain", PlainForm(), 1, 1, 1, 1, 0, std::nullopt},
        {"plain with two pages", PlainForm(), 1, 2, 2, 2, 0, Cause::BadFormat},
        {"unknown layout kind as plain", strange, 1, 1, 1, 1, 0, std::nullopt},
        {"only the second count counts", ThreeLabelForm(), 1, 99, 3, 3, 0, std::nullopt},
        {"the first count is not taken", ThreeLabelForm(), 1, 3, 1, 1, 0, Cause::BadFormat},
        {"more labels than any paper holds", huge, 1, 1, 1, 1, 0, Cause::BadFormat},
        {"page count beyond the bytes", many, 0, 8100, 8100, 0, 0, Cause::Memory},
        {"sheet background cut short", PlainForm(), 1, 1, 1, 1, 1, Cause::EndOfFile},
    };
    for (const Case& c : cases) {
        CChildDoc sheet(&doc);
        // The bytes hold a print offset of 0, so an 11 that survives shows nothing was taken from
        // a refused record.
        sheet.m_nPrintOffsetX = 11;
        const QByteArray bytes =
            SheetBytes(c.form, c.oneDesignPerBlock, c.first, c.second, c.written, c.hasBackground);
        if (!c.refused) {
            load(sheet, bytes);
            EXPECT_EQ(sheet.GetPageCount(), static_cast<int>(c.second)) << c.name;
            continue;
        }
        try {
            Archive ar(bytes);
            sheet.Serialize(ar);
            ADD_FAILURE() << c.name << " was loaded";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), *c.refused) << c.name;
        }
        // A refused record stays as it was.
        EXPECT_EQ(sheet.GetPageCount(), 1) << c.name;
        EXPECT_TRUE(sheet.m_formData.IsFixed()) << c.name;
        EXPECT_EQ(sheet.m_nPrintOffsetX, 11) << c.name;
    }
}

TEST_F(ChildDocSerializeTest, ShortRecordEndsWithEndOfFile)
{
    const QByteArray bytes = SheetBytes(ThreeLabelForm(), 1, 3, 3, 3);
    // Cuts in the trailing value, the header/footer block and the print state.
    for (qsizetype cut : {1, 30, 45}) {
        CChildDoc sheet(&doc);
        // The record ends with 8 bytes of background flag and trailing value, after 27 of
        // header/footer and 12 of print state. A cut of 30 therefore reaches 22 bytes into the
        // header/footer, and one of 45 leaves 2 bytes of the label selection.
        Archive ar(bytes.left(bytes.size() - cut));
        try {
            sheet.Serialize(ar);
            ADD_FAILURE() << "cut " << cut;
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.cause(), Cause::EndOfFile) << "cut " << cut;
        }
        // All three pages lie before the cut and could be read, yet the sheet keeps its one
        // initial page: no page may be taken over until the rest of the record has been read.
        EXPECT_EQ(sheet.GetPageCount(), 1);
    }
}

} // namespace
