// The framework's scroll bar, trackbar and size box, the preview repaint and the openers of windows
// that are not built yet.
#include "parts/KxImageItem.h"
#include "records/ImageEffect.h"
#include "ui/DataExchange.h"
#include "ui/DialogOpeners.h"
#include "ui/PropertyPage.h"
#include "ui/ScrollBar.h"
#include "ui/SizeBox.h"
#include "ui/SliderCtrl.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>

#include <utility>
#include <vector>

namespace {

using Reports = std::vector<std::pair<int, int>>;

// Draws nothing and only counts paint events, which lets a test prove that a repaint was asked for
// and delivered.
class CountingPreview : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// The bar only announces what the user did. Its owner must answer by setting the position,
// otherwise the bar stays where it was.
TEST(FrameworkControls, AScrollBarReportsEachActionAndMovesOnlyWhenItsOwnerSaysSo)
{
    CScrollBar bar(Qt::Vertical);
    bar.SetScrollInfo(0, 200, 50, 20);
    EXPECT_EQ(bar.maximum(), 150); // the page's start goes no further than max - page
    EXPECT_EQ(bar.GetScrollPos(), 20);
    Reports seen;
    QObject::connect(&bar, &CScrollBar::scrolled, [&](int code, int pos) { seen.emplace_back(code, pos); });
    const std::pair<QAbstractSlider::SliderAction, int> actions[] = {
        {QAbstractSlider::SliderSingleStepAdd, CScrollBar::SB_LINEDOWN},
        {QAbstractSlider::SliderSingleStepSub, CScrollBar::SB_LINEUP},
        {QAbstractSlider::SliderPageStepAdd, CScrollBar::SB_PAGEDOWN},
        {QAbstractSlider::SliderPageStepSub, CScrollBar::SB_PAGEUP},
        {QAbstractSlider::SliderToMinimum, CScrollBar::SB_TOP},
        {QAbstractSlider::SliderToMaximum, CScrollBar::SB_BOTTOM},
    };
    for (const auto& [action, code] : actions) {
        // Emptied before each action, so the comparison also proves that one action gives exactly
        // one report. The reported position is still 20, even for the jumps to top and bottom,
        // because the bar has not moved.
        seen.clear();
        bar.triggerAction(action);
        EXPECT_EQ(seen, (Reports{{code, 20}})) << code;
        EXPECT_EQ(bar.GetScrollPos(), 20) << code;
    }
    // An owner that answers a step moves the bar, once.
    QObject::connect(&bar, &CScrollBar::scrolled, [&](int code, int) {
        if (code == CScrollBar::SB_LINEDOWN)
            bar.SetScrollPos(bar.GetScrollPos() + 41);
    });
    // The owner's answer gives 20 + 41 = 61. Any step added by the bar itself would show up as a
    // different number. The slider position is checked as well, since Qt keeps it apart from the
    // value and the two must agree.
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.GetScrollPos(), 61);
    EXPECT_EQ(bar.sliderPosition(), 61);
}

// The order is the reverse of the scroll bar's: the trackbar moves first, so a report carries the
// new position.
TEST(FrameworkControls, ATrackbarMovesThenReportsAndPositionsSetByItsOwnerAreNotReported)
{
    CSliderCtrl slider(Qt::Horizontal);
    slider.SetRange(0, 100);
    slider.SetLineSize(1);
    slider.SetPageSize(10);
    slider.SetTicFreq(10);
    EXPECT_NE(slider.tickPosition(), QSlider::NoTicks);
    Reports seen;
    QObject::connect(&slider, &CSliderCtrl::scrolled,
                     [&](int code, int pos) { seen.emplace_back(code, pos); });
    slider.SetPos(50);
    EXPECT_TRUE(seen.empty());
    // From 50, a page forward gives 60, a line back gives 59 and the jump goes to 100. The second
    // jump changes nothing and adds no fourth report.
    slider.triggerAction(QAbstractSlider::SliderPageStepAdd);
    slider.triggerAction(QAbstractSlider::SliderSingleStepSub);
    slider.triggerAction(QAbstractSlider::SliderToMaximum);
    slider.triggerAction(QAbstractSlider::SliderToMaximum); // already there: no move, no report
    EXPECT_EQ(
        seen,
        (Reports{{CScrollBar::SB_PAGEDOWN, 60}, {CScrollBar::SB_LINEUP, 59}, {CScrollBar::SB_BOTTOM, 100}}));
    slider.SetPos(5);
    // Still three reports after moving from 100 to 5, so SetPos stays silent even when the value
    // really changes.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(slider.GetPos(), 5);
}

TEST(FrameworkControls, PositionsAreExchangedByTemplateIdAndThePreviewRepaints)
{
    CPropertyPage page(QStringLiteral("test"));
    // The controls are children of the page, which deletes them; the exchange finds them by the id
    // set on each.
    auto* slider = new CSliderCtrl(Qt::Horizontal, &page);
    slider->SetRange(0, 359);
    CPropertyPage::SetControlId(slider, 1200);
    auto* bar = new CScrollBar(Qt::Vertical, &page);
    bar->SetScrollInfo(0, 100, 10, 0);
    CPropertyPage::SetControlId(bar, 1201);
    auto* preview = new CountingPreview(&page);
    preview->setGeometry(0, 40, 50, 50);
    CPropertyPage::SetControlId(preview, kPreviewControlId);
    page.resize(200, 100);
    // A hidden widget gets no paint events. Showing the page and running the event loop also gets
    // the first paints out of the way before any are counted.
    page.show();
    QCoreApplication::processEvents();

    int angle = 270;
    int scroll = 33;
    // False copies the variables into the controls; true, further down, copies the controls back
    // into the variables.
    CDataExchange load(&page, false);
    load.Position(1200, angle);
    load.Position(1201, scroll);
    EXPECT_EQ(slider->GetPos(), 270);
    EXPECT_EQ(bar->GetScrollPos(), 33);
    // Only the slider is moved between load and save, so the angle must become 90 while the scroll
    // value comes back as 33.
    slider->SetPos(90);
    CDataExchange save(&page, true);
    save.Position(1200, angle);
    save.Position(1201, scroll);
    EXPECT_EQ(angle, 90);
    EXPECT_EQ(scroll, 33);

    const int before = preview->paints;
    InvalidatePreview(&page);
    QCoreApplication::processEvents();
    // Compared with greater-than because the window system may add paints of its own.
    EXPECT_GT(preview->paints, before);
    CPropertyPage bare(QStringLiteral("none"));
    InvalidatePreview(&bare); // a page without a preview is left alone
    // A null page is accepted too and does nothing.
    InvalidatePreview(nullptr);
}

TEST(FrameworkControls, TheSizeBoxStaysInTheBottomRightCorner)
{
    QWidget window;
    window.resize(300, 200);
    auto* box = new CSizeBox(&window);
    window.show();
    // QRect's bottom right is the last pixel inside, so a 300 by 200 window ends at 299, 199.
    EXPECT_EQ(box->geometry().bottomRight(), QPoint(299, 199));
    // One size grows the window and the other shrinks it, so the box has to follow in both
    // directions.
    for (const QSize size : {QSize(420, 260), QSize(250, 180)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->geometry().bottomRight(), QPoint(size.width() - 1, size.height() - 1));
    }
}

TEST(DialogOpeners, TheImageChooserAndTheEffectSheetOpenNothingUntilScripted)
{
    // The pointer starts non-null so that its clearing by the default opener can be seen.
    CKxImageItem stale;
    CKxImageItem* item = &stale; // cleared by the opener
    EXPECT_FALSE(DialogOpeners::ChooseImageItem(nullptr, 1, &item));
    EXPECT_EQ(item, nullptr);
    IMAGE_EFFECT effect{};
    // The request carries a pointer to the effect, so whatever an opener writes there reaches this
    // local record.
    DialogOpeners::EffectRequest request{QStringLiteral("イメージ調整"), 2, &effect, nullptr};
    EXPECT_FALSE(DialogOpeners::EditImageEffect(nullptr, request));
    {
        std::vector<int> contents;
        // The scripted openers hold only until the end of this block.
        DialogOpeners::ScopedImageChooserOpener chooser([&](QWidget*, int content, CKxImageItem** out) {
            contents.push_back(content);
            *out = nullptr;
            return true;
        });
        DialogOpeners::ScopedEffectSheetOpener sheet([](QWidget*, const DialogOpeners::EffectRequest& r) {
            r.effect->transparentOn = 1;
            // Answering true only for mode 2 proves that the request's mode arrives unchanged.
            return r.mode == 2;
        });
        EXPECT_TRUE(DialogOpeners::ChooseImageItem(nullptr, 0, &item));
        EXPECT_EQ(contents, std::vector<int>{0});
        EXPECT_TRUE(DialogOpeners::EditImageEffect(nullptr, request));
        EXPECT_EQ(effect.transparentOn, 1);
    }
    // With the scripted opener out of scope, the same request is refused again.
    EXPECT_FALSE(DialogOpeners::EditImageEffect(nullptr, request));
}
