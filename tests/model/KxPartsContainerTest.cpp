/*
 * Checks a page of parts in memory: stacking order, selection, hit tests, attribute changes,
 * background and render caches. Most tests use a fixture that fills the page with named probes,
 * which log what the page does to them and answer its questions as the test sets them. Both the
 * part list and the selection run from the newest to the oldest entry, so expected lists read in
 * reverse of the calls that built them. The page owns the parts added to it, and a test deletes
 * only those it took back or never added.
 */
#include "model/KxPartsContainer.h"

#include "model/KxEventDefine.h"
#include "model/KxGroupParts.h"
#include "model/KxRectParts.h"
#include "model/ViewHost.h"
#include "platform/gdi/DeviceContext.h"
#include "records/StockParam.h"
#include "support/RecordingAppServices.h"

#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A rectangle part that writes what the page does to it into a shared log and answers the page's
// questions as set.
class ProbeParts : public CKxRectParts
{
public:
    // The log is borrowed, not owned, so it has to outlive the probe. Several probes share one,
    // which lets a test check the order of calls across parts.
    ProbeParts(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

    const std::string& name() const { return m_name; }

    bool exclusive = false;
    bool acceptsAttribute = true;
    bool hitsRule = false;
    // Holds the last extra pointer passed in, so a test can compare its address. It is not read
    // through.
    const void* lastExtra = nullptr;

    bool IsExclusiveSelection() const override { return exclusive; }
    // The call is logged even when the probe refuses, so a refusal can be told from a part that
    // was never asked.
    bool SetAttribute(int kind, const void*, const void* extra) override
    {
        note("set" + std::to_string(kind));
        lastExtra = extra;
        return acceptsAttribute;
    }
    // Replaces the real redraw with a log entry, so no view is needed.
    void Invalidate(CKxEventDefine*, bool) override { note("invalidate"); }
    bool HitRule(double, double, int* rule, CKxEventDefine*) override
    {
        // The rule number is written only on a hit, and a null pointer is allowed. The position is
        // ignored, so a probe set to hit does so at any point.
        if (hitsRule && rule)
            *rule = 7;
        return hitsRule;
    }

private:
    // Entries read like "c:set5": the probe's name, a colon, then the action with its attribute
    // number.
    void note(const std::string& what) { m_log->push_back(m_name + ":" + what); }

    std::string m_name;
    std::vector<std::string>* m_log;
};

// Returns the type it was given, so a probe or test class can be created and placed in one
// expression without a cast. RecalcRotated runs after the points are stored, so it works from the
// new corners.
template <typename Part> Part* Placed(Part* part, double l, double t, double r, double b)
{
    const DPoint corners[2] = {{l, t}, {r, b}};
    part->SetStoredPoints(corners, 2);
    part->RecalcRotated();
    return part;
}

CKxRectParts* Rect(double l, double t, double r, double b)
{
    return Placed(new CKxRectParts, l, t, r, b);
}

// A page of named probes. Each add puts the probe in front of the earlier ones.
class ProbePage : public ::testing::Test
{
protected:
    ProbeParts* add(const std::string& name, double l, double t, double r, double b)
    {
        // The page takes ownership, while the map keeps a plain pointer for lookup. After a test
        // lets the page delete a part, its entry in the map dangles and must not be used.
        ProbeParts* part = Placed(new ProbeParts(name, &log), l, t, r, b);
        EXPECT_TRUE(page.AddPart(part));
        probes[name] = part;
        return part;
    }
    static std::vector<std::string> names(const CKxPartList& parts)
    {
        std::vector<std::string> out;
        for (CKxParts* part : parts) {
            auto* probe = dynamic_cast<ProbeParts*>(part);
            // A part that is not a probe shows up as a question mark instead of being skipped, so
            // it still breaks the comparison.
            out.push_back(probe ? probe->name() : "?");
        }
        return out;
    }
    void select(std::initializer_list<const char*> order)
    {
        // The names are selected one after another, so the last one ends up first in the
        // selection. A failed assertion leaves only this helper, and the test itself goes on.
        for (const char* name : order)
            ASSERT_TRUE(page.Select(probes.at(name), false));
    }

    // Members are destroyed in reverse order, so the page and the parts it owns go before the log
    // and the services.
    RecordingAppServices app;
    std::vector<std::string> log;
    std::map<std::string, ProbeParts*> probes;
    CKxPartsContainer page;
};

using Strings = std::vector<std::string>;

TEST_F(ProbePage, AddPartPutsNewPartsInFrontAndRefusesNullAndRepeats)
{
    ProbeParts* a = add("a", 0, 0, 10, 10);
    add("b", 0, 0, 10, 10);
    add("c", 0, 0, 10, 10);

    // Adding a part again neither duplicates it nor brings it forward: it is still last in the
    // list checked below.
    EXPECT_FALSE(page.AddPart(a));
    EXPECT_FALSE(page.AddPart(nullptr));
    EXPECT_EQ(names(page.GetParts()), (Strings{"c", "b", "a"}));
    for (CKxParts* part : page.GetParts())
        EXPECT_EQ(part->GetContainer(), &page);
}

TEST_F(ProbePage, AddNewSelectedPutsANewPartInFrontSelectedUnlessHidden)
{
    add("a", 0, 0, 10, 10);
    select({"a"});
    auto* b = new ProbeParts("b", &log);
    auto* hidden = new ProbeParts("hidden", &log);
    // Visibility is set before the part is added, because AddNewSelected decides on the selection
    // at that moment.
    hidden->SetVisible(false);
    EXPECT_TRUE(page.AddNewSelected(b));
    EXPECT_TRUE(page.AddNewSelected(hidden));
    // The hidden part takes its place in front like the other, but the selection passes over it.
    EXPECT_EQ(names(page.GetParts()), (Strings{"hidden", "b", "a"}));
    EXPECT_EQ(names(page.GetSelection()), (Strings{"b", "a"}));
    EXPECT_EQ(b->GetContainer(), &page);
    EXPECT_EQ(hidden->GetContainer(), &page);
    // A part of this page, or none, is refused and changes nothing.
    EXPECT_FALSE(page.AddNewSelected(b));
    EXPECT_FALSE(page.AddNewSelected(nullptr));
    EXPECT_EQ(page.GetParts().size(), 3u);
    EXPECT_EQ(page.GetSelection().size(), 2u);
}

TEST_F(ProbePage, SetBackgroundRectFitsTheBackgroundAndIgnoresAPageWithout)
{
    // Without a background the call does nothing; in particular it does not create one.
    page.SetBackgroundRect(DRect{-10, -20, 10, 20});
    EXPECT_FALSE(page.HasBackground());
    page.SetBackground(Rect(0, 0, 5, 5));
    page.SetBackgroundRect(DRect{-1050, -1485, 1050, 1485});
    DPoint quad[4];
    // The outline is read back as four points and boxed, so the check does not depend on which
    // corner comes first.
    page.GetBackground()->GetQuad(quad, 0);
    DRect box;
    BoundingDRect(&box, quad, 4);
    EXPECT_EQ(box.left, -1050);
    EXPECT_EQ(box.top, -1485);
    EXPECT_EQ(box.right, 1050);
    EXPECT_EQ(box.bottom, 1485);
}

TEST_F(ProbePage, RemovePartLeavesSelectionAndEditPartAndDeletesOnlyWhenAsked)
{
    ProbeParts* a = add("a", 0, 0, 10, 10);
    ProbeParts* b = add("b", 0, 0, 10, 10);
    select({"a", "b"});
    // The edit part is a separate pointer from the selection, so removal has to clear both.
    page.SetEditPart(a);

    EXPECT_TRUE(page.RemovePart(a, false));
    EXPECT_FALSE(page.IsSelected(a));
    EXPECT_EQ(page.GetEditPart(), nullptr);
    EXPECT_EQ(names(page.GetParts()), (Strings{"b"}));
    // The second removal runs before the delete, while the pointer is still valid. It is refused
    // because the part has already left the page.
    EXPECT_FALSE(page.RemovePart(a, false));
    delete a;

    EXPECT_TRUE(page.RemovePart(b, true));
    EXPECT_TRUE(page.GetParts().empty());
    EXPECT_TRUE(page.GetSelection().empty());
}

TEST_F(ProbePage, RemovePartsTakesAScatteredSetInOnePassAndKeepsTheOthersInOrder)
{
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        add(name, 0, 0, 10, 10);
    select({"a", "c", "d", "f"});
    page.SetEditPart(probes["c"]);
    auto* stranger = new ProbeParts("stranger", &log);

    // A part passed twice and one that is not on the page change nothing more.
    const std::vector<CKxParts*> leaving{probes["e"], probes["c"], stranger, probes["a"], probes["e"]};
    // The page holds f, e, d, c, b, a and loses e, c and a, which counts 3 of the 5 pointers
    // passed. The repeated one must not be deleted twice, and the stranger is left alone although
    // deletion was asked for.
    EXPECT_EQ(page.RemoveParts(leaving, true), 3u);
    EXPECT_EQ(names(page.GetParts()), (Strings{"f", "d", "b"}));
    // The selection was f, d, c, a. Losing c and a keeps the other two in their order.
    EXPECT_EQ(names(page.GetSelection()), (Strings{"f", "d"}));
    EXPECT_EQ(page.GetEditPart(), nullptr);
    delete stranger;

    // Without deletePart the parts leave the page and stay the caller's.
    ProbeParts* kept = probes["d"];
    EXPECT_EQ(page.RemoveParts({kept}, false), 1u);
    EXPECT_EQ(names(page.GetParts()), (Strings{"f", "b"}));
    EXPECT_EQ(kept->name(), "d");
    delete kept;
    EXPECT_EQ(page.RemoveParts({}, true), 0u);
}

TEST_F(ProbePage, SelectAllSelectsAsOneSelectPerPartFrontFirst)
{
    for (const char* name : {"a", "b", "c", "d"})
        add(name, 0, 0, 10, 10);
    probes["b"]->SetVisible(false);
    select({"c"});

    // The page's parts are d, c, b, a: each newly selected part goes in front of the selection.
    const std::vector<CKxParts*> added = page.SelectAll();
    // The result lists only parts that were newly selected, in the order visited. The hidden b and
    // the already selected c are missing from it.
    EXPECT_EQ(added, (std::vector<CKxParts*>{probes["d"], probes["a"]}));
    // Starting from c, the visit puts d in front and then a in front of that, so the selection
    // runs opposite to the returned list.
    EXPECT_EQ(names(page.GetSelection()), (Strings{"a", "d", "c"}));
    EXPECT_TRUE(page.SelectAll().empty());
    EXPECT_EQ(page.GetSelection().size(), 3u);
}

TEST_F(ProbePage, DeleteAllAnswersWhetherABackgroundWentAway)
{
    add("a", 0, 0, 10, 10);
    select({"a"});
    // The part is deleted, yet the answer is false, as it speaks only of the background.
    EXPECT_FALSE(page.DeleteAll());
    EXPECT_TRUE(page.GetParts().empty());
    EXPECT_TRUE(page.GetSelection().empty());

    page.SetBackground(Rect(-50, -50, 50, 50));
    EXPECT_TRUE(page.HasBackground());
    EXPECT_TRUE(page.DeleteAll());
    EXPECT_FALSE(page.HasBackground());
    EXPECT_FALSE(page.DeleteAll());
}

TEST_F(ProbePage, SetBackgroundReplacesAndKeepsTheSamePart)
{
    CKxRectParts* first = Rect(0, 0, 10, 10);
    EXPECT_EQ(page.SetBackground(first), first);
    // Setting the same background again must not delete it.
    EXPECT_EQ(page.SetBackground(first), first);
    EXPECT_EQ(page.GetBackground(), first);
    CKxRectParts* second = Rect(0, 0, 20, 20);
    page.SetBackground(second);
    EXPECT_EQ(page.GetBackground(), second);
    // The return value is the background now in place, so passing null removes the old one and
    // gives null back.
    EXPECT_EQ(page.SetBackground(nullptr), nullptr);
    EXPECT_FALSE(page.HasBackground());
}

TEST_F(ProbePage, HitPartFindsTheFrontMostVisiblePart)
{
    ProbeParts* back = add("back", 0, 0, 100, 100);
    ProbeParts* front = add("front", 50, 50, 150, 150);

    // The point 75, 75 lies in both rectangles, so the order decides. The next two points lie in
    // only one rectangle each, and the last in neither.
    EXPECT_EQ(page.HitPart(75, 75, nullptr), front);
    EXPECT_EQ(page.HitPart(25, 25, nullptr), back);
    EXPECT_EQ(page.HitPart(125, 125, nullptr), front);
    EXPECT_EQ(page.HitPart(500, 500, nullptr), nullptr);

    front->SetVisible(false);
    // A hidden part does not shield what is behind it: the same point now reaches the back
    // rectangle.
    EXPECT_EQ(page.HitPart(75, 75, nullptr), back);
    EXPECT_EQ(page.HitPart(125, 125, nullptr), nullptr);
}

TEST_F(ProbePage, HitSelectedHandleAsksTheMostRecentlySelectedFirst)
{
    // Both parts have their top-left handle at the origin.
    add("small", 0, 0, 50, 50);
    add("large", 0, 0, 100, 100);
    CKxEventDefine ctx;
    int handle = -1;

    // Nothing is selected yet, so no part answers although two have a corner at this point.
    EXPECT_EQ(page.HitSelectedHandle(0, 0, &handle, &ctx), nullptr);
    select({"small", "large"});
    // The large part was selected last and is asked first, so it wins the shared corner.
    EXPECT_EQ(page.HitSelectedHandle(0, 0, &handle, &ctx), probes["large"]);
    EXPECT_EQ(handle, 0);
    // At 50, 50 the small part has its bottom-right corner, numbered 4. For the large part this is
    // the middle, where no handle lies, so the search moves on.
    EXPECT_EQ(page.HitSelectedHandle(50, 50, &handle, &ctx), probes["small"]);
    EXPECT_EQ(handle, 4);

    // A locked part shows no handles, so the hit goes to the next selected part.
    probes["large"]->SetLocked(1);
    EXPECT_EQ(page.HitSelectedHandle(0, 0, &handle, &ctx), probes["small"]);
}

TEST_F(ProbePage, HitSelectedCellAsksOnlySelectedParts)
{
    add("table", 0, 0, 50, 50)->hitsRule = true;
    add("plain", 0, 0, 50, 50);
    int rule = 0;
    EXPECT_EQ(page.HitSelectedCell(10, 10, &rule, nullptr), nullptr);
    select({"table", "plain"});
    // The plain part was selected last and is asked first. It reports no hit, so the question
    // passes on to the table, whose rule number comes back.
    EXPECT_EQ(page.HitSelectedCell(10, 10, &rule, nullptr), probes["table"]);
    EXPECT_EQ(rule, 7);
}

TEST_F(ProbePage, SelectAndDeselectKeepTheMostRecentFirst)
{
    add("a", 0, 0, 10, 10);
    add("b", 0, 0, 10, 10);
    ProbeParts* hidden = add("hidden", 0, 0, 10, 10);
    hidden->SetVisible(false);
    auto stranger = std::unique_ptr<CKxRectParts>(Rect(0, 0, 10, 10));

    select({"a", "b"});
    EXPECT_EQ(names(page.GetSelection()), (Strings{"b", "a"}));
    // Selecting again without toggle changes nothing; with toggle it deselects.
    EXPECT_FALSE(page.Select(probes["a"], false));
    // With toggle the call also answers true when it deselects, so true means that the selection
    // changed.
    EXPECT_TRUE(page.Select(probes["a"], true));
    EXPECT_EQ(names(page.GetSelection()), (Strings{"b"}));
    EXPECT_TRUE(page.Select(probes["a"], true));
    EXPECT_EQ(names(page.GetSelection()), (Strings{"a", "b"}));

    EXPECT_FALSE(page.Select(hidden, true));
    // The stranger was never added to the page, so it cannot be selected. It stays with its smart
    // pointer, which frees it.
    EXPECT_FALSE(page.Select(stranger.get(), false));
    EXPECT_FALSE(page.Select(nullptr, false));
    EXPECT_EQ(names(page.GetSelection()), (Strings{"a", "b"}));

    EXPECT_TRUE(page.Deselect(probes["b"]));
    EXPECT_FALSE(page.Deselect(probes["b"]));
    // Null stands for the whole selection. The answer is true only while something was selected,
    // so the repeated call gives false.
    EXPECT_TRUE(page.Deselect(nullptr));
    EXPECT_FALSE(page.Deselect(nullptr));
    EXPECT_TRUE(page.GetSelection().empty());
}

TEST_F(ProbePage, SelectInRect)
{
    // Head to tail: x, p2, p1.
    add("p1", 0, 0, 100, 100);
    add("p2", 200, 0, 300, 100);
    add("x", 0, 200, 100, 300)->exclusive = true;
    // The hidden part covers the other three and is touched by most of the rectangles below, yet
    // it must not turn up in a result.
    add("hidden", 0, 0, 300, 300)->SetVisible(false);
    const DRect nothing{1000, 1000, 1100, 1100};
    const DRect both{50, 50, 250, 80};
    const DRect p1AndX{50, 50, 80, 250};
    const DRect aroundX{-10, 190, 110, 310};
    // This rectangle ends at 250 while p2 spans 200 to 300, so p2 is touched but not contained; p1
    // from 0 to 100 lies wholly inside.
    const DRect holdsP1TouchesP2{-10, -10, 250, 110};

    struct Case
    {
        const char* what;
        Strings before;
        DRect rect;
        bool contain;
        Strings result;
        Strings selection;
    };
    // The result is the earlier selection followed by the parts newly taken, in page order. With
    // p1 selected before and both touched, that gives p1, then p2 and p1. The selection holds each
    // part once and comes out reversed, as the later one goes in front.
    const Case cases[] = {
        {"touching nothing empties the selection", {"p2"}, nothing, false, {"p2"}, {}},
        {"new parts in page order", {}, both, false, {"p2", "p1"}, {"p1", "p2"}},
        {"a part selected again stands twice", {"p1"}, both, false, {"p1", "p2", "p1"}, {"p1", "p2"}},
        {"an exclusive part among others is dropped", {}, p1AndX, false, {"p1"}, {"p1"}},
        {"an exclusive part alone stays", {}, aroundX, false, {"x"}, {"x"}},
        {"contain takes only parts wholly inside", {}, holdsP1TouchesP2, true, {"p1"}, {"p1"}},
        {"touching takes both", {}, holdsP1TouchesP2, false, {"p2", "p1"}, {"p1", "p2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one page, so each first drops the selection left by the one before.
        page.Deselect(nullptr);
        // The names are selected from last to first, so the field reads in the order the selection
        // will have.
        for (auto it = c.before.rbegin(); it != c.before.rend(); ++it)
            page.Select(probes.at(*it), false);
        // Cleared after the setup, so only what SelectInRect itself offers is counted.
        app.objectList.clear();

        const CKxPartList result = page.SelectInRect(c.rect, c.contain, nullptr);
        EXPECT_EQ(names(result), c.result);
        EXPECT_EQ(names(page.GetSelection()), c.selection);
        // Every part that ends up selected was offered to the object list.
        for (CKxParts* part : page.GetSelection())
            EXPECT_NE(std::find(app.objectList.begin(), app.objectList.end(), part), app.objectList.end());
    }
}

TEST_F(ProbePage, GetSelectionBoundsUnitesTheSelectedFrames)
{
    add("a", 0, 0, 100, 50);
    add("b", 80, -20, 120, 40);
    add("far", 1000, 1000, 1100, 1100);
    const DRect none = page.GetSelectionBounds();
    // An empty selection gives a zero rectangle, not bounds taken from the page's other parts.
    EXPECT_TRUE(none.IsEqual(DRect{}));

    select({"a", "b"});
    // The left and bottom edges come from a, the top and right ones from b. The part far away is
    // not selected and must not stretch the result.
    const DRect bounds = page.GetSelectionBounds();
    // The frames come from turned quads, which carry rounding noise even at angle 0.
    EXPECT_NEAR(bounds.left, 0, 1e-9);
    EXPECT_NEAR(bounds.top, -20, 1e-9);
    EXPECT_NEAR(bounds.right, 120, 1e-9);
    EXPECT_NEAR(bounds.bottom, 50, 1e-9);
}

TEST_F(ProbePage, ApplyToSelectionStopsAtTheFirstRefusal)
{
    add("a", 0, 0, 10, 10);
    add("b", 0, 0, 10, 10)->acceptsAttribute = false;
    add("c", 0, 0, 10, 10);
    const int value = 1;
    const int mask = 1;

    struct Case
    {
        bool continueOnRefusal;
        Strings log;
    };
    // The selection is asked in the order c, b, a. An accepted change is framed by two
    // invalidations, while a refusal leaves only the first. Stopping at b means that a is not even
    // invalidated.
    const Case cases[] = {
        {false, {"c:invalidate", "c:set5", "c:invalidate", "b:invalidate", "b:set5"}},
        {true,
         {"c:invalidate", "c:set5", "c:invalidate", "b:invalidate", "b:set5", "a:invalidate", "a:set5",
          "a:invalidate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.continueOnRefusal);
        page.Deselect(nullptr);
        select({"a", "b", "c"});
        // The log is emptied after selecting, so entries made during the setup do not count.
        log.clear();
        // The answer is true in both cases, since c accepted the change before b refused.
        EXPECT_TRUE(page.ApplyToSelection(c.continueOnRefusal, 5, &value, &mask, nullptr, nullptr));
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(probes["c"]->lastExtra, &mask);
    }

    // Only refusals: the answer is false.
    page.Deselect(nullptr);
    select({"b"});
    EXPECT_FALSE(page.ApplyToSelection(true, 5, &value, nullptr, nullptr, nullptr));
}

// A text-like part class registered by name that takes text attributes through its own operation.
class CTestTextParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CTestTextParts)
};
// The name given here is the one the page is later told to treat as text, so the two must stay the
// same.
PV2_IMPLEMENT_SERIAL_VERSIONABLE(CTestTextParts, CKxRectParts, 0)

class CTestViewTextParts : public CKxRectParts
{
    // Differs from the class above only in how it is registered: it asks for the view's device
    // context when the caller gives none.
    PV2_DECLARE_SERIAL(CTestViewTextParts)
};
PV2_IMPLEMENT_SERIAL_VERSIONABLE(CTestViewTextParts, CKxRectParts, 0)

// A view that lends device contexts over a small image and counts those not yet given back.
class LendingView : public ViewHost
{
public:
    platform::DeviceContext GetClientDC() override
    {
        // Taking raises the count and giving back lowers it, so zero after a call means that each
        // loan was returned.
        ++openDCs;
        return platform::DeviceContext(m_image);
    }
    void ReleaseClientDC(platform::DeviceContext&) override { --openDCs; }
    void PrepareDC(platform::DeviceContext&) override {}
    CRect GetClientRect() const override { return CRect(0, 0, 8, 8); }
    double GetZoom() const override { return 100.0; }
    void InvalidateRect(const RECT*, bool) override {}
    void InvalidateRgn(const platform::Region&, bool) override {}
    ViewHost* SetCapture() override { return nullptr; }
    void ReleaseCapture() override {}

    int openDCs = 0;

private:
    // The lent contexts draw on this image, so it is a member and lives as long as the view.
    QImage m_image{8, 8, QImage::Format_RGB32};
};

struct TextCall
{
    // The pointers are kept for comparing addresses only. A lent device context has been given
    // back by the time the test looks, so it must not be used through this record.
    const CKxParts* part;
    platform::DeviceContext* dc;
    int kind;
    const void* value;
    const void* extra;
};
// The recording function receives no context argument, so its calls go to a global. Each step of
// the test clears it first.
std::vector<TextCall> g_textCalls;

bool RecordTextAttribute(CKxParts& part, platform::DeviceContext* dc, int kind, const void* value,
                         const void* extra)
{
    g_textCalls.push_back(TextCall{&part, dc, kind, value, extra});
    // Reports success for each part, so the page has no reason to stop before the second one.
    return true;
}

TEST(KxPartsContainerText, RegisteredTextClassesTakeAttributesThroughTheirOwnOperation)
{
    // Registration is done on the class, not on a page, and comes before the attributes are
    // applied. The last argument says whether the class wants the view's device context when none
    // is passed.
    CKxPartsContainer::RegisterTextAttributeClass("CTestTextParts", &RecordTextAttribute, false);
    CKxPartsContainer::RegisterTextAttributeClass("CTestViewTextParts", &RecordTextAttribute, true);
    CKxPartsContainer page;
    auto* text = Placed(new CTestTextParts, 0, 0, 10, 10);
    auto* viewText = Placed(new CTestViewTextParts, 0, 0, 10, 10);
    page.AddPart(text);
    page.AddPart(viewText);
    page.Select(text, false);
    // Selected last, so this part is the first one recorded below.
    page.Select(viewText, false);

    LendingView view;
    CKxEventDefine ctx;
    ctx.SetView(&view);
    const int value = 2;
    const int mask[4] = {1, 0, 0, 0};

    // With a device context both get it; without one only the class that wants it gets the view's.
    QImage image(4, 4, QImage::Format_RGB32);
    platform::DeviceContext given(image);
    g_textCalls.clear();
    EXPECT_TRUE(page.ApplyToSelection(false, 3, &value, mask, &ctx, &given));
    // The size is asserted before the entries are read, so a missing call ends the test instead of
    // indexing past the end.
    ASSERT_EQ(g_textCalls.size(), 2u);
    EXPECT_EQ(g_textCalls[0].part, viewText);
    EXPECT_EQ(g_textCalls[0].dc, &given);
    EXPECT_EQ(g_textCalls[1].dc, &given);
    EXPECT_EQ(g_textCalls[1].kind, 3);
    EXPECT_EQ(g_textCalls[1].value, &value);
    EXPECT_EQ(g_textCalls[1].extra, mask);

    g_textCalls.clear();
    EXPECT_TRUE(page.ApplyToSelection(false, 3, &value, mask, &ctx, nullptr));
    ASSERT_EQ(g_textCalls.size(), 2u);
    // The view's context exists only during the call, so the check is just that there was one. The
    // other class is still called, with null.
    EXPECT_NE(g_textCalls[0].dc, nullptr);
    EXPECT_EQ(g_textCalls[1].dc, nullptr);
    EXPECT_EQ(view.openDCs, 0);

    // Without a view there is no device context to lend.
    g_textCalls.clear();
    CKxEventDefine noView;
    // Both parts are still given the attribute with a null context, so a missing view does not
    // count as a refusal.
    EXPECT_TRUE(page.ApplyToSelection(false, 3, &value, mask, &noView, nullptr));
    ASSERT_EQ(g_textCalls.size(), 2u);
    EXPECT_EQ(g_textCalls[0].dc, nullptr);
}

class CTestTaggedParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CTestTaggedParts)
};
PV2_IMPLEMENT_SERIAL_VERSIONABLE(CTestTaggedParts, CKxRectParts, 0)

class CTestTaggedChildParts : public CTestTaggedParts
{
    // Derives from the tagged class, so one part of this type can show that a search by a base
    // class name finds it too.
    PV2_DECLARE_SERIAL(CTestTaggedChildParts)
};
PV2_IMPLEMENT_SERIAL_VERSIONABLE(CTestTaggedChildParts, CTestTaggedParts, 0)

TEST(KxPartsContainerClasses, HasPartsOfClassLooksAtTopLevelPartsByRegisteredName)
{
    CKxPartsContainer page;
    auto group = std::make_unique<CKxGroupParts>();
    // The group is on the page but its child is not a top-level part, which the first check relies
    // on.
    group->AddChild(std::unique_ptr<CKxParts>(Placed(new CTestTaggedParts, 0, 0, 10, 10)));
    page.AddPart(group.release());
    page.AddPart(Rect(0, 0, 10, 10));

    // Inside a group the part does not count.
    EXPECT_FALSE(page.HasPartsOfClass("CTestTaggedParts"));
    EXPECT_FALSE(page.HasWmfParts());

    page.AddPart(Placed(new CTestTaggedChildParts, 0, 0, 10, 10));
    // No part of exactly this class is at the top level; the match comes through the derived
    // class.
    EXPECT_TRUE(page.HasPartsOfClass("CTestTaggedParts"));
    EXPECT_TRUE(page.HasPartsOfClass("CTestTaggedChildParts"));
    EXPECT_TRUE(page.HasPartsOfClass("CKxRectParts"));
    EXPECT_FALSE(page.HasPartsOfClass("CNoSuchParts"));
    // A null name simply finds nothing, like a name that no class was registered under.
    EXPECT_FALSE(page.HasPartsOfClass(nullptr));
    EXPECT_FALSE(page.HasWmfParts());
}

// Adds nothing to its base; the test only needs an entry that makes a cache non-empty.
class TestParam : public CStockParam
{
};

TEST(KxPartsContainerCaches, FlushRenderCachesEmptiesTopLevelCachesOnly)
{
    CKxPartsContainer page;
    CKxRectParts* top = Rect(0, 0, 10, 10);
    auto child = std::unique_ptr<CKxRectParts>(Rect(0, 0, 10, 10));
    // The plain pointer is taken before ownership moves to the group. The object itself stays
    // where it is, so the pointer remains valid while the page lives.
    CKxRectParts* inGroup = child.get();
    auto group = std::make_unique<CKxGroupParts>();
    group->AddChild(std::move(child));
    page.AddPart(group.release());
    page.AddPart(top);
    top->GetDrawImage().AddParam(std::make_unique<TestParam>());
    // Both caches are filled the same way, so a difference after the flush can come only from
    // where the part sits.
    inGroup->GetDrawImage().AddParam(std::make_unique<TestParam>());

    page.FlushRenderCaches();
    EXPECT_TRUE(top->GetDrawImage().IsEmpty());
    // The flush does not go down into groups: the child's cache keeps its entry.
    EXPECT_FALSE(inGroup->GetDrawImage().IsEmpty());
}

} // namespace
