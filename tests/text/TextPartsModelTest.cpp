/*
 * Exercises the model side of a text part: who holds its fill images, how attributes are read and
 * written by kind, and what frame and layout changes do to it. The tests build a part with
 * MakeText, change it through its setters and read the result back. Style, frame and layout are
 * edited as copies, so nothing reaches the part until the setter is called. The third argument of
 * SetAttribute depends on the kind: a mask for the flags, a device context or null for the face
 * name.
 */
#include "text/PondrelTextParts.h"

#include "model/FontReplacement.h"
#include "parts/KxImageItem.h"
#include "platform/gdi/DeviceContext.h"
#include "text/StockParamTextParts.h"
#include "text/TextPartsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

using texttest::DefaultStyle;
using texttest::MakeText;

namespace {

class TextPartsModelTest : public ::testing::Test
{
protected:
    // A part whose face and shadow fills are images; the items are the part's own (use count 1).
    std::unique_ptr<CPondrelTextParts> PartWithImages()
    {
        auto part = MakeText("A");
        TEXT_STYLE style = DefaultStyle();
        style.faceFill.kind = 4;
        style.shadowFill.kind = 4;
        // Make returns items with use count 0 that these pointers delete on return, so the part
        // must have taken copies for its images to stay usable.
        std::unique_ptr<CKxImageItem> face(m_png.Make());
        std::unique_ptr<CKxImageItem> shadow(m_png.Make());
        EXPECT_TRUE(part->SetCharStyle(style, TextFillImages{face.get(), shadow.get()}));
        return part;
    }

    texttest::PngItems m_png;
};

TEST_F(TextPartsModelTest, HolderCountsFollowClonesStylesAndDeletion)
{
    auto part = PartWithImages();
    CKxImageItem* face = part->GetFaceImage();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->m_useCount, 1);
    EXPECT_EQ(part->GetStyle().faceFill.imageItem, 1u);

    // Clone(true) shares the items, so face and shadow go from 1 to 2 holders. Clone(false) below
    // makes new items with a count of 1 and leaves the shared ones at 2.
    std::unique_ptr<CKxParts> shared = part->Clone(true);
    auto* sharedText = static_cast<CPondrelTextParts*>(shared.get());
    EXPECT_EQ(sharedText->GetFaceImage(), face);
    EXPECT_EQ(face->m_useCount, 2);
    EXPECT_EQ(part->GetShadowImage()->m_useCount, 2);

    std::unique_ptr<CKxParts> copied = part->Clone(false);
    auto* copiedText = static_cast<CPondrelTextParts*>(copied.get());
    ASSERT_NE(copiedText->GetFaceImage(), nullptr);
    EXPECT_NE(copiedText->GetFaceImage(), face);
    EXPECT_EQ(copiedText->GetFaceImage()->m_useCount, 1);
    EXPECT_EQ(face->m_useCount, 2);

    // A style that refers to another part's items gives the part copies of its own.
    auto other = MakeText("B");
    EXPECT_TRUE(other->SetCharStyle(part->GetStyle(), part->GetFillImages()));
    EXPECT_EQ(face->m_useCount, 2);
    EXPECT_NE(other->GetFaceImage(), face);
    EXPECT_EQ(other->GetFaceImage()->m_useCount, 1);

    // A new picture in the same slot is noticed by the render-cache snapshot.
    const CStockParamTextParts before(*other);
    // The same call again replaces the copy by another one, yet the slot stays 1. Comparing style
    // records would miss the change, so the snapshot has to tell the items apart.
    EXPECT_TRUE(other->SetCharStyle(part->GetStyle(), part->GetFillImages()));
    EXPECT_EQ(other->GetStyle().faceFill.imageItem, 1u);
    EXPECT_FALSE(CStockParamTextParts(*other) == before);
    EXPECT_TRUE(CStockParamTextParts(*other) == CStockParamTextParts(*other));

    shared.reset();
    EXPECT_EQ(face->m_useCount, 1);
    // A style without images lets the part's items go.
    other->SetCharStyle(DefaultStyle(), TextFillImages{});
    EXPECT_EQ(other->GetFaceImage(), nullptr);
    EXPECT_EQ(other->GetStyle().faceFill.imageItem, 0u);
}

TEST_F(TextPartsModelTest, AttributesAreReadByKind)
{
    auto part = MakeText("A");
    TEXT_STYLE style = DefaultStyle("ＭＳ 明朝");
    style.decoration = 1 | 4;
    style.shadowOn = 1;
    style.faceFill.color = 0x0000FF;
    part->SetCharStyle(style, TextFillImages{});
    TEXT_FRAME frame = part->GetFrame();
    frame.alignment = 2;
    frame.direction = 0;
    part->SetFrame(frame);

    // The face name is appended, so what the list already holds stays in front.
    FaceNameList names{"first"};
    EXPECT_TRUE(part->GetAttribute(KXATTR_TEXT_FACE, &names, 0));
    EXPECT_EQ(names, (FaceNameList{"first", "ＭＳ 明朝"}));
    double size = 0;
    EXPECT_TRUE(part->GetAttribute(KXATTR_TEXT_SIZE, &size, 0));
    EXPECT_EQ(size, 240.0);
    // The flags come back as masked bits, not as 0 or 1: decoration 1 | 4 yields 1, 0 and 4 in the
    // first three places, and shadowOn fills the fourth.
    std::array<int, 4> flags{};
    EXPECT_TRUE(part->GetAttribute(KXATTR_TEXT_FLAGS, flags.data(), 0));
    EXPECT_EQ(flags, (std::array<int, 4>{1, 0, 4, 1}));
    int value = 0;
    EXPECT_TRUE(part->GetAttribute(KXATTR_TEXT_COLOR, &value, 0));
    EXPECT_EQ(value, 0x0000FF);
    EXPECT_TRUE(part->GetAttribute(KXATTR_TEXT_ALIGNMENT, &value, 0));
    EXPECT_EQ(value, 2);
    // Direction 0 in the frame reads as vertical 1: the attribute has the opposite sense of the
    // record.
    EXPECT_TRUE(part->GetAttribute(KXATTR_TEXT_VERTICAL, &value, 0));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(part->GetAttribute(7, &value, 0));
    EXPECT_FALSE(part->SetAttribute(10, &value, nullptr));
}

TEST_F(TextPartsModelTest, FlagsChangeOnlyWhereTheMaskSays)
{
    auto part = MakeText("A");
    const int on[4] = {1, 1, 0, 1};
    const int onlyShadow[4] = {0, 0, 0, 1};
    // The first array holds the values, the second the places to change. Place 0 is 1 in the
    // values but 0 in the mask, so decoration stays 0 and only the shadow is switched on.
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_FLAGS, on, onlyShadow));
    EXPECT_EQ(part->GetStyle().decoration, 0);
    EXPECT_EQ(part->GetStyle().shadowOn, 1);
    // Switching the shadow on with offsets of 0 gives it 7 both ways; at 0 it would lie right
    // behind the glyphs.
    EXPECT_EQ(part->GetStyle().shadowOffsetX, 7);
    EXPECT_EQ(part->GetStyle().shadowOffsetY, 7);

    TEXT_STYLE style = part->GetStyle();
    style.shadowOffsetX = -20;
    part->SetCharStyle(style, TextFillImages{});
    const int off[4] = {0, 0, 0, 0};
    const int all[4] = {1, 1, 1, 1};
    const int bold[4] = {1, 0, 0, 0};
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_FLAGS, on, bold));
    EXPECT_EQ(part->GetStyle().decoration, 1);
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_FLAGS, off, all));
    EXPECT_EQ(part->GetStyle().decoration, 0);
    EXPECT_EQ(part->GetStyle().shadowOn, 0);
    EXPECT_EQ(part->GetStyle().shadowOffsetX, -20);
}

// Solid and pattern fills take the colour in the fill itself, a gradation at the stop whose
// position is 0. With the second stop at 50 neither checked place changes, yet the call still
// returns true.
TEST_F(TextPartsModelTest, ColourGoesToTheFillOrTheGradationStopAtZero)
{
    struct Case
    {
        const char* name;
        WORD kind;
        WORD stops;
        WORD secondPosition;
        COLORREF fill;
        COLORREF stop1;
    } cases[] = {
        {"solid", 1, 2, 100, 0xABCDEF, 0},
        {"pattern", 2, 2, 100, 0xABCDEF, 0},
        {"gradation with a stop at 0", 3, 2, 0, 0, 0xABCDEF},
        {"gradation without one", 3, 2, 50, 0, 0},
        {"stop count past the table", 3, 300, 50, 0, 0},
    };
    for (const Case& c : cases) {
        auto part = MakeText("A");
        TEXT_STYLE style = DefaultStyle();
        style.faceFill.color = 0;
        style.faceFill.kind = c.kind;
        style.faceFill.gradColorNum = c.stops;
        // Stop 0 sits at 10, so a search that simply took the first stop would leave stop 1 black
        // and fail the third row.
        style.faceFill.gradColorPos[0] = 10;
        style.faceFill.gradColorPos[1] = c.secondPosition;
        style.faceFill.gradColorTbl[1] = 0;
        part->SetCharStyle(style, TextFillImages{});
        const int colour = 0xABCDEF;
        EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_COLOR, &colour, nullptr)) << c.name;
        EXPECT_EQ(part->GetStyle().faceFill.color, c.fill) << c.name;
        EXPECT_EQ(part->GetStyle().faceFill.gradColorTbl[1], c.stop1) << c.name;
    }
}

TEST_F(TextPartsModelTest, FaceNamesAreReplacedOrSetWithinTheField)
{
    auto part = MakeText("A");
    const FontReplacementList none{{"Other", 0, "IPAMincho", 1}};
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_FACE, &none, nullptr));
    EXPECT_STREQ(part->GetStyle().faceName, texttest::kGothic);
    // The current name is listed twice and the first match wins, giving IPAMincho and not Y. A
    // list without the name, as above, still returns true and changes nothing.
    const FontReplacementList entries{
        {"Other", 0, "X", 1}, {texttest::kGothic, 1, "IPAMincho", 2}, {texttest::kGothic, 1, "Y", 3}};
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_FACE, &entries, nullptr));
    EXPECT_STREQ(part->GetStyle().faceName, "IPAMincho");

    // With a device context the value is a face name, cut at whole characters within 31 bytes.
    TEXT_FRAME frame = part->GetFrame();
    frame.autoSize = 0;
    part->SetFrame(frame);
    platform::DeviceContext dc;
    dc.CreateCompatibleDC(nullptr);
    // 2 + 15 x 2 = 32 bytes, one too many. Byte 31 would be half of the last character, so the cut
    // falls at 2 + 14 x 2 = 30.
    std::string longName = "AB";
    for (int i = 0; i < 15; ++i)
        longName += "\x82\xa0";
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_FACE, longName.c_str(), &dc));
    EXPECT_EQ(std::string(part->GetStyle().faceName), longName.substr(0, 30));
}

TEST_F(TextPartsModelTest, WritingDirectionSwapsTheFrameOnlyWhenItChanges)
{
    auto part = MakeText("A", 10, 20, 110, 50);
    const int horizontal = 0;
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_VERTICAL, &horizontal, nullptr));
    EXPECT_EQ(part->GetStoredPoints()[1].x, 110);
    EXPECT_EQ(part->IsRefitPending(), 0);
    const int vertical = 1;
    // The 100 by 30 frame becomes 30 by 100 with the corner (10, 20) held: right edge 10 + 30 =
    // 40, bottom edge 20 + 100 = 120. A refit is left pending.
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_VERTICAL, &vertical, nullptr));
    EXPECT_EQ(part->GetFrame().direction, 0);
    EXPECT_EQ(part->GetStoredPoints()[0].x, 10);
    EXPECT_EQ(part->GetStoredPoints()[1].x, 40);
    EXPECT_EQ(part->GetStoredPoints()[1].y, 120);
    EXPECT_EQ(part->IsRefitPending(), 1);

    const int alignment = 3;
    EXPECT_TRUE(part->SetAttribute(KXATTR_TEXT_ALIGNMENT, &alignment, nullptr));
    EXPECT_EQ(part->GetFrame().alignment, 3);
}

TEST_F(TextPartsModelTest, OnlyCentredArcTextIsSelectedAlone)
{
    auto part = MakeText("A");
    part->SetCentreOnPage(1);
    EXPECT_FALSE(part->IsExclusiveSelection());
    TEXT_LAYOUT layout = part->GetLayout();
    layout.textMode = 1;
    part->SetLayout(layout);
    EXPECT_TRUE(part->IsExclusiveSelection());
    // The return value is not the deform flag: mode 1 returns 1 while IsDeformed stays 0. Mode 3
    // below does set the flag.
    EXPECT_EQ(part->UpdateDeformFlag(), 1);
    EXPECT_EQ(part->IsDeformed(), 0);
    layout.textMode = 3;
    part->SetLayout(layout);
    part->UpdateDeformFlag();
    EXPECT_EQ(part->IsDeformed(), 1);
}

} // namespace
