// The scanner connection: its steps, results and messages over the test backend and over fakes.
#include "image/KxTwain.h"
#include "image/TwainUserInterface.h"
#include "platform/profile/Profile.h"
#include "platform/scanner/SaneBackend.h"
#include "support/SaneTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::scanner::DeviceInfo;
using platform::scanner::FrameReader;
using platform::scanner::ScanDevice;
using sanetest::Settings;

// Windows that act as told: Run plays the dialog's part over the open device.
class ScriptedWindows : public TwainUserInterface
{
public:
    // The count goes up before the script runs, so a test can show from it that the dialog was
    // never reached. An empty `run` stands for a user who closes the dialog without scanning.
    void Run(CKxTwain& twain) override
    {
        ++runs;
        if (run)
            run(twain);
        else
            twain.CloseRequest();
    }
    void SourceDisabled() override { events.push_back("disable"); }
    // What is offered is recorded before the answer is given, and `chosen` is filled in even when
    // the answer is a cancel or a failure. Callers therefore have to go by the returned code and
    // not by the string.
    int SelectDevice(const std::vector<DeviceInfo>& devices, const std::string& current,
                     std::string& chosen) override
    {
        listed = devices;
        shownCurrent = current;
        chosen = choice;
        return selectResult;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::function<void(CKxTwain&)> run;
    int runs = 0;
    std::vector<std::string> events;
    std::vector<std::string> messages;
    std::vector<DeviceInfo> listed;
    std::string shownCurrent;
    std::string choice;
    int selectResult = CKxTwain::TWRC_SUCCESS;
};

// The dialog's scan with the settings given: the outcome goes to the transfer road.
std::function<void(CKxTwain&)> ScanWith(Settings settings, std::function<void(FrameReader&)> before = {})
{
    // Both arguments are captured by value because the lambda is stored in `windows.run` and
    // called after ScanWith has returned. A failed ASSERT inside it leaves just the lambda, and
    // the Acquire that called it carries on.
    return [settings, before](CKxTwain& twain) {
        ScanDevice* device = twain.Source();
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(sanetest::Apply(sanetest::OptionAccess::Of(*device), settings));
        // The hook runs between building the reader and the single Read, which is what lets a test
        // cancel a scan before it begins.
        FrameReader reader(*device);
        if (before)
            before(reader);
        // The outcome is handed over whatever its status, so failed and cancelled scans take the
        // same road as good ones.
        twain.TransferReady(reader.Read());
    };
}

// The tests rely on the connection's state being shared by all CKxTwain objects: TearDown closes
// and ExpectAllClosed looks through objects made on the spot. A test may therefore end with a
// source still open, and the next one starts closed.
class TwainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sanetest::UseTestBackendOnly();
        ASSERT_TRUE(dir.isValid());
        // The profile lives in a directory made anew for each test, so a device remembered by one
        // test cannot decide which one another test opens.
        platform::SetAppProfile(std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini"))));
        previous = CKxTwain::SetUserInterface(&windows);
    }
    void TearDown() override
    {
        // Closing comes before the windows are taken away, since closing an enabled source calls
        // SourceDisabled on them. `windows` dies with the fixture, so its pointer must not stay
        // registered after this method.
        CKxTwain().CloseAll();
        CKxTwain::SetUserInterface(previous);
        CKxTwain::ClearSourceIdentity();
    }
    void ExpectAllClosed()
    {
        CKxTwain twain;
        EXPECT_FALSE(twain.IsSourceEnabled());
        EXPECT_FALSE(twain.IsSourceOpen());
        EXPECT_FALSE(twain.IsManagerOpen());
    }

    QTemporaryDir dir;
    ScriptedWindows windows;
    TwainUserInterface* previous = nullptr;
};

TEST_F(TwainTest, AScanArrivesAsOnePackedDibAndEverythingCloses)
{
    windows.run = ScanWith(sanetest::SmallPattern({{"mode", "Color"}}));
    CKxTwain twain;
    platform::HGLOBAL image = nullptr;
    ASSERT_EQ(twain.Acquire(&image), 1);
    // Declared before the lock guard, so on leaving the test the lock is released first and the
    // block after it.
    platform::GlobalBlock owned(image);
    platform::GlobalLockGuard lock(image);
    ASSERT_NE(lock.as<BITMAPINFOHEADER>(), nullptr);
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biBitCount, 24);
    EXPECT_TRUE(windows.messages.empty());
    EXPECT_EQ(windows.events, std::vector<std::string>{"disable"});
    ExpectAllClosed();
}

TEST_F(TwainTest, ScansWithoutAnImageReturnNothingAndSayNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(CKxTwain&)> run;
    };
    // Ten throwaway readers use up the sheets and their images are dropped. The eleventh read
    // finds no document, and that outcome alone is passed on as the result of the acquisition.
    const auto emptyFeeder = [](CKxTwain& twain) {
        ScanDevice* device = twain.Source();
        ASSERT_NE(device, nullptr);
        const Settings settings = sanetest::SmallPattern({{"source", "Automatic Document Feeder"}});
        ASSERT_TRUE(sanetest::Apply(sanetest::OptionAccess::Of(*device), settings));
        // The test backend's feeder holds ten sheets.
        for (int sheet = 0; sheet < 10; ++sheet)
            ASSERT_EQ(FrameReader(*device).Read().status, SANE_STATUS_GOOD);
        FrameReader reader(*device);
        platform::scanner::ScanOutcome outcome = reader.Read();
        EXPECT_EQ(outcome.status, SANE_STATUS_NO_DOCS);
        // The status is checked above because the outcome is moved from here and must not be read
        // afterwards.
        twain.TransferReady(std::move(outcome));
    };
    const Case cases[] = {
        {"empty feeder", emptyFeeder},
        {"cancelled", ScanWith(sanetest::SmallPattern(), [](FrameReader& reader) { reader.Cancel(); })},
        {"closed without scanning", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.run = c.run;
        // Events pile up across the cases, as `windows` outlives each turn of the loop. Messages
        // need no clearing, because every case has to leave them empty.
        windows.events.clear();
        CKxTwain twain;
        // Starting from a handle that is not null shows that Acquire itself clears it when there
        // is no image.
        platform::HGLOBAL image = reinterpret_cast<platform::HGLOBAL>(1);
        EXPECT_EQ(twain.Acquire(&image), 0);
        EXPECT_EQ(image, nullptr);
        EXPECT_TRUE(windows.messages.empty());
        EXPECT_EQ(windows.events, std::vector<std::string>{"disable"});
        ExpectAllClosed();
    }
}

// A scanner library whose devices are named by the test and which records what happens to it.
class FakeBackend : public platform::scanner::ScanBackend
{
public:
    // A device that opens but cannot scan: options have no descriptors, and starting or reading
    // gives an I/O error. Its destructor writes to the owner's log, so the moment the connection
    // lets go of the device is visible to a test.
    class Device : public ScanDevice
    {
    public:
        Device(FakeBackend& owner, int options) : m_owner(owner), m_options(options) {}
        ~Device() override { m_owner.log.push_back("close source"); }
        int OptionCount() override { return m_options; }
        const SANE_Option_Descriptor* Option(int) override { return nullptr; }
        SANE_Status GetValue(int, void*) override { return SANE_STATUS_UNSUPPORTED; }
        SANE_Status SetValue(int, void*, SANE_Int*) override { return SANE_STATUS_UNSUPPORTED; }
        SANE_Status SetAuto(int, SANE_Int*) override { return SANE_STATUS_UNSUPPORTED; }
        SANE_Status Start() override { return SANE_STATUS_IO_ERROR; }
        SANE_Status GetParameters(SANE_Parameters&) override { return SANE_STATUS_IO_ERROR; }
        SANE_Status Read(SANE_Byte*, SANE_Int, SANE_Int*) override { return SANE_STATUS_IO_ERROR; }
        void Cancel() override {}

    private:
        // A plain reference, so the backend has to outlive each device it opened.
        FakeBackend& m_owner;
        int m_options;
    };

    // The attempt is logged even when `starts` makes it fail.
    bool Init() override
    {
        log.push_back("open manager");
        return starts;
    }
    void Exit() override { log.push_back("close manager"); }
    std::vector<DeviceInfo> Devices() override
    {
        std::vector<DeviceInfo> list;
        for (const std::string& name : names)
            list.push_back({name, "maker", "model " + name, "flatbed scanner"});
        return list;
    }
    // A name not in the list gives a null device and leaves no trace in `opened`, so that list
    // holds successful openings and not attempts.
    std::unique_ptr<ScanDevice> Open(const std::string& name) override
    {
        if (std::find(names.begin(), names.end(), name) == names.end())
            return nullptr;
        opened.push_back(name);
        return std::make_unique<Device>(*this, options);
    }

    bool starts = true;
    std::vector<std::string> names{"first", "second"};
    int options = 5;
    std::vector<std::string> opened;
    std::vector<std::string> log;
};

class FakeTwainTest : public TwainTest
{
protected:
    // The base set-up comes first, then the fake takes the backend's place and the former one is
    // kept for TearDown. `fake` is taken before the move, because `owned` is null after it.
    void SetUp() override
    {
        TwainTest::SetUp();
        auto owned = std::make_unique<FakeBackend>();
        fake = owned.get();
        saneBackend = CKxTwain::SetBackend(std::move(owned));
    }
    // The base tear-down closes everything while the fake is still installed, since an open device
    // writes to the fake's log as it is destroyed. Only then may the backend be exchanged.
    void TearDown() override
    {
        TwainTest::TearDown();
        CKxTwain::SetBackend(std::move(saneBackend));
    }

    // Not an owner: the object belongs to the connection and the pointer is good until TearDown
    // hands the former backend back.
    FakeBackend* fake = nullptr;
    std::unique_ptr<platform::scanner::ScanBackend> saneBackend;
};

TEST_F(FakeTwainTest, EachFailingStepHasItsMessage)
{
    struct Case
    {
        const char* name;
        bool starts;
        std::vector<std::string> devices;
        int options;
        bool windows;
        const char* message;
    };
    // Each case gets one step further than the one before. With the library started and no device
    // names, for example, Open finds nothing and the source message is due; with a device but zero
    // options the opening succeeds and the access message is due.
    const Case cases[] = {
        {"library does not start", false, {"first"}, 5, true, CKxTwain::kManagerOpenError},
        {"no device", true, {}, 5, true, CKxTwain::kSourceOpenError},
        {"device without options", true, {"first"}, 0, true, CKxTwain::kSourceAccessError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->starts = c.starts;
        fake->names = c.devices;
        fake->options = c.options;
        windows.messages.clear();
        CKxTwain twain;
        platform::HGLOBAL image = nullptr;
        EXPECT_EQ(twain.Acquire(&image), 0);
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(windows.messages, std::vector<std::string>{c.message});
        // This count is not reset between cases, so it also shows that no earlier case reached the
        // dialog.
        EXPECT_EQ(windows.runs, 0);
        ExpectAllClosed();
    }
}

TEST_F(FakeTwainTest, AFailedReadReturnsNothingAndSaysNothing)
{
    // No settings are asked for, as the fake device has no option descriptors to apply them to.
    // The read then fails because Start answers with an I/O error.
    windows.run = ScanWith({});
    CKxTwain twain;
    platform::HGLOBAL image = nullptr;
    EXPECT_EQ(twain.Acquire(&image), 0);
    EXPECT_EQ(image, nullptr);
    EXPECT_TRUE(windows.messages.empty());
    // The source has to be released before the library is closed, and each exactly once.
    EXPECT_EQ(fake->log, (std::vector<std::string>{"open manager", "close source", "close manager"}));
}

TEST_F(FakeTwainTest, TheChosenDeviceIsRememberedAndAVanishedOneGivesWayToTheFirst)
{
    CKxTwain twain;
    ASSERT_TRUE(twain.OpenManager());
    windows.choice = "second";
    EXPECT_EQ(twain.SelectSource(), CKxTwain::TWRC_SUCCESS);
    ASSERT_EQ(windows.listed.size(), 2u);
    EXPECT_EQ(windows.listed[1].model, "model second");
    EXPECT_EQ(platform::AppProfile().GetProfileString("Scanner", "Device", ""), "second");
    // The manager is closed here so that the acquisitions below go through the whole opening
    // themselves and have to find the device by what was remembered.
    EXPECT_TRUE(twain.CloseManager());

    platform::HGLOBAL image = nullptr;
    // `run` is empty, so both acquisitions end without an image; what counts is which device they
    // open. The second shows that the choice outlasts the first.
    twain.Acquire(&image);
    twain.Acquire(&image);
    EXPECT_EQ(fake->opened, (std::vector<std::string>{"second", "second"}));

    // The remembered name "second" is now gone from the list, so the connection falls back to
    // "first". This is no failure to the user, hence no message.
    fake->names = {"first"};
    fake->opened.clear();
    twain.Acquire(&image);
    EXPECT_EQ(fake->opened, std::vector<std::string>{"first"});
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(FakeTwainTest, SelectionResults)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> devices;
        int answer;
        int result;
        std::vector<std::string> messages;
    };
    // In the last case the window would answer success, but with an empty list that answer does
    // not count: the result is 1 and the access message is shown.
    const Case cases[] = {
        {"chosen", {"first"}, CKxTwain::TWRC_SUCCESS, 0, {}},
        {"cancelled", {"first"}, CKxTwain::TWRC_CANCEL, 3, {}},
        {"failed", {"first"}, CKxTwain::TWRC_FAILURE, 1, {CKxTwain::kAccessError}},
        {"no device", {}, CKxTwain::TWRC_SUCCESS, 1, {CKxTwain::kAccessError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->names = c.devices;
        windows.selectResult = c.answer;
        windows.choice = "first";
        windows.messages.clear();
        CKxTwain twain;
        ASSERT_TRUE(twain.OpenManager());
        EXPECT_EQ(twain.SelectSource(), c.result);
        EXPECT_EQ(windows.messages, c.messages);
        twain.CloseManager();
    }
    // With a source open nothing is asked.
    fake->names = {"first"};
    // A device is on offer again, so an empty `listed` at the end proves that the window was not
    // asked. The source stays open and TearDown closes it.
    CKxTwain twain;
    ASSERT_TRUE(twain.OpenManager() && twain.OpenSource());
    windows.listed.clear();
    EXPECT_EQ(twain.SelectSource(), 1);
    EXPECT_TRUE(windows.listed.empty());
}

TEST_F(FakeTwainTest, CloseAllUndoesOnlyWhatIsOpen)
{
    struct Case
    {
        const char* name;
        int steps; // 0 nothing, 1 manager, 2 and source, 3 and enabled
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"nothing open", 0, {}},
        {"manager", 1, {"close manager"}},
        {"source", 2, {"close source", "close manager"}},
        {"enabled", 3, {"disable", "close source", "close manager"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKxTwain twain;
        // The steps build on each other, so a case with 3 goes through all three blocks.
        if (c.steps >= 1) {
            ASSERT_TRUE(twain.OpenManager());
        }
        if (c.steps >= 2) {
            ASSERT_TRUE(twain.OpenSource());
        }
        if (c.steps >= 3) {
            ASSERT_TRUE(twain.EnableSource());
        }
        // Opening has already written "open manager" to the log; clearing here leaves just what
        // CloseAll does.
        fake->log.clear();
        windows.events.clear();
        twain.CloseAll();
        // The window events are put in front of the backend's log. The comparison thus checks the
        // order within the log, source before manager, but not when the disabling came relative to
        // them.
        std::vector<std::string> seen = windows.events;
        seen.insert(seen.end(), fake->log.begin(), fake->log.end());
        EXPECT_EQ(seen, c.log);
        ExpectAllClosed();
    }
}

TEST_F(FakeTwainTest, AvailabilityOnlyStartsTheLibrary)
{
    EXPECT_TRUE(CKxTwain::IsAvailable());
    // The exact log shows that the check leaves the library closed again, and the empty `opened`
    // that no device is touched.
    EXPECT_EQ(fake->log, (std::vector<std::string>{"open manager", "close manager"}));
    EXPECT_TRUE(fake->opened.empty());
    fake->starts = false;
    EXPECT_FALSE(CKxTwain::IsAvailable());
}

} // namespace
