/*
 * Checks the main window's text bar in both directions: what it shows for the selected parts, and
 * what a face, size or colour chosen in it does to them or to the document's defaults. The fixture
 * puts parts straight onto the page and selects them, which the bar is not told about, so tests
 * call UpdateTextBar() or go through a command and run the events before they read the bar. Open()
 * must come first, since the other helpers go through the frame it stores. Sizes are held in
 * tenths of a point, so 240 is shown as 24. Where selected parts disagree, the size box is empty
 * and the colour is -1.
 */
#include "app/FrameTestSupport.h"
#include "app/PondrelView.h"
#include "document/PondrelDoc.h"
#include "edit/PondrelEvent.h"
#include "model/KxGroupParts.h"
#include "model/KxPartsContainer.h"
#include "parts/KxFigParts.h"
#include "text/ArtTextTestSupport.h"
#include "text/KxTextTestSupport.h"
#include "text/TextPartsTestSupport.h"
#include "ui/ColorToolButton.h"
#include "ui/DecoBar.h"
#include "ui/DialogOpeners.h"
#include "ui/FontComboBox.h"
#include "ui/PartsDlgBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cstring>

namespace {

using frametest::FrameTest;
using frametest::ProcessEvents;

class TextBarTest : public FrameTest
{
protected:
    // Adds to the selection instead of replacing it, so calling this twice gives a selection of
    // two. A test that wants a fresh start deselects first.
    CPondrelTextParts* AddText(WORD size, COLORREF colour, WORD mode = 0, double left = 0)
    {
        auto part = texttest::MakeText("A", left, 0, left + 100, 30);
        TEXT_STYLE style = texttest::DefaultStyle(texttest::kGothic, size);
        style.faceFill.color = colour;
        part->SetCharStyle(style, TextFillImages{});
        TEXT_LAYOUT layout = part->GetLayout();
        layout.textMode = mode;
        part->SetLayout(layout);
        // The page takes over the part at release(), so the pointer for the caller is taken before
        // that. It is borrowed and good while the page keeps the part.
        CPondrelTextParts* raw = part.get();
        Page()->AddPart(part.release());
        Page()->Select(raw, false);
        return raw;
    }

    CKxArtTextParts* AddArt(WORD size, COLORREF colour)
    {
        ART_TEXT_BLOCK block = arttest::MeasuredBlock(0, "ABC", false, size);
        // The colour has to be in the block before the record is built, because the part is loaded
        // from that record.
        block.style.fillColor = colour;
        auto part = arttest::Load(arttest::PartRecord(0, block));
        CKxArtTextParts* raw = part.get();
        Page()->AddPart(part.release());
        Page()->Select(raw, false);
        return raw;
    }

    // Looked up anew at each call instead of being stored, so it can't be used before Open() has
    // set the frame.
    CKxPartsContainer* Page() { return m_frame->GetLayoutView()->GetPage(); }
    QString SizeText() { return m_frame->GetDecoBar()->GetSizeCombo()->currentText(); }
    QString FaceText() { return m_frame->GetDecoBar()->GetFontCombo()->currentText(); }
    COLORREF Colour() { return m_frame->GetDecoBar()->GetColorButton(CDecoBar::kTextColorId)->GetColor(); }

    // Hides the base class's Open(), which it calls to get the frame. Its asserts end just this
    // helper, not the test that called it.
    void Open()
    {
        m_frame = FrameTest::Open();
        ASSERT_NE(m_frame, nullptr);
        ASSERT_NE(Page(), nullptr);
    }

    texttest::InstalledFonts m_fonts;
    CMainFrame* m_frame = nullptr;
};

TEST_F(TextBarTest, TheSelectedTextShowsItsFaceSizeAndColourUntilTheyDiffer)
{
    Open();
    AddText(240, 0x0000FF);
    m_frame->UpdateTextBar();
    EXPECT_EQ(FaceText(), QStringLiteral("IPAゴシック"));
    EXPECT_EQ(SizeText(), QStringLiteral("24"));
    // COLORREF keeps red in its lowest byte, so 0x0000FF is pure red.
    EXPECT_EQ(Colour(), 0x0000FFu);

    auto& event = static_cast<CPondrelEvent&>(m_frame->GetLayoutView()->GetEvent());
    // AddText() bypasses the commands and leaves no undo point, so one is saved by hand. Without
    // it the undo below would have no state with the single text to return to.
    event.SaveUndoState(1);
    AddText(105, 0x0000FF);
    m_frame->UpdateTextBar();
    // 24 and 10.5 points differ, so the size goes blank, while the face and the colour agree and
    // stay. The three are merged independently of one another.
    EXPECT_TRUE(SizeText().isEmpty());
    EXPECT_EQ(FaceText(), QStringLiteral("IPAゴシック"));
    EXPECT_EQ(Colour(), 0x0000FFu);

    // Undo brings the single part back, and the bar with it.
    ASSERT_TRUE(m_frame->GetLayoutView()->OnCommand(57643));
    // UpdateTextBar() is left out on purpose: the undo has to refresh the bar by itself once the
    // events have run.
    ProcessEvents();
    EXPECT_EQ(SizeText(), QStringLiteral("24"));
}

// The bar follows each selection the user makes: on the page by mouse, by Ctrl+A, by the select-all
// command and in the object list.
TEST_F(TextBarTest, TheBarFollowsEverySelectionTheUserMakes)
{
    Open();
    m_frame->show();
    m_frame->activateWindow();
    // Key presses and focus need an active window, and activation arrives some time after it was
    // asked for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    CPondrelView* view = m_frame->GetLayoutView();
    view->SetZoomPreset(32783); // 100 %
    view->setFocus();
    // The texts cover -300 to -200 and 200 to 300, each 30 high from 0. Clicks at (-285, 10) and
    // (215, 10) therefore hit one text each, and (0, 600) hits neither.
    CPondrelTextParts* big = AddText(240, RGB(0, 0, 0), 0, -300);
    CPondrelTextParts* small = AddText(140, RGB(255, 0, 0), 0, 200);
    // Null clears the whole selection, so that the clicks below start from nothing.
    Page()->Deselect(nullptr);
    m_frame->RebuildObjectList(view);
    ProcessEvents();
    // The value the colour button reports when the selection has no common colour.
    const COLORREF mixed = static_cast<COLORREF>(-1);
    const QString defaultSize = CDecoBar::FormatSizeText(Document()->m_textDefaults.style.size);
    const auto clickAt = [&](DPoint point) {
        // Points are given in document coordinates and converted for the viewport; the events are
        // run afterwards so that the bar has caught up before it is read.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->DocToClient(point).toPoint());
        ProcessEvents();
    };
    // The caller passes its own line, since a failure in here would otherwise name the same line
    // for all callers.
    const auto expectBar = [&](const QString& size, COLORREF colour, int line) {
        EXPECT_EQ(SizeText(), size) << "line " << line;
        EXPECT_EQ(Colour(), colour) << "line " << line;
    };

    clickAt(DPoint{-285, 10});
    expectBar(QStringLiteral("24"), RGB(0, 0, 0), __LINE__);
    clickAt(DPoint{215, 10});
    expectBar(QStringLiteral("14"), RGB(255, 0, 0), __LINE__);
    // Back to the first text: the bar must also follow when it has to return to values it showed
    // before.
    clickAt(DPoint{-285, 10});
    expectBar(QStringLiteral("24"), RGB(0, 0, 0), __LINE__);
    // A click on the empty paper shows the defaults again.
    clickAt(DPoint{0, 600});
    EXPECT_TRUE(Page()->GetSelection().empty());
    expectBar(defaultSize, Document()->m_textDefaults.style.faceFill.color, __LINE__);

    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(Page()->GetSelection().size(), 2u);
    expectBar(QString(), mixed, __LINE__);

    QListWidget* list = m_frame->GetObjectList()->GetList();
    ASSERT_EQ(list->count(), 2);
    // Empties the selection, so that the bar has to change again when the list row is clicked.
    clickAt(DPoint{0, 600});
    expectBar(defaultSize, Document()->m_textDefaults.style.faceFill.color, __LINE__);
    // The front-most part is listed first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ProcessEvents();
    // The text added last lies in front and so has row 0, which makes it the 14 point one.
    ASSERT_TRUE(Page()->IsSelected(small));
    ASSERT_FALSE(Page()->IsSelected(big));
    expectBar(QStringLiteral("14"), RGB(255, 0, 0), __LINE__);

    m_frame->ExecuteCommand(32801);
    ProcessEvents();
    expectBar(QString(), mixed, __LINE__);
}

TEST_F(TextBarTest, SelectedArtTextMergesItsFaceSizeAndColourIntoTheBar)
{
    Open();
    const QString gothic = QStringLiteral("IPAゴシック");
    const COLORREF mixed = static_cast<COLORREF>(-1);
    // Art text alone shows its own values, not the document's defaults.
    CKxArtTextParts* art = AddArt(300, RGB(200, 0, 0));
    m_frame->UpdateTextBar();
    EXPECT_EQ(FaceText(), gothic);
    EXPECT_EQ(SizeText(), QStringLiteral("30"));
    EXPECT_EQ(Colour(), RGB(200, 0, 0));

    const struct
    {
        WORD textSize;
        COLORREF textColour;
        const char* size;
        // The first row matches the art text, so 30 and its colour stay. The second puts 24 beside
        // 30 and another colour beside it, so the size goes blank and the colour mixed.
        COLORREF colour;
    } cases[] = {{300, RGB(200, 0, 0), "30", RGB(200, 0, 0)}, {240, 0x0000FF, "", mixed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textSize);
        CPondrelTextParts* text = AddText(c.textSize, c.textColour);
        m_frame->UpdateTextBar();
        EXPECT_EQ(FaceText(), gothic);
        EXPECT_EQ(SizeText(), QString::fromLatin1(c.size));
        EXPECT_EQ(Colour(), c.colour);
        // Takes the text away again, so that the next row is merged with the art text alone.
        Page()->RemovePart(text, true);
    }

    // Text parts that disagree stay mixed whatever the art text says; locked art text is not asked.
    AddText(240, 0x0000FF);
    // This text agrees with the art text in size and colour, but the 24 point one before it does
    // not, and one disagreement is enough.
    AddText(300, RGB(200, 0, 0));
    m_frame->UpdateTextBar();
    EXPECT_TRUE(SizeText().isEmpty());
    EXPECT_EQ(Colour(), mixed);
    Page()->Deselect(nullptr);
    AddText(240, 0x0000FF);
    // Locked, its 30 points are left out of the merge. If they were counted, the size below would
    // be blank instead of 24.
    art->SetLocked(1);
    Page()->Select(art, false);
    m_frame->UpdateTextBar();
    EXPECT_EQ(SizeText(), QStringLiteral("24"));
    EXPECT_EQ(Colour(), 0x0000FFu);
}

TEST_F(TextBarTest, EditableTextRefusesTheTextModesAskedFor)
{
    Open();
    CPondrelView* view = m_frame->GetLayoutView();
    // A text in mode 1. The second call shows that the last flag turns this mode away.
    CPondrelTextParts* arc = AddText(240, 0, 1);
    EXPECT_TRUE(view->SelectionHasEditableText(true, false, true, false));
    EXPECT_FALSE(view->SelectionHasEditableText(true, false, false, true));
    Page()->Deselect(nullptr);
    // In mode 2 the answers swap: the call that refused mode 1 accepts this text.
    AddText(240, 0, 2);
    EXPECT_FALSE(view->SelectionHasEditableText(true, true, true, false));
    EXPECT_TRUE(view->SelectionHasEditableText(true, false, false, true));
    // The locked text is passed over and neither counts nor refuses: with the last flag set, the
    // mode 1 part would otherwise be in the way.
    arc->SetLocked(1);
    Page()->Select(arc, false);
    EXPECT_TRUE(view->SelectionHasEditableText(true, false, false, true));
    // With the first flag off as well, the unlocked text no longer counts as editable.
    EXPECT_FALSE(view->SelectionHasEditableText(false, false, false, false));
}

std::string FaceOf(const CPondrelTextParts* part)
{
    const TEXT_STYLE& style = part->GetStyle();
    // The name sits in a fixed array and may fill it without a closing zero, so the length is
    // bounded by the array.
    return std::string(style.faceName, strnlen(style.faceName, sizeof style.faceName));
}

TEST_F(TextBarTest, ChoosingAFaceInTheBarChangesTheSelectedTextWithOneUndoPoint)
{
    Open();
    CPondrelTextParts* part = AddText(240, 0);
    m_frame->UpdateTextBar();
    CFontComboBox* faces = m_frame->GetDecoBar()->GetFontCombo();
    // The bar must stand on a real item, as the Down key moves on from there.
    ASSERT_GE(faces->currentIndex(), 0);
    auto& event = static_cast<CPondrelEvent&>(m_frame->GetLayoutView()->GetEvent());
    const int undoBefore = event.GetUndoCount();

    // One step down the list applies the face at once; no Enter is needed.
    QTest::keyClick(faces, Qt::Key_Down);
    const std::optional<std::string> chosen = faces->GetItemFaceName(faces->currentIndex());
    ASSERT_TRUE(chosen);
    // If the step had not left the old face, the checks below would pass without any change.
    ASSERT_NE(*chosen, texttest::kGothic);
    EXPECT_EQ(FaceOf(part), *chosen);
    EXPECT_EQ(event.GetUndoCount(), undoBefore + 1);

    ASSERT_TRUE(m_frame->GetLayoutView()->OnCommand(57643));
    // The text is taken from the selection again after the undo, not through the pointer from
    // before it.
    EXPECT_EQ(FaceOf(static_cast<CPondrelTextParts*>(Page()->GetSelection().front())), texttest::kGothic);
}

// The bar's face, size and colour reach an art text and a library text selected beside a text of
// the program's own through their own text road; a group, whose face-name attribute is a list of
// names to replace, takes the face as such a list and keeps its size and colour.
TEST_F(TextBarTest, TheBarsFaceSizeAndColourReachArtAndLibraryTextAndAGroupTakesTheFace)
{
    Open();
    CPondrelTextParts* own = AddText(240, 0);
    CKxArtTextParts* art = AddArt(300, RGB(200, 0, 0));
    kxtexttest::Spec spec;
    spec.text = "AB";
    auto library = kxtexttest::Load(kxtexttest::Record(spec));
    CKxTextParts* kx = library.get();
    Page()->AddPart(library.release());
    Page()->Select(kx, false);
    auto group = std::make_unique<CKxGroupParts>();
    // An art text of 30 points inside the group. It is read later to show that it keeps its size
    // and colour.
    group->AddChild(arttest::Load(arttest::PartRecord(0, arttest::MeasuredBlock(0, "XY", false, 300))));
    CKxGroupParts* grouped = group.get();
    Page()->AddPart(group.release());
    Page()->Select(grouped, false);
    // Asks the group itself for its faces, whereas groupArt reaches the child, since the size and
    // colour are checked there.
    const auto groupFace = [grouped] {
        FaceNameList names;
        grouped->GetAttribute(KXATTR_FACENAMES, &names, 0);
        return names;
    };
    const auto groupArt = [grouped] { return static_cast<CKxArtTextParts*>(grouped->GetChild(0)); };
    m_frame->UpdateTextBar();

    CFontComboBox* faces = m_frame->GetDecoBar()->GetFontCombo();
    QTest::keyClick(faces, Qt::Key_Down);
    const std::optional<std::string> chosen = faces->GetItemFaceName(faces->currentIndex());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(FaceOf(own), *chosen);
    FaceNameList artFace;
    art->GetAttribute(1, &artFace, 0);
    EXPECT_EQ(artFace, FaceNameList{*chosen});
    FaceNameList kxFace;
    kx->GetAttribute(KXATTR_FACENAMES, &kxFace, 0);
    EXPECT_EQ(kxFace, FaceNameList{*chosen});
    EXPECT_EQ(groupFace(), FaceNameList{*chosen});

    QComboBox* sizes = m_frame->GetDecoBar()->GetSizeCombo();
    // Selecting the old text first makes the typed digits replace it instead of being added to it.
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("18"));
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(own->GetStyle().size, 180);
    // Attribute 2 is the size, but its type depends on the part: art text fills a double and
    // library text a WORD. The variable handed over must match, as the call just gets an address.
    double artSize = 0;
    art->GetAttribute(2, &artSize, 0);
    EXPECT_EQ(artSize, 180.0);
    WORD kxSize = 0;
    ASSERT_TRUE(kx->GetAttribute(2, &kxSize, 0));
    EXPECT_EQ(kxSize, 180);
    double groupSize = 0;
    groupArt()->GetAttribute(2, &groupSize, 0);
    EXPECT_EQ(groupSize, 300.0);

    // Goes to the view directly, which spares the test the colour dialog behind the button.
    m_frame->GetLayoutView()->SetTextColor(RGB(0, 90, 200));
    COLORREF artColour = 0;
    art->GetAttribute(4, &artColour, 0);
    EXPECT_EQ(artColour, RGB(0, 90, 200));
    COLORREF kxColour = 0;
    ASSERT_TRUE(kx->GetAttribute(4, &kxColour, 0));
    EXPECT_EQ(kxColour, RGB(0, 90, 200));
    COLORREF groupColour = 0;
    groupArt()->GetAttribute(4, &groupColour, 0);
    EXPECT_NE(groupColour, RGB(0, 90, 200));

    // Every text already holding the colour, choosing it again takes no undo step.
    auto& event = static_cast<CPondrelEvent&>(m_frame->GetLayoutView()->GetEvent());
    // Empties the undo lists, so the counts below start from 0.
    event.ClearUndoLists();
    m_frame->GetLayoutView()->SetTextColor(RGB(0, 90, 200));
    EXPECT_EQ(event.GetUndoCount(), 0);
    // One step of blue more is a new colour for the selected texts, and changing all of them
    // together takes a single undo point.
    m_frame->GetLayoutView()->SetTextColor(RGB(0, 90, 201));
    EXPECT_EQ(event.GetUndoCount(), 1);
}

// "IPA明朝" and "IPA P明朝".
constexpr char kMincho[] = "IPA\x96\xbe\x92\xa9";
// Written as bytes because the style record keeps faces in a char array; FindFace() takes the same
// form.
constexpr char kPMincho[] = "IPA P\x96\xbe\x92\xa9";

// Like AddText(), but the part is handed to the caller instead of the page, because a group will
// own it.
std::unique_ptr<CPondrelTextParts> GroupedText(WORD size, COLORREF colour, double left)
{
    auto part = texttest::MakeText("A", left, 0, left + 100, 30);
    TEXT_STYLE style = texttest::DefaultStyle(texttest::kGothic, size);
    style.faceFill.color = colour;
    part->SetCharStyle(style, TextFillImages{});
    return part;
}

// Choosing a face, 12 points and red in the bar: the bar then shows what the selection holds, not
// the choice, and the choice becomes the next new text's default only when no text is selected. A
// group's texts take the face through the group; its size and colour stay.
TEST_F(TextBarTest, AfterAChoiceTheBarShowsWhatTheSelectionHolds)
{
    Open();
    const COLORREF mixed = static_cast<COLORREF>(-1);
    const COLORREF red = RGB(255, 0, 0);
    // A reference to the document's live defaults, so the loop can reset them through it and later
    // see what a choice did to them. The copy below is what it resets them to.
    TEXT_STYLE& defaults = Document()->m_textDefaults.style;
    const TEXT_STYLE original = defaults;
    // Answers the colour dialog with red and OK at once, for as long as pick lives.
    DialogOpeners::ScopedColorOpener pick([red](QWidget*, COLORREF* color) {
        *color = red;
        return true;
    });
    CFontComboBox* faces = m_frame->GetDecoBar()->GetFontCombo();
    QComboBox* sizes = m_frame->GetDecoBar()->GetSizeCombo();
    const int mincho = faces->FindFace(kMincho);
    // Above 0, not just found: the loop first goes to the item before this one.
    ASSERT_GT(mincho, 0);

    // Moves on by 300 with each part added and is not reset between cases, so new parts do not
    // land on those of earlier cases.
    double left = 0;
    const auto group = [&] {
        auto made = std::make_unique<CKxGroupParts>();
        made->AddChild(GroupedText(240, RGB(0, 0, 200), left));
        // The first text is 100 wide, so an offset of 120 leaves a gap of 20.
        made->AddChild(GroupedText(240, RGB(0, 0, 200), left + 120));
        CKxGroupParts* raw = made.get();
        Page()->AddPart(made.release());
        Page()->Select(raw, false);
        left += 300;
    };
    // A group made elsewhere with a locked text in it: the bar neither reads nor changes that text.
    struct Kept
    {
        // Borrowed from the group on the page. The box size is kept beside it, so that a frame
        // refitted to a new face or size would be noticed too.
        CPondrelTextParts* text;
        double width;
        double height;
    };
    std::vector<Kept> locked;
    const auto groupWithLocked = [&] {
        auto made = std::make_unique<CKxGroupParts>();
        made->AddChild(GroupedText(240, RGB(0, 0, 200), left));
        auto held = GroupedText(180, RGB(0, 128, 0), left + 120);
        held->SetLocked(1);
        // Read before the part is moved into the group. The move passes on ownership and leaves
        // the object where it is, so the stored pointer stays good.
        const DPoint* corners = held->GetStoredPoints();
        locked.push_back(Kept{held.get(), corners[1].x - corners[0].x, corners[1].y - corners[0].y});
        made->AddChild(std::move(held));
        CKxGroupParts* raw = made.get();
        Page()->AddPart(made.release());
        Page()->Select(raw, false);
        left += 300;
    };
    const auto square = [&] {
        auto* figure = new CKxFigParts;
        figure->SetShapeKind(1);
        const DPoint corners[2] = {{left, 100}, {left + 100, 200}};
        figure->SetStoredPoints(corners, 2);
        figure->RecalcRotated();
        Page()->AddPart(figure);
        Page()->Select(figure, false);
        left += 300;
    };
    const auto text = [&] {
        AddText(180, RGB(0, 128, 0), 0, left);
        left += 300;
    };
    // A gradation without a stop at 0 takes no colour.
    const auto gradationText = [&] {
        // Its first stop lies at 30, so the red choice finds nothing to colour. The size and the
        // face do change, which is why its case expects 12 points beside the old 0x112233.
        CPondrelTextParts* part = AddText(180, 0x112233, 0, left);
        TEXT_STYLE style = part->GetStyle();
        style.faceFill.kind = 3;
        style.faceFill.gradColorPos[0] = 30;
        part->SetCharStyle(style, TextFillImages{});
        left += 300;
    };
    const struct
    {
        const char* name;
        // Called inside the loop, so the parts are made on the page as it is then and at the
        // current value of left.
        std::vector<std::function<void()>> parts; // each adds parts, selected
        const char* face;                         // shown after the choice; null: none
        // In the last case the text goes to 12 while the group stays at 24, so the box is blank,
        // although both have taken the same face.
        const char* size;
        COLORREF colour;
        // A group does not count as a selected text here, so a choice made with just a group
        // selected also goes to the defaults.
        bool defaultsTake;
    } cases[] = {
        {"group of two texts", {group}, kMincho, "24", RGB(0, 0, 200), true},
        {"group of a text and a locked text", {groupWithLocked}, kMincho, "24", RGB(0, 0, 200), true},
        {"square", {square}, nullptr, "", mixed, true},
        {"text and square", {gradationText, square}, kMincho, "12", 0x112233, false},
        {"text and group", {text, group}, kMincho, "", mixed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults = original;
        std::strcpy(defaults.faceName, kPMincho);
        // The reset defaults differ from every part in face, size and colour, so a bar that showed
        // them by mistake would be caught.
        defaults.size = 300;
        defaults.faceFill.color = RGB(0, 255, 0);
        Page()->Deselect(nullptr);
        for (const auto& add : c.parts)
            add();
        m_frame->UpdateTextBar();

        // Stops one item short, so that the single Down press below lands on the wanted face the
        // way a user's choice would.
        faces->setCurrentIndex(mincho - 1);
        QTest::keyClick(faces, Qt::Key_Down);
        sizes->lineEdit()->selectAll();
        QTest::keyClicks(sizes->lineEdit(), QStringLiteral("12"));
        QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
        QTest::mouseClick(m_frame->GetDecoBar()->GetColorButton(CDecoBar::kTextColorId), Qt::LeftButton);
        ProcessEvents();

        // Without a face to show, the combo has no current item, which is index -1.
        EXPECT_EQ(faces->currentIndex(), c.face ? faces->FindFace(c.face) : -1);
        EXPECT_EQ(SizeText(), QString::fromLatin1(c.size));
        EXPECT_EQ(Colour(), c.colour);
        // Refreshed from the selection, the bar reads the same.
        m_frame->UpdateTextBar();
        EXPECT_EQ(faces->currentIndex(), c.face ? faces->FindFace(c.face) : -1);
        EXPECT_EQ(SizeText(), QString::fromLatin1(c.size));
        EXPECT_EQ(Colour(), c.colour);

        EXPECT_STREQ(defaults.faceName, c.defaultsTake ? kMincho : kPMincho);
        // 12 points become 120 when the defaults take the choice; otherwise the 300 set above must
        // still be there.
        EXPECT_EQ(defaults.size, c.defaultsTake ? 120 : 300);
        EXPECT_EQ(defaults.faceFill.color, c.defaultsTake ? red : RGB(0, 255, 0));
        for (const Kept& kept : locked) {
            EXPECT_EQ(FaceOf(kept.text), texttest::kGothic);
            EXPECT_EQ(kept.text->GetStyle().size, 180);
            EXPECT_EQ(kept.text->GetStyle().faceFill.color, RGB(0, 128, 0));
            const DPoint* corners = kept.text->GetStoredPoints();
            EXPECT_EQ(corners[1].x - corners[0].x, kept.width);
            EXPECT_EQ(corners[1].y - corners[0].y, kept.height);
        }
        // These texts were checked for this case, and the next case fills the list with its own.
        locked.clear();
    }
}

// Grouping selects the group: the bar reads its texts, not the document's defaults.
TEST_F(TextBarTest, RightAfterGroupingTheBarReadsTheGroupedTexts)
{
    Open();
    TEXT_STYLE& defaults = Document()->m_textDefaults.style;
    std::strcpy(defaults.faceName, kPMincho);
    // Unlike the sizes used below, so defaults shown in place of the grouped texts could not pass.
    defaults.size = 300;
    defaults.faceFill.color = RGB(0, 255, 0);
    const COLORREF mixed = static_cast<COLORREF>(-1);
    const struct
    {
        // The second text of the pair. In the first row it equals the 24 point one, so the values
        // stay; in the second, 14 points and another colour make them mixed.
        WORD second;
        COLORREF secondColour;
        const char* size;
        COLORREF colour;
    } cases[] = {{240, RGB(0, 0, 200), "24", RGB(0, 0, 200)}, {140, RGB(200, 0, 0), "", mixed}};
    double left = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Page()->Deselect(nullptr);
        AddText(240, RGB(0, 0, 200), 0, left);
        AddText(c.second, c.secondColour, 0, left + 150);
        left += 400;
        m_frame->ExecuteCommand(32861);
        // No UpdateTextBar() here: the grouping command itself has to bring the bar up to date.
        ProcessEvents();
        ASSERT_EQ(Page()->GetSelection().size(), 1u);
        ASSERT_TRUE(dynamic_cast<CKxGroupParts*>(Page()->GetSelection().front()));
        EXPECT_EQ(FaceText(), QStringLiteral("IPAゴシック"));
        EXPECT_EQ(SizeText(), QString::fromLatin1(c.size));
        EXPECT_EQ(Colour(), c.colour);
    }
    // Art text in a group is read too.
    Page()->Deselect(nullptr);
    auto made = std::make_unique<CKxGroupParts>();
    ART_TEXT_BLOCK block = arttest::MeasuredBlock(0, "XY", false, 300);
    block.style.fillColor = RGB(200, 0, 0);
    made->AddChild(arttest::Load(arttest::PartRecord(0, block)));
    CKxGroupParts* grouped = made.get();
    Page()->AddPart(made.release());
    Page()->Select(grouped, false);
    // This group was put on the page directly and not by the command, so the bar is refreshed by
    // hand.
    m_frame->UpdateTextBar();
    EXPECT_EQ(FaceText(), QStringLiteral("IPAゴシック"));
    EXPECT_EQ(SizeText(), QStringLiteral("30"));
    EXPECT_EQ(Colour(), RGB(200, 0, 0));
}

TEST_F(TextBarTest, TheSizeBoxAppliesTypedSizesInRangeOnly)
{
    Open();
    CPondrelTextParts* part = AddText(240, 0);
    m_frame->UpdateTextBar();
    QComboBox* sizes = m_frame->GetDecoBar()->GetSizeCombo();
    const struct
    {
        // The rows run on the same text, so a refused entry is seen by the size staying at 125
        // from "12.5". 0.5 is too small and 1000 too large; "nan", "-inf" and "1e300" can be read
        // as numbers but have no place in a WORD. 999 comes last and is taken as 9990.
        const char* typed;
        WORD expected;
    } cases[] = {{"12", 120},  {"9.5", 95},  {"12.5", 125}, {"0.5", 125},   {"1000", 125},
                 {"abc", 125}, {"nan", 125}, {"-inf", 125}, {"1e300", 125}, {"999", 9990}};
    for (const auto& row : cases) {
        sizes->lineEdit()->selectAll();
        QTest::keyClicks(sizes->lineEdit(), QString::fromLatin1(row.typed));
        QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(part->GetStyle().size, row.expected) << row.typed;
    }
}

TEST_F(TextBarTest, DroppingTheSizeListDownKeepsTheTypedTextAndMarksItsItem)
{
    Open();
    CPondrelTextParts* part = AddText(120, 0);
    m_frame->UpdateTextBar();
    QComboBox* sizes = m_frame->GetDecoBar()->GetSizeCombo();
    ASSERT_EQ(sizes->currentText(), QStringLiteral("12"));
    const struct
    {
        const char* typed;
        // Looked up in the list instead of being written as a number, so the rows hold if the list
        // gets other sizes.
        int item; // -1: no item of the list
    } cases[] = {{"16", sizes->findText(QStringLiteral("16"))}, {"9.5", -1}, {"12", sizes->findText("12")}};
    for (const auto& row : cases) {
        sizes->lineEdit()->selectAll();
        QTest::keyClicks(sizes->lineEdit(), QString::fromLatin1(row.typed));
        sizes->showPopup();
        // Marking an item in an editable combo can put the item's text into the edit field, so the
        // typed text is checked after the list has opened.
        EXPECT_EQ(sizes->currentText(), QString::fromLatin1(row.typed));
        EXPECT_EQ(sizes->currentIndex(), row.item) << row.typed;
        sizes->hidePopup();
        // Opening and closing the list applies nothing: the text keeps its 120 until Enter is
        // pressed.
        EXPECT_EQ(part->GetStyle().size, 120) << row.typed;
    }
    // Enter then applies what was typed, not the item the list showed before.
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("16"));
    sizes->showPopup();
    sizes->hidePopup();
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    // The last row left 12 in the box, so 160 can only come from the 16 typed after it.
    EXPECT_EQ(part->GetStyle().size, 160);
}

TEST_F(TextBarTest, WithoutATextSelectedTheSizeGoesToTheDefaultsAndTheSecondTextModeRefusesSizes)
{
    Open();
    QComboBox* sizes = m_frame->GetDecoBar()->GetSizeCombo();
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("9.5"));
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    // Nothing has been selected since Open(), so 9.5 points go to the defaults, as 95.
    EXPECT_EQ(Document()->m_textDefaults.style.size, 95);

    const auto sizeEnabled = [this] {
        // Starts as false, so true has to come from the call. The return value is checked
        // separately, as it says whether the frame knows the command at all.
        bool enabled = false;
        bool checked = false;
        EXPECT_TRUE(m_frame->UpdateCommandState(CDecoBar::kSizeComboId, &enabled, &checked));
        return enabled;
    };
    CPondrelTextParts* first = AddText(240, 0, 1);
    EXPECT_TRUE(sizeEnabled());
    // Deselects just this one part, so that the mode 2 text added next is judged alone.
    Page()->Deselect(first);
    AddText(240, 0, 2);
    EXPECT_FALSE(sizeEnabled());
    // The sheet-tab view has no text bar.
    m_frame->ShowSheetTabView();
    EXPECT_FALSE(sizeEnabled());
}

TEST_F(TextBarTest, TheColourButtonsColourTheSelectionOrTheDefaults)
{
    Open();
    CPondrelTextParts* part = AddText(240, 0);
    // Captured by reference, so setting it anew below changes what the next click picks without
    // another opener.
    COLORREF picked = 0x00FF00;
    DialogOpeners::ScopedColorOpener pick([&picked](QWidget*, COLORREF* color) {
        *color = picked;
        return true;
    });
    QTest::mouseClick(m_frame->GetDecoBar()->GetColorButton(CDecoBar::kTextColorId), Qt::LeftButton);
    EXPECT_EQ(part->GetStyle().faceFill.color, 0x00FF00u);
    EXPECT_EQ(Colour(), 0x00FF00u);

    // Nothing selected: the line and fill colours become the document's defaults; the fill's colour
    // also goes to its gradient stop at 0.
    Page()->Deselect(nullptr);
    FILL_STYLE& fill = m_frame->GetDocument()->m_figureDefaults.fill;
    fill.stopCount = 3;
    // The stop at 0 is put in the second slot on purpose: a search by position finds it there,
    // while code that just took the first slot would colour the stop at 40.
    fill.stopPositions[0] = 40;
    fill.stopPositions[1] = 0;
    fill.stopPositions[2] = 100;
    fill.stopColors[0] = fill.stopColors[1] = fill.stopColors[2] = 0x123456;
    picked = 0x0000FF;
    QTest::mouseClick(m_frame->GetDecoBar()->GetColorButton(CDecoBar::kLineColorId), Qt::LeftButton);
    picked = 0xFF0000;
    QTest::mouseClick(m_frame->GetDecoBar()->GetColorButton(CDecoBar::kFillColorId), Qt::LeftButton);
    const FIGURE_DEFAULTS& defaults = m_frame->GetDocument()->m_figureDefaults;
    EXPECT_EQ(defaults.line.color, 0x0000FFu);
    EXPECT_EQ(defaults.fill.color, 0xFF0000u);
    // The stops at 40 and 100 keep their old colour; the new one went to the middle slot, whose
    // position is 0.
    EXPECT_EQ(defaults.fill.stopColors[0], 0x123456u);
    EXPECT_EQ(defaults.fill.stopColors[1], 0xFF0000u);
    EXPECT_EQ(defaults.fill.stopColors[2], 0x123456u);
}

} // namespace
