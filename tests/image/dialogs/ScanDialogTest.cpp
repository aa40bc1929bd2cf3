// The source's dialog over the test device, driven through its widgets.
#include "image/KxTwain.h"
#include "image/dialogs/ScanDialog.h"
#include "image/dialogs/ScanSourceDialog.h"
#include "image/dialogs/ScanWindows.h"
#include "platform/scanner/SaneBackend.h"
#include "platform/profile/Profile.h"
#include "support/ModalTestSupport.h"
#include "support/SaneTestSupport.h"
#include "ui/DialogOpeners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QCoreApplication>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using modaltest::WhenShown;
using platform::scanner::ScanDevice;

// Matches the caption exactly and gives null when no push button carries it. Callers hand the
// result straight to mouseClick, so the Japanese captions in the tests must equal the dialog's own
// text.
QPushButton* Button(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Finds the item by its data, which holds the device's own value such as "Color", rather than by
// the label shown. A failed ASSERT leaves this helper but not its caller.
void Choose(QComboBox& combo, const QString& value)
{
    const int index = combo.findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    combo.setCurrentIndex(index);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so it is sent by hand
    // here. Without it, a dialog that listens for the user's choice would miss the change.
    emit combo.activated(index);
}

class ScanDialogTest : public ::testing::Test
{
protected:
    // The profile lives in a temporary directory made anew for each test, so a device remembered
    // by one test is not seen by the next.
    void SetUp() override
    {
        sanetest::UseTestBackendOnly();
        ASSERT_TRUE(dir.isValid());
        platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
        ScanWindows::Install();
    }
    // A fresh CKxTwain can close what the tests left open because the open source and manager are
    // shared by its instances. The tests count on the same sharing when they call
    // CKxTwain().Source().
    void TearDown() override { CKxTwain().CloseAll(); }

    QTemporaryDir dir;
    QStringList messages;
    // Stands after messages, so it is destroyed first and its callback does not outlive the list
    // it appends to.
    DialogOpeners::ScopedMessageOpener recordMessages{
        [this](QWidget*, const QString& text) { messages << text; }};
};

TEST_F(ScanDialogTest, ColourModeRebuildsTheOptionsAndTheScanIsColour)
{
    // The checks in the callback run only if the dialog appears. This flag makes the test fail,
    // rather than pass unnoticed, when it never does.
    bool acted = false;
    // Registered before Acquire, because Acquire does not return until the dialog has been dealt
    // with. The widgets are therefore driven from inside that call.
    WhenShown<CScanDialog>([&](CScanDialog& dialog) {
        acted = true;
        auto* threePass = dialog.findChild<QCheckBox*>(QStringLiteral("three-pass"));
        ASSERT_NE(threePass, nullptr);
        EXPECT_FALSE(threePass->isEnabled()) << "colour only";
        auto* mode = dialog.findChild<QComboBox*>(QStringLiteral("mode"));
        ASSERT_NE(mode, nullptr);
        Choose(*mode, QStringLiteral("Color"));
        // The pointer was taken before the mode changed, so the dialog has to keep the same check
        // box through the rebuild. The check polls while events run, since enabling it need not
        // happen at once.
        QTRY_VERIFY(threePass->isEnabled());
        QTest::mouseClick(Button(dialog, QStringLiteral("スキャン")), Qt::LeftButton);
    });
    CKxTwain twain;
    platform::HGLOBAL image = nullptr;
    ASSERT_EQ(twain.Acquire(&image), 1);
    EXPECT_TRUE(acted);
    // Takes the handle that Acquire filled in. It is declared before the lock, so the lock is
    // released first and the block goes last.
    platform::GlobalBlock owned(image);
    platform::GlobalLockGuard lock(image);
    // Three colour channels of 8 bits make 24, so the mode chosen in the dialog really reached the
    // scan.
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biBitCount, 24);
    // The test opened neither source nor manager itself. Acquire opened both for this one scan and
    // has to close both before it returns.
    EXPECT_FALSE(twain.IsSourceOpen());
    EXPECT_FALSE(twain.IsManagerOpen());
    EXPECT_TRUE(messages.isEmpty());
}

// A stuck scan shows first in a fresh program: its first scans after the start are the ones whose
// reader threads end while the loader is busy. Each child runs the scan road above once, from its start.
TEST(ScanDialogFreshStart, TheScanRoadFinishesInEveryFreshStart)
{
    // Eight starts, four at a time, make two rounds: first is 0, then 4.
    constexpr int kStarts = 8;
    constexpr int kAtOnce = 4;
    const QString program = QCoreApplication::applicationFilePath();
    // The program starts itself again, and the filter names just the one scan test. A child
    // therefore cannot run this test and start children of its own.
    const QStringList arguments{
        QStringLiteral("--gtest_brief=1"),
        QStringLiteral("--gtest_filter=ScanDialogTest.ColourModeRebuildsTheOptionsAndTheScanIsColour")};
    for (int first = 0; first < kStarts; first += kAtOnce) {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < kAtOnce; ++i) {
            children.push_back(std::make_unique<QProcess>());
            // Both output streams arrive as one, so a failed child's messages and its test report
            // appear together in the failure text below.
            children.back()->setProcessChannelMode(QProcess::MergedChannels);
            children.back()->start(program, arguments);
        }
        // Waiting begins after the whole round has been started. Waiting inside the loop above
        // would run the children one after another and take away the load they put on each other.
        for (auto& child : children) {
            // The 90 seconds count from this call, so a later child has also had the time spent
            // waiting for those before it.
            const bool finished = child->waitForFinished(90000);
            if (!finished) {
                child->kill();
                // The kill is only a request. The second wait lets the process end before its
                // output and exit code are read.
                child->waitForFinished();
            }
            EXPECT_TRUE(finished) << "a scan from a fresh start never finished";
            const QByteArray output = child->readAll();
            EXPECT_EQ(child->exitCode(), 0) << output.toStdString();
            // An exit code of 0 could also come from a filter that matches no test, for example
            // after a rename. The summary line proves that one test ran and passed.
            EXPECT_TRUE(output.contains("PASSED  ] 1 test")) << output.toStdString();
        }
    }
}

// Runs one use of the dialog: act on it, then close it without a scan.
void UseAndClose(const std::function<void(CScanDialog&)>& act)
{
    bool shown = false;
    WhenShown<CScanDialog>([&](CScanDialog& dialog) {
        shown = true;
        act(dialog);
        // A failed ASSERT inside act returns from act alone, so this click still closes the dialog
        // and lets Acquire return.
        QTest::mouseClick(Button(dialog, QStringLiteral("閉じる")), Qt::LeftButton);
    });
    CKxTwain twain;
    platform::HGLOBAL image = nullptr;
    // Acquire answers 0 when the dialog closes without an image and 1 when a scan delivered one.
    EXPECT_EQ(twain.Acquire(&image), 0);
    EXPECT_TRUE(shown);
}

// Reads a number from the device itself, past the dialog, so a test can tell whether a field and
// the device agree. It gives -1 when no option has the name or its value cannot be read.
double DeviceNumber(const char* name)
{
    // The source has to be open here, so the function is called from inside a dialog callback.
    ScanDevice& device = *CKxTwain().Source();
    // Option 0 of a SANE device holds the number of options, so the search begins at 1.
    for (int i = 1; i < device.OptionCount(); ++i) {
        const SANE_Option_Descriptor* d = device.Option(i);
        SANE_Word word = 0;
        // The name is compared before the value is read, so GetValue runs just for the option
        // asked for. The buffer is a single word; a name whose option holds a string would not
        // fit. Fixed-point words are scaled by 65536, so 75 dpi is stored as 4915200 and
        // SANE_UNFIX turns it back into 75.
        if (d->name && QByteArray(d->name) == name && device.GetValue(i, &word) == SANE_STATUS_GOOD)
            return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : word;
    }
    return -1;
}

// Two dialogs are opened one after the other, each through its own Acquire. The first changes
// mode, picture and resolution and is closed without a scan; the second must open with those
// choices, on the device as well as in the fields.
TEST_F(ScanDialogTest, OpensOnTheDevicesValuesAndTheNextUseKeepsTheChoices)
{
    UseAndClose([](CScanDialog& dialog) {
        auto* resolution = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("resolution"));
        ASSERT_NE(resolution, nullptr);
        // The test device keeps its 50 dpi default as a plain word in a fixed-point option.
        EXPECT_EQ(resolution->value(), 50.0);
        EXPECT_EQ(DeviceNumber("resolution"), 50.0);
        // The page width has no number of its own here. Field and device just have to agree,
        // whatever the device reports.
        EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("br-x"))->value(), DeviceNumber("br-x"));
        Choose(*dialog.findChild<QComboBox*>(QStringLiteral("mode")), QStringLiteral("Color"));
        Choose(*dialog.findChild<QComboBox*>(QStringLiteral("test-picture")),
               QStringLiteral("Color pattern"));
        QTRY_VERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("three-pass"))->isEnabled());
        // Looked up again because the options were rebuilt after the mode change, so the code does
        // not lean on the earlier pointer.
        resolution = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("resolution"));
        resolution->setValue(75);
        // There is no waiting between setValue and this check: the field has to pass its value to
        // the device before setValue returns.
        EXPECT_EQ(DeviceNumber("resolution"), 75.0);
    });
    UseAndClose([](CScanDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("mode"))->currentData().toString(),
                  QStringLiteral("Color"));
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("test-picture"))->currentData().toString(),
                  QStringLiteral("Color pattern"));
        EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("resolution"))->value(), 75.0);
        EXPECT_EQ(DeviceNumber("resolution"), 75.0);
        // The check box is enabled in colour mode only, so this shows that the device's options
        // follow the restored mode and not just the text in the combo box.
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("three-pass"))->isEnabled());
    });
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ScanDialogTest, EveryFieldShowsAndRowsStayWhereTheyAreWhenOptionsChange)
{
    UseAndClose([](CScanDialog& dialog) {
        auto* scroll = dialog.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        // The pattern matches names of at least one character, which leaves out widgets without an
        // object name.
        const QList<QWidget*> fields = scroll->widget()->findChildren<QWidget*>(
            QRegularExpression(QStringLiteral(".+")), Qt::FindChildrenRecursively);
        ASSERT_FALSE(fields.isEmpty());
        for (QWidget* field : fields) {
            // Qt gives the inner parts of its own widgets names that begin with "qt_", such as the
            // line edit in a spin box. They and hidden fields are not rows of the dialog.
            if (field->objectName().startsWith(QLatin1String("qt_")) || !field->isVisible())
                continue;
            // Measured in the viewport, the part of the list that can be seen, because a field
            // that is too wide would be cut off there.
            const QRect inView(field->mapTo(scroll->viewport(), QPoint()), field->size());
            EXPECT_LE(inView.right(), scroll->viewport()->width()) << field->objectName().toStdString();
        }
        // Positions are taken relative to the dialog, so they change when a row moves and also
        // when the list scrolls. A missing widget gives (-1, -1).
        const auto at = [&](const char* name) {
            QWidget* w = dialog.findChild<QWidget*>(QString::fromLatin1(name));
            return w ? w->mapTo(&dialog, QPoint()) : QPoint(-1, -1);
        };
        const QPoint resolution = at("resolution");
        const QPoint picture = at("test-picture");
        auto* mode = dialog.findChild<QComboBox*>(QStringLiteral("mode"));
        // A wheel over a field that has no focus scrolls the list and leaves the value.
        QWheelEvent wheel(QPointF(5, 5), mode->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the value can be checked on the next
        // line. The -120 is one notch of the wheel downwards.
        QApplication::sendEvent(mode, &wheel);
        EXPECT_EQ(mode->currentData().toString(), QStringLiteral("Gray"));
        // The wheel may have scrolled the list, which would shift the measured positions. Going
        // back to the top makes them comparable with those taken before.
        scroll->verticalScrollBar()->setValue(0);
        Choose(*mode, QStringLiteral("Color"));
        QTRY_VERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("three-pass"))->isEnabled());
        EXPECT_EQ(at("resolution"), resolution);
        EXPECT_EQ(at("test-picture"), picture);
    });
}

TEST_F(ScanDialogTest, CancelMidScanEndsTheRead)
{
    WhenShown<CScanDialog>([&](CScanDialog& dialog) {
        // A large page delivered in slow pieces keeps the scan going until the cancel.
        ScanDevice* device = CKxTwain().Source();
        ASSERT_NE(device, nullptr);
        // The settings go to the device directly and not through the fields. Each switch comes
        // before the value it governs: read-limit before its size, read-delay before its duration.
        // The duration is in microseconds, so 100000 is a tenth of a second.
        ASSERT_TRUE(
            sanetest::Apply(sanetest::OptionAccess::Of(*device), {{"mode", "Color"},
                                                                  {"resolution", "300"},
                                                                  {"read-limit", "1"},
                                                                  {"read-limit-size", "1"},
                                                                  {"read-delay", "1"},
                                                                  {"read-delay-duration", "100000"}}));
        // The spy has to exist before the click. The count is checked straight afterwards, so the
        // signal must be sent while the click is being handled.
        QSignalSpy started(&dialog, &CScanDialog::ScanStarted);
        QTest::mouseClick(Button(dialog, QStringLiteral("スキャン")), Qt::LeftButton);
        ASSERT_EQ(started.count(), 1);
        auto* progress = dialog.findChild<QProgressBar*>();
        ASSERT_NE(progress, nullptr);
        // Progress above zero means that data has already arrived, so the cancel falls into the
        // middle of the read and not before its start.
        QTRY_VERIFY(progress->value() > 0);
        EXPECT_TRUE(dialog.IsScanning());
        // Nothing else in this callback closes the dialog, so the return of Acquire depends on the
        // cancel ending both the read and the dialog.
        QTest::mouseClick(Button(dialog, QStringLiteral("キャンセル")), Qt::LeftButton);
    });
    CKxTwain twain;
    platform::HGLOBAL image = nullptr;
    EXPECT_EQ(twain.Acquire(&image), 0);
    // Owns whatever came back, so an image delivered against expectation would still be released.
    platform::GlobalBlock owned(image);
    EXPECT_EQ(image, nullptr);
    EXPECT_FALSE(twain.IsSourceOpen());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ScanDialogTest, AFailedScanShowsTheDeviceWordsAndClosingReturnsNothing)
{
    QString status;
    WhenShown<CScanDialog>([&](CScanDialog& dialog) {
        auto* depth = dialog.findChild<QComboBox*>(QStringLiteral("depth"));
        ASSERT_NE(depth, nullptr);
        // A device that cannot start: the feeder is empty after its ten sheets.
        ScanDevice* device = CKxTwain().Source();
        ASSERT_TRUE(sanetest::Apply(sanetest::OptionAccess::Of(*device),
                                    sanetest::SmallPattern({{"source", "Automatic Document Feeder"}})));
        // Ten sheets are read past the dialog, each with success. The dialog's own scan is then
        // the eleventh and finds the feeder empty.
        for (int sheet = 0; sheet < 10; ++sheet)
            ASSERT_EQ(platform::scanner::FrameReader(*device).Read().status, SANE_STATUS_GOOD);
        QTest::mouseClick(Button(dialog, QStringLiteral("スキャン")), Qt::LeftButton);
        QTRY_VERIFY(!dialog.IsScanning());
        // The text is copied while the dialog still exists and compared after Acquire has
        // returned. The dialog must also stay open after the failure, so that the user can read
        // it.
        status = dialog.StatusText();
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(Button(dialog, QStringLiteral("閉じる")), Qt::LeftButton);
    });
    CKxTwain twain;
    platform::HGLOBAL image = nullptr;
    EXPECT_EQ(twain.Acquire(&image), 0);
    // The expected words come from the backend for the same status code, so the test does not
    // depend on how the SANE library phrases them.
    EXPECT_EQ(status,
              QString::fromStdString(platform::scanner::SaneBackend::StatusText(SANE_STATUS_NO_DOCS)));
    EXPECT_FALSE(twain.IsSourceOpen());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ScanDialogTest, TheDeviceListChoosesAndRemembers)
{
    CKxTwain twain;
    // The manager is opened by the test and not by SelectSource, so it has to be closed by the
    // test as well, after both selections.
    ASSERT_TRUE(twain.OpenManager());
    WhenShown<CScanSourceDialog>([](CScanSourceDialog& dialog) {
        QTreeWidget* list = dialog.List();
        ASSERT_GE(list->topLevelItemCount(), 2);
        // Column 2 holds the device name. The profile is still empty, so the list opens on the
        // first test device.
        EXPECT_EQ(list->currentItem()->text(2), QStringLiteral("test:0"));
        list->setCurrentItem(list->topLevelItem(1));
        dialog.accept();
    });
    // SelectSource answers 0 when the choice is accepted and 3 when the dialog is rejected.
    EXPECT_EQ(twain.SelectSource(), 0);
    EXPECT_EQ(platform::AppProfile().GetProfileString("Scanner", "Device", ""), "test:1");
    WhenShown<CScanSourceDialog>([](CScanSourceDialog& dialog) {
        // The second list opens on the device stored in the profile by the first, not on the top
        // row.
        EXPECT_EQ(dialog.List()->currentItem()->text(2), QStringLiteral("test:1"));
        dialog.reject();
    });
    EXPECT_EQ(twain.SelectSource(), 3);
    EXPECT_TRUE(twain.CloseManager());
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
