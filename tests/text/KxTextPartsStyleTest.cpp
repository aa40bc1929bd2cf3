/*
 * Checks how changes of style reach the bytes of a text and how the style table grows, merges and
 * fills up as a result. Each text byte holds an index into the table. A change enters through
 * ApplyTextAttribute, SetAttribute or the page's selection, and ApplyChangesToStyle is tested on
 * single styles. The tests hand over a loaded part, then unpack it to look at the table, and pack
 * it again before they go on with further calls.
 */
#include "text/KxTextParts.h"

#include "model/FontReplacement.h"
#include "model/KxPartsContainer.h"
#include "text/KxTextTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kxtexttest;

namespace {

int Bold(const KXTEXT_STYLE& s)
{
    return s.decoration & KXTEXT_BOLD;
}

// A text whose bytes use the styles given in order, one byte each.
Spec OneStylePerByte(std::vector<KXTEXT_STYLE> styles, std::vector<unsigned char> attributes)
{
    Spec s;
    s.styles = std::move(styles);
    s.attributes = std::move(attributes);
    // The length comes from the attributes after they have been moved in. Single-byte letters let
    // neighbouring bytes have different styles, which the two halves of a double-byte character
    // may not.
    s.text.assign(s.attributes.size(), 'x');
    return s;
}

TEST(KxTextPartsStyle, BoldOverThreeStylesKeepsThreeAndIsThenUnchanged)
{
    // Style B is used by two bytes that are apart, yet its bold form must be one entry. The table
    // therefore ends with three styles, not one per byte and not old and new side by side.
    auto part = Load(Record(OneStylePerByte({Style("A"), Style("B"), Style("C")}, {0, 1, 2, 1})));
    const int bold[4] = {1, 0, 0, 0};
    const int mask[4] = {1, 0, 0, 0};
    int status = 0;
    EXPECT_TRUE(part->ApplyTextAttribute(nullptr, 3, bold, mask, &status));
    EXPECT_EQ(status, KXTEXT_STATUS_OK);
    part->UnpackText();
    const KXTEXT_BUFFER& b = *part->GetBuffer();
    ASSERT_EQ(b.styleCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Bold(b.styles[i]));
    part->PackText();
    // Everything is bold already, so the same request reports that nothing changed.
    EXPECT_FALSE(part->ApplyTextAttribute(nullptr, 3, bold, mask, &status));
    int flags[4] = {};
    EXPECT_TRUE(part->GetAttribute(3, flags, 0));
    EXPECT_EQ(flags[0], 1);
}

TEST(KxTextPartsStyle, StylesMadeEqualMerge)
{
    // The two styles differ only in colour, so painting both red makes them equal and one entry is
    // left for all three bytes.
    auto part = Load(Record(OneStylePerByte({Style("A", 720, 1), Style("A", 720, 2)}, {0, 1, 0})));
    const COLORREF red = RGB(255, 0, 0);
    EXPECT_TRUE(part->ApplyTextAttribute(nullptr, 4, &red, nullptr, nullptr));
    part->UnpackText();
    EXPECT_EQ(part->GetBuffer()->styleCount, 1);
    part->PackText();
    COLORREF color = 0;
    EXPECT_TRUE(part->GetAttribute(4, &color, 0));
    EXPECT_EQ(color, red);
}

TEST(KxTextPartsStyle, AFullTableStopsTheChangeAtTheFirstByteThatNeedsMore)
{
    // 255 styles; the first one is used again by the last byte, so its bold copy is a 256th style.
    std::vector<KXTEXT_STYLE> styles;
    std::vector<unsigned char> attributes;
    for (int i = 0; i < 255; ++i) {
        styles.push_back(Style("A", static_cast<WORD>(100 + i)));
        attributes.push_back(static_cast<unsigned char>(i));
    }
    attributes.push_back(0);
    auto part = Load(Record(OneStylePerByte(styles, attributes)));
    const int bold[4] = {1, 0, 0, 0};
    const int mask[4] = {1, 0, 0, 0};
    int status = 0;
    // The return value is false although part of the text has changed: byte 0 is bold, and the
    // bytes from there on keep their old styles. A caller has to look at the status to learn that
    // the table ran out.
    EXPECT_FALSE(part->ApplyTextAttribute(nullptr, 3, bold, mask, &status));
    EXPECT_EQ(status, KXTEXT_STATUS_STYLES_FULL);
    part->UnpackText();
    const KXTEXT_BUFFER& b = *part->GetBuffer();
    EXPECT_TRUE(Bold(b.styles[b.attributes[0]]));
    EXPECT_FALSE(Bold(b.styles[b.attributes[1]]));
    EXPECT_FALSE(Bold(b.styles[b.attributes[255]]));
    // Byte 1 still finds its own size, 100 + 1, so stopping early has not mixed up the indexes.
    EXPECT_EQ(b.styles[b.attributes[1]].size, 101);
}

TEST(KxTextPartsStyle, ClearDecorationMaskChangesNothing)
{
    auto part = Load(Record(OneStylePerByte({Style()}, {0})));
    const int on[4] = {1, 1, 1, 1};
    const int none[4] = {};
    int status = 0;
    // The values ask for all four flags but the mask selects none, so there is nothing to do. That
    // counts as no change, not as an error, hence the OK status.
    EXPECT_FALSE(part->ApplyTextAttribute(nullptr, 3, on, none, &status));
    EXPECT_EQ(status, KXTEXT_STATUS_OK);
    EXPECT_FALSE(part->ApplyTextAttribute(nullptr, 7, on, none, &status));
}

TEST(KxTextPartsStyle, TrailBytesFollowTheirLeads)
{
    Spec spec;
    spec.text = Sj("aあbい");
    spec.styles = {Style("A"), Style("B"), Style("C")};
    // Bytes 1 and 2 are one character, as are 4 and 5, so each pair shares an index. Bytes 0 and 4
    // start with the same style and must still share one after the change.
    spec.attributes = {0, 1, 1, 2, 0, 0};
    auto part = Load(Record(spec));
    const int underline[4] = {0, 0, 1, 0};
    const int mask[4] = {0, 0, 1, 0};
    EXPECT_TRUE(part->ApplyTextAttribute(nullptr, 3, underline, mask, nullptr));
    part->UnpackText();
    const KXTEXT_BUFFER& b = *part->GetBuffer();
    EXPECT_EQ(b.attributes[1], b.attributes[2]);
    EXPECT_EQ(b.attributes[4], b.attributes[5]);
    EXPECT_EQ(b.attributes[0], b.attributes[4]);
}

TEST(KxTextPartsStyle, FaceNamesListChangesOfFace)
{
    // The list gets an entry where the face differs from that of the byte before. The second style
    // differs only in size and adds nothing, while the return to "A" at the end is listed again.
    auto part =
        Load(Record(OneStylePerByte({Style("A"), Style("A", 300), Style("B"), Style("A")}, {0, 1, 2, 3})));
    FaceNameList names;
    EXPECT_TRUE(part->GetAttribute(KXATTR_FACENAMES, &names, 0));
    EXPECT_EQ(names, (FaceNameList{"A", "B", "A"}));
    // "A" appears twice as a source, and the first match wins: it becomes "D" and never "E".
    const FontReplacementList pairs = {{"B", 0, "C", 0}, {"A", 0, "D", 0}, {"A", 0, "E", 0}};
    EXPECT_TRUE(part->SetAttribute(KXATTR_FACENAMES, &pairs, nullptr));
    // Emptied first, so that the comparison sees only the names of the second call.
    names.clear();
    part->GetAttribute(KXATTR_FACENAMES, &names, 0);
    EXPECT_EQ(names, (FaceNameList{"D", "C", "D"}));
}

TEST(KxTextPartsStyle, EveryChangeKindWritesItsFieldAndFlagsRelayoutForMeasuredOnes)
{
    CKxTextParts part;
    const char* face = "Z";
    const WORD size = 99;
    const int i5 = 5;
    const int on = 1;
    const double d = 42.4;
    const COLORREF c = RGB(1, 2, 3);
    struct Case
    {
        int kind;
        // The type behind the pointer depends on the kind: characters for 1, a WORD for 2, and an
        // int, double or COLORREF for others. Nothing checks it at compile time, so a new case
        // must point at the type its kind reads.
        const void* value;
        bool relayout;
        std::function<bool(const KXTEXT_STYLE&)> check;
    };
    // Kinds 1 to 7 change how wide or high glyphs are and ask for a new layout; the others only
    // change the drawing. Some values are adapted on the way: 42.4 becomes 42 in fields other than
    // the slant angle, and the switches 26 and 41 store 1 when given 5, while 21 keeps the 5.
    const Case cases[] = {
        {1, face, true, [](const KXTEXT_STYLE& s) { return std::strcmp(s.faceName, "Z") == 0; }},
        {2, &size, true, [](const KXTEXT_STYLE& s) { return s.size == 99; }},
        {3, &i5, true, [](const KXTEXT_STYLE& s) { return s.shapeMode == 5; }},
        {4, &d, true, [](const KXTEXT_STYLE& s) { return s.widthPercent == 42; }},
        {5, &d, true, [](const KXTEXT_STYLE& s) { return s.heightPercent == 42; }},
        {6, &d, true, [](const KXTEXT_STYLE& s) { return s.explicitWidth == 42; }},
        {7, &on, true, [](const KXTEXT_STYLE& s) { return s.decoration == KXTEXT_BOLD; }},
        {8, &on, false, [](const KXTEXT_STYLE& s) { return s.decoration == KXTEXT_ITALIC; }},
        {9, &on, false, [](const KXTEXT_STYLE& s) { return s.decoration == KXTEXT_UNDERLINE; }},
        {10, &i5, false, [](const KXTEXT_STYLE& s) { return s.slantKind == 5; }},
        {11, &d, false, [](const KXTEXT_STYLE& s) { return s.slantAngle == 42.4; }},
        {21, &i5, false, [](const KXTEXT_STYLE& s) { return s.faceFill == 5; }},
        {22, &i5, false, [](const KXTEXT_STYLE& s) { return s.faceHatch == 5; }},
        {23, &c, false, [c](const KXTEXT_STYLE& s) { return s.faceColor == c; }},
        {24, &c, false, [c](const KXTEXT_STYLE& s) { return s.faceHatchBack == c; }},
        {25, &i5, false, [](const KXTEXT_STYLE& s) { return s.reserved80 == 5; }},
        {26, &i5, false, [](const KXTEXT_STYLE& s) { return s.outlineOn == 1; }},
        {27, &i5, false, [](const KXTEXT_STYLE& s) { return s.reserved88 == 5; }},
        {28, &d, false, [](const KXTEXT_STYLE& s) { return s.outlineWidth == 42; }},
        {29, &c, false, [c](const KXTEXT_STYLE& s) { return s.outlineColor == c; }},
        {41, &i5, false, [](const KXTEXT_STYLE& s) { return s.shadowOn == 1; }},
        {42, &d, false, [](const KXTEXT_STYLE& s) { return s.shadowX == 42; }},
        {43, &d, false, [](const KXTEXT_STYLE& s) { return s.shadowY == 42; }},
        {44, &i5, false, [](const KXTEXT_STYLE& s) { return s.shadowFill == 5; }},
        {45, &i5, false, [](const KXTEXT_STYLE& s) { return s.shadowHatch == 5; }},
        {46, &c, false, [c](const KXTEXT_STYLE& s) { return s.shadowColor == c; }},
        {47, &c, false, [c](const KXTEXT_STYLE& s) { return s.shadowHatchBack == c; }},
        {48, &i5, false, [](const KXTEXT_STYLE& s) { return s.reserved128 == 5; }},
    };
    for (const Case& c : cases) {
        KXTEXT_STYLE style{};
        bool relayout = false;
        EXPECT_TRUE(part.ApplyChangesToStyle({{c.kind, c.value}}, &style, &relayout)) << c.kind;
        EXPECT_TRUE(c.check(style)) << c.kind;
        EXPECT_EQ(relayout, c.relayout) << c.kind;
        // Reset because the second call should leave the flag alone: a value that is already set
        // is no change and needs no layout.
        relayout = false;
        EXPECT_FALSE(part.ApplyChangesToStyle({{c.kind, c.value}}, &style, &relayout)) << c.kind;
        EXPECT_FALSE(relayout) << c.kind;
    }
    KXTEXT_STYLE style{};
    // Kinds 12 and 49 have no field. They are passed over without an error, and a null relayout
    // pointer is accepted.
    EXPECT_FALSE(part.ApplyChangesToStyle({{12, &i5}, {49, &i5}}, &style, nullptr));
}

TEST(KxTextPartsStyle, DirectionAndAlignmentGoThroughTheParagraph)
{
    Spec spec;
    spec.text = Sj("あいう");
    auto part = Load(Record(spec));
    const DRect frame{0, 0, 1000, 300};
    // The attribute and the paragraph count in opposite ways: 0 here means horizontal, which the
    // paragraph stores as direction 1, and 1 means vertical, stored as 0.
    const int horizontal = 0;
    EXPECT_FALSE(part->ApplyTextAttribute(nullptr, 6, &horizontal, nullptr, nullptr));
    const int vertical = 1;
    EXPECT_TRUE(part->ApplyTextAttribute(nullptr, 6, &vertical, nullptr, nullptr));
    int flag = 0;
    part->GetAttribute(6, &flag, 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(part->GetParagraph().direction, 0);
    // Turning the text also reshapes the frame, so its height is no longer 300.
    EXPECT_NE(part->GetStoredPoints()[1].y - part->GetStoredPoints()[0].y, frame.bottom);

    // An empty text takes the new direction without a frame to turn.
    CKxTextParts empty;
    // True means a change was made, so a newly built part does not start out horizontal.
    EXPECT_TRUE(empty.ApplyTextAttribute(nullptr, 6, &horizontal, nullptr, nullptr));
    EXPECT_EQ(empty.GetParagraph().direction, 1);
}

} // namespace

namespace {

TEST(KxTextPartsStyle, ThePageRoutesTheBoldToggleToEveryStyle)
{
    auto part = Load(Record(OneStylePerByte({Style("A"), Style("B")}, {0, 1})));
    // Keeps a plain pointer for Select and the later checks, since release below leaves the
    // unique_ptr empty.
    CKxTextParts* text = part.get();
    CKxPartsContainer page;
    page.AddPart(part.release());
    page.Select(text, false);
    const int bold[4] = {1, 0, 0, 0};
    const int mask[4] = {1, 0, 0, 0};
    EXPECT_TRUE(page.ApplyToSelection(true, 3, bold, mask, nullptr, nullptr));
    // Takes the place of the UnpackText call that the other tests make before reading the buffer.
    KxTextSession session(*text);
    const KXTEXT_BUFFER& b = *text->GetBuffer();
    ASSERT_EQ(b.styleCount, 2);
    EXPECT_TRUE(Bold(b.styles[0]) && Bold(b.styles[1]));
}

} // namespace
