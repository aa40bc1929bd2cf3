/*
 * Tests the scan that finds what face, size and colour the selected text parts of a page have in
 * common. AddText puts parts on a page, ScanInOrder selects them in a given order and runs
 * SelectedTextAttrCheck, and the tests look at the flags, the style record and, for image fills,
 * the image handed out. Selection order matters because the most recently selected part is scanned
 * first. The last test calls the search for a gradation stop directly.
 */
#include "text/SelectedTextAttrCheck.h"

#include "model/KxPartsContainer.h"
#include "model/KxRectParts.h"
#include "parts/KxImageItem.h"
#include "text/TextPartsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using texttest::DefaultStyle;
using texttest::MakeText;

namespace {

CPondrelTextParts* AddText(CKxPartsContainer& page, COLORREF colour, WORD size,
                           const char* face = texttest::kGothic)
{
    auto part = MakeText("A");
    TEXT_STYLE style = DefaultStyle(face, size);
    style.faceFill.color = colour;
    part->SetCharStyle(style, TextFillImages{});
    // The plain pointer is taken before release() empties the unique_ptr; the page takes the part
    // over, so callers only borrow it.
    CPondrelTextParts* raw = part.get();
    page.AddPart(part.release());
    return raw;
}

struct Flags
{
    bool face;
    bool size;
    bool colour;
};

Flags ScanInOrder(CKxPartsContainer& page, const std::vector<CKxParts*>& order, TEXT_STYLE* record = nullptr)
{
    // Tests scan the same page several times, so the earlier selection has to go or its parts
    // would be scanned too.
    page.Deselect(nullptr);
    for (CKxParts* part : order)
        page.Select(part, false);
    SelectedTextAttrCheck check(nullptr, &page);
    TEXT_STYLE style{};
    check.Scan(style);
    if (record)
        *record = style;
    return Flags{check.m_bSameFace, check.m_bSameSize, check.m_bSameColor};
}

TEST(SelectedTextAttrCheckTest, OnePartGivesItsStyleAndAllFlags)
{
    CKxPartsContainer page;
    CPondrelTextParts* part = AddText(page, 0x123456, 240);
    TEXT_STYLE style = part->GetStyle();
    style.decoration = 5;
    part->SetCharStyle(style, TextFillImages{});
    TEXT_STYLE record{};
    const Flags flags = ScanInOrder(page, {part}, &record);
    EXPECT_TRUE(flags.face && flags.size && flags.colour);
    EXPECT_EQ(std::memcmp(&record, &part->GetStyle(), sizeof record), 0);
}

TEST(SelectedTextAttrCheckTest, FlagsDoNotDependOnTheSelectionOrder)
{
    CKxPartsContainer page;
    // The first two differ in colour only and the first and third in size only, so in every order
    // both flags must fall while the face stays shared.
    std::array<CKxParts*, 3> parts = {AddText(page, 0x0000FF, 240), AddText(page, 0x00FF00, 240),
                                      AddText(page, 0x0000FF, 360)};
    // next_permutation stops after the last sorted order, so starting sorted is what makes it run
    // through all six.
    std::sort(parts.begin(), parts.end());
    do {
        const Flags flags = ScanInOrder(page, {parts.begin(), parts.end()});
        EXPECT_TRUE(flags.face);
        EXPECT_FALSE(flags.size);
        EXPECT_FALSE(flags.colour);
    } while (std::next_permutation(parts.begin(), parts.end()));
}

TEST(SelectedTextAttrCheckTest, LockedTextAndOtherPartsAreSkipped)
{
    CKxPartsContainer page;
    CPondrelTextParts* first = AddText(page, 0x0000FF, 240);
    // This part differs in face, size and colour and is selected after the first, so counting it
    // would clear all the flags and give a size of 360.
    CPondrelTextParts* locked = AddText(page, 0x00FF00, 360, "Other");
    locked->SetLocked(1);
    auto box = std::make_unique<CKxRectParts>();
    CKxParts* other = box.get();
    page.AddPart(box.release());
    TEXT_STYLE record{};
    const Flags flags = ScanInOrder(page, {first, locked, other}, &record);
    EXPECT_TRUE(flags.face && flags.size && flags.colour);
    EXPECT_EQ(record.size, 240);
    // The most recently selected text part gives the style; a second one clears the decoration.
    TEXT_STYLE bold = first->GetStyle();
    bold.decoration = 1;
    first->SetCharStyle(bold, TextFillImages{});
    CPondrelTextParts* second = AddText(page, 0x0000FF, 240);
    ScanInOrder(page, {first, second}, &record);
    EXPECT_EQ(record.decoration, 0);
}

TEST(SelectedTextAttrCheckTest, ImageFacesLeaveTheColourFlagAndTravelWithTheirItems)
{
    texttest::PngItems png;
    CKxPartsContainer page;
    CPondrelTextParts* plain = AddText(page, 0x0000FF, 240);
    CPondrelTextParts* other = AddText(page, 0x00FF00, 240);
    CPondrelTextParts* image = AddText(page, 0x00FF00, 240);
    TEXT_STYLE style = image->GetStyle();
    style.faceFill.kind = 4;
    std::unique_ptr<CKxImageItem> item(png.Make());
    image->SetCharStyle(style, TextFillImages{item.get(), nullptr});

    // The image part's colour field is green against the plain red, yet an image fill does not
    // count; a third part with a solid green does.
    EXPECT_TRUE(ScanInOrder(page, {plain, image}).colour);
    EXPECT_FALSE(ScanInOrder(page, {plain, image, other}).colour);

    // Scanned first, the image part's fill is taken over by the next part's whole fill.
    page.Deselect(nullptr);
    page.Select(plain, false);
    page.Select(image, false); // most recent: scanned first
    SelectedTextAttrCheck check(nullptr, &page);
    TEXT_STYLE record{};
    TextFillImages images;
    check.Scan(record, &images);
    EXPECT_TRUE(check.m_bSameColor);
    EXPECT_EQ(record.faceFill.kind, 1);
    EXPECT_EQ(images.face, nullptr);

    page.Deselect(nullptr);
    page.Select(image, false);
    check.Scan(record, &images);
    EXPECT_EQ(images.face, image->GetFaceImage());
}

TEST(SelectedTextAttrCheckTest, GradationsCompareTheirStopAtZero)
{
    TEXT_FILL fill{};
    fill.kind = 3;
    fill.gradColorNum = 3;
    fill.gradColorPos[0] = 30;
    // The third stop is left zeroed and so also lies at 0, with colour 0; the first match has to
    // win to give 0x445566.
    fill.gradColorPos[1] = 0;
    fill.gradColorTbl[1] = 0x445566;
    EXPECT_EQ(SelectedTextAttrCheck::FindStopColour(0, fill), 0x445566u);
    EXPECT_EQ(SelectedTextAttrCheck::FindStopColour(100, fill), static_cast<COLORREF>(-1));
    fill.gradColorNum = 300;
    EXPECT_EQ(SelectedTextAttrCheck::FindStopColour(77, fill), static_cast<COLORREF>(-1));
}

} // namespace
