// Scans from the test backend and from scanners that lie about their frames.
#include "platform/scanner/DeviceOptions.h"
#include "platform/scanner/FrameConverter.h"
#include "platform/scanner/FrameReader.h"
#include "platform/scanner/SaneBackend.h"
#include "support/SaneTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using platform::scanner::FrameReader;
using platform::scanner::SaneBackend;
using platform::scanner::ScanDevice;
using platform::scanner::ScanOutcome;
using sanetest::Settings;

// Each test gets its own SaneBackend, started before the body and exited after it. The tests hold
// their devices in local unique_ptrs, so every device is closed again before TearDown exits the
// library.
class SaneSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before Init so that the library already has the choice of backend when it starts.
        sanetest::UseTestBackendOnly();
        ASSERT_TRUE(backend.Init());
    }
    void TearDown() override { backend.Exit(); }
    // The test backend keeps its options from one open to the next until the library restarts.
    void Restart()
    {
        backend.Exit();
        ASSERT_TRUE(backend.Init());
    }

    // Makes one whole scan: open, set the options, read. The device closes on return, so the
    // outcome has to own its image. The reader is declared after the device it refers to and is
    // therefore destroyed first.
    ScanOutcome Scan(const Settings& settings)
    {
        std::unique_ptr<ScanDevice> device = backend.Open("test:0");
        EXPECT_TRUE(device);
        // A fatal ASSERT needs a function returning void, so the failed open is recorded with
        // EXPECT and an error outcome is returned by hand.
        if (!device)
            return {SANE_STATUS_INVAL, {}};
        EXPECT_TRUE(sanetest::Apply(sanetest::OptionAccess::Of(*device), settings));
        FrameReader reader(*device);
        return reader.Read();
    }

    SaneBackend backend;
};

TEST_F(SaneSession, ListsTheTestDevicesOnly)
{
    const std::vector<platform::scanner::DeviceInfo> devices = backend.Devices();
    ASSERT_FALSE(devices.empty());
    // rfind with position 0 can match only at the very start, so a result of 0 means the name
    // begins with "test:".
    for (const auto& device : devices)
        EXPECT_EQ(device.name.rfind("test:", 0), 0u) << device.name;
}

// Reads each case twice with the same settings, once as raw frames and once through FrameReader,
// then holds the DIB against the raw frames: header fields, total size, pixels and row padding.
TEST_F(SaneSession, EveryFrameKindBecomesTheDibItShows)
{
    struct Case
    {
        const char* name;
        Settings settings;
        // Bits per pixel expected in the DIB, not the scan depth: 16-bit grey comes down to 8, and
        // colour ends as 24 at depths 1, 8 and 16 alike.
        int bits;
    };
    const Case cases[] = {
        {"grey 1", {{"mode", "Gray"}, {"depth", "1"}}, 1},
        {"grey 8", {{"mode", "Gray"}, {"depth", "8"}}, 8},
        {"grey 16", {{"mode", "Gray"}, {"depth", "16"}}, 8},
        {"colour 1", {{"mode", "Color"}, {"depth", "1"}}, 24},
        {"colour 8", {{"mode", "Color"}, {"depth", "8"}}, 24},
        {"colour 16", {{"mode", "Color"}, {"depth", "16"}}, 24},
        {"three-pass RGB", {{"mode", "Color"}, {"three-pass", "1"}, {"three-pass-order", "RGB"}}, 24},
        {"three-pass BGR", {{"mode", "Color"}, {"three-pass", "1"}, {"three-pass-order", "BGR"}}, 24},
        {"three-pass GBR 16",
         {{"mode", "Color"}, {"depth", "16"}, {"three-pass", "1"}, {"three-pass-order", "GBR"}},
         24},
        {"hand-scanner", {{"mode", "Color"}, {"hand-scanner", "1"}}, 24},
        {"lost pixels", {{"mode", "Color"}, {"ppl-loss", "5"}}, 24},
        {"lost pixels grey 1", {{"mode", "Gray"}, {"depth", "1"}, {"ppl-loss", "3"}}, 1},
        {"fuzzy parameters", {{"mode", "Gray"}, {"fuzzy-parameters", "1"}}, 8},
        {"odd read sizes", {{"mode", "Color"}, {"read-limit", "1"}, {"read-limit-size", "7"}}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Settings settings = sanetest::SmallPattern(c.settings);
        Restart();
        const std::vector<sanetest::Frame> frames = sanetest::ReadFrames("test:0", settings);
        ASSERT_FALSE(frames.empty());
        // A three-pass scan yields several frames. They cover the same pixels, so the first one
        // gives the size for all.
        const int width = frames.front().parameters.pixels_per_line;
        // The height comes from Rows() because SANE allows a device to report -1 lines when it
        // can't know the height in advance.
        const int height = frames.front().Rows();
        ASSERT_GT(height, 0);

        // The raw read above has left its options in the backend; a second restart lets this scan
        // begin from the same state as the first.
        Restart();
        const ScanOutcome outcome = Scan(settings);
        ASSERT_EQ(outcome.status, SANE_STATUS_GOOD);
        // header and rows both point into the locked memory, so the guard has to live until the
        // padding check is done.
        platform::GlobalLockGuard lock(outcome.dib.get());
        const auto* header = lock.as<BITMAPINFOHEADER>();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biBitCount, c.bits);
        EXPECT_EQ(header->biWidth, width);
        EXPECT_EQ(header->biHeight, height);
        EXPECT_EQ(header->biClrUsed, 0u);
        // DIB rows are padded to whole 32-bit units. A 1-bit row of 101 pixels gives (101 + 31) /
        // 32 = 4 units, so 16 bytes.
        const std::size_t stride = ((static_cast<std::size_t>(width) * c.bits + 31) / 32) * 4;
        // Four bytes for each of the 2^bits colours: 4 << 1 = 8 bytes at 1 bit, 4 << 8 = 1024 at 8
        // bits, and no table at 24. biClrUsed of 0 stands for this full table.
        const std::size_t table = c.bits == 24 ? 0 : (std::size_t{4} << c.bits);
        EXPECT_EQ(outcome.dib.size(), sizeof(BITMAPINFOHEADER) + table + stride * height);
        EXPECT_EQ(sanetest::DifferentPixels(header, frames), 0);
        // The rows' padding is zero, whatever the image's memory held before.
        const auto* rows = reinterpret_cast<const unsigned char*>(header) + sizeof(BITMAPINFOHEADER) + table;
        // Bytes of a row that hold pixels, with a partly filled last byte counted as used. For 101
        // pixels at 1 bit that is 13, so bytes 13 to 15 of the 16 must be zero.
        const std::size_t used = (static_cast<std::size_t>(width) * c.bits + 7) / 8;
        int setPadding = 0;
        // Rows lie back to back, so at % stride is the byte's place within its own row.
        for (std::size_t at = 0; at < stride * static_cast<std::size_t>(height); ++at)
            setPadding += at % stride >= used && rows[at] != 0;
        EXPECT_EQ(setPadding, 0);
    }
}

// Cancels from inside the progress callback, while Read is still running, and then scans again on
// the same open device to show that the cancel left it usable.
TEST_F(SaneSession, ACancelDuringTheReadEndsIt)
{
    std::unique_ptr<ScanDevice> device = backend.Open("test:0");
    ASSERT_TRUE(device);
    // Reads of at most 64 bytes bring the frame in many small pieces, so data is still to come
    // when the second progress call cancels.
    const Settings settings = sanetest::SmallPattern({{"read-limit", "1"}, {"read-limit-size", "64"}});
    ASSERT_TRUE(sanetest::Apply(sanetest::OptionAccess::Of(*device), settings));
    FrameReader reader(*device);
    int calls = 0;
    reader.progress = [&](int) {
        if (++calls == 2)
            reader.Cancel();
    };
    const ScanOutcome outcome = reader.Read();
    EXPECT_EQ(outcome.status, SANE_STATUS_CANCELLED);
    EXPECT_FALSE(outcome.dib);
    // Exactly two calls: no progress may be reported once the cancel has been asked for.
    EXPECT_EQ(calls, 2);
    // The device is ready for the next scan.
    FrameReader again(*device);
    EXPECT_EQ(again.Read().status, SANE_STATUS_GOOD);
}

// A scanner whose one frame has the parameters given and whose reads give bytes without end.
class LyingDevice : public ScanDevice
{
public:
    explicit LyingDevice(const SANE_Parameters& p) : m_parameters(p) {}

    // In SANE, option 0 holds the number of options, itself included. A count of 1 thus means
    // there is nothing to set, and loops that start at 1 do not run.
    int OptionCount() override { return 1; }
    const SANE_Option_Descriptor* Option(int) override { return nullptr; }
    SANE_Status GetValue(int, void*) override { return SANE_STATUS_UNSUPPORTED; }
    SANE_Status SetValue(int, void*, SANE_Int*) override { return SANE_STATUS_UNSUPPORTED; }
    SANE_Status SetAuto(int, SANE_Int*) override { return SANE_STATUS_UNSUPPORTED; }
    // Does not reset sent, so the byte budget in goodBytes covers the device's whole life and not
    // one frame. The tests make a new device for each scan.
    SANE_Status Start() override { return SANE_STATUS_GOOD; }
    SANE_Status GetParameters(SANE_Parameters& p) override
    {
        p = m_parameters;
        return SANE_STATUS_GOOD;
    }
    // Hands out zero bytes until goodBytes is used up and then answers end with length 0. With
    // goodBytes 1010 and a larger buffer, the first call gives 1010 bytes and the second gives
    // end. The final status never comes together with data.
    SANE_Status Read(SANE_Byte* data, SANE_Int maxLength, SANE_Int* length) override
    {
        *length = 0;
        if (goodBytes >= 0 && sent >= goodBytes)
            return end;
        // Counted after the check above, so reads holds only the calls that gave data; the call
        // that returns end is left out.
        ++reads;
        // Without a limit the whole buffer is filled; otherwise the last piece is cut to what is
        // left, so sent can't pass goodBytes.
        const SANE_Int take = goodBytes < 0 ? maxLength : std::min<SANE_Int>(maxLength, goodBytes - sent);
        std::fill(data, data + take, SANE_Byte{0});
        *length = take;
        sent += take;
        return SANE_STATUS_GOOD;
    }
    void Cancel() override { ++cancels; }

    // Bytes given before the read ends with end; -1 without end.
    SANE_Int goodBytes = -1;
    SANE_Status end = SANE_STATUS_EOF;
    SANE_Int sent = 0;
    int reads = 0;
    // Counts the calls to Cancel. The tests ask for at least one and leave the exact number open.
    int cancels = 0;

private:
    SANE_Parameters m_parameters;
};

// The word of a one-value option; -1 when there is none such.
SANE_Word Word(ScanDevice& device, const std::string& name)
{
    // Starts at 1 because option 0 is the option count.
    for (int i = 1; i < device.OptionCount(); ++i) {
        const SANE_Option_Descriptor* d = device.Option(i);
        // GetValue writes straight into this one word, so the name passed in must belong to an
        // option whose value fits in it.
        SANE_Word word = 0;
        // Descriptors may have no name, as SANE's group headings do, and comparing a std::string
        // with a null pointer is undefined; hence the test of d->name first.
        if (d && d->name && name == d->name && device.GetValue(i, &word) == SANE_STATUS_GOOD)
            return word;
    }
    return -1;
}

TEST_F(SaneSession, AScanKeepsItsResolutionInTheImage)
{
    const ScanOutcome outcome = Scan(sanetest::SmallPattern({{"mode", "Color"}, {"resolution", "75"}}));
    ASSERT_EQ(outcome.status, SANE_STATUS_GOOD);
    platform::GlobalLockGuard lock(outcome.dib.get());
    const auto* header = lock.as<BITMAPINFOHEADER>();
    // 75 dots per inch / 0.0254 metres per inch = 2952.76, rounded to 2953.
    EXPECT_EQ(header->biXPelsPerMeter, 2953); // 75 dpi
    EXPECT_EQ(header->biYPelsPerMeter, 2953);
}

// Takes settings the whole way round: settle, change, read, encode to text, decode, apply to a
// device that has forgotten them, and read again.
TEST_F(SaneSession, SettingsComeBackOnAFreshDeviceAndStrayNumbersAreSettled)
{
    namespace scanner = platform::scanner;
    std::unique_ptr<ScanDevice> device = backend.Open("test:0");
    ASSERT_TRUE(device);
    // The device's own default: 50 dpi left as a plain word in a fixed-point option.
    EXPECT_EQ(Word(*device, "resolution"), 50);
    // SANE fixed-point words carry 16 fraction bits, so a plain 50 would mean 50 / 65536, under a
    // thousandth of a dpi. Settling turns the word into 50 * 65536 = 3276800.
    scanner::SettleOutOfRange(*device);
    EXPECT_EQ(Word(*device, "resolution"), SANE_FIX(50));
    EXPECT_EQ(scanner::ScanResolution(*device).x, 50.0);
    ASSERT_TRUE(
        sanetest::Apply(sanetest::OptionAccess::Of(*device),
                        {{"mode", "Color"}, {"three-pass", "1"}, {"test-picture", "Grid"}, {"br-x", "25"}}));
    const scanner::OptionSettings saved = scanner::ReadSettings(*device);
    EXPECT_EQ(saved.at("test-picture"), "Grid");
    EXPECT_EQ(saved.count("print-options"), 0u) << "a button";
    const std::string text = scanner::EncodeSettings(saved);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(scanner::DecodeSettings(text), saved);
    // The device has to be closed before Restart exits the library, because a SANE handle is not
    // valid beyond that.
    device.reset();
    Restart();

    device = backend.Open("test:0");
    ASSERT_TRUE(device);
    // three-pass is off until the mode before it has been set back.
    scanner::ApplySettings(*device, scanner::DecodeSettings(text));
    EXPECT_EQ(scanner::ReadSettings(*device), saved);
    EXPECT_EQ(Word(*device, "br-x"), SANE_FIX(25));
    // Damaged text gives no settings at all, not the part before the damage. The cases are no "=",
    // no closing ";", an empty name, a cut escape and an escape that is not hexadecimal.
    for (const char* damaged : {"mode", "mode=Color", "=x;", "mode=%4;", "mode=%zz;"})
        EXPECT_TRUE(scanner::DecodeSettings(damaged).empty()) << damaged;
}

TEST(ScanFrames, ImpossibleParametersAreRefusedBeforeAnythingIsRead)
{
    struct Case
    {
        const char* name;
        SANE_Parameters parameters; // format, last frame, bytes per line, pixels, lines, depth
        // 0 keeps the format from parameters; another value is copied over it below.
        int rawFormat = 0;
    };
    // Several cases sit just past a limit: 299 bytes where 100 RGB pixels need 300, 12 where 100
    // one-bit pixels need 13, -2 lines where -1 still means unknown, and 20000 x 5001 =
    // 100,020,000 pixels. The 0x7FFFFFFF ones would overflow 32-bit arithmetic if multiplied
    // carelessly.
    const Case cases[] = {
        {"bytes per line below the pixels", {SANE_FRAME_RGB, SANE_TRUE, 299, 100, 10, 8}},
        {"bytes per line below 1-bit pixels", {SANE_FRAME_GRAY, SANE_TRUE, 12, 100, 10, 1}},
        {"zero width", {SANE_FRAME_GRAY, SANE_TRUE, 0, 0, 10, 8}},
        {"negative width", {SANE_FRAME_GRAY, SANE_TRUE, 10, -10, 10, 8}},
        {"zero height", {SANE_FRAME_GRAY, SANE_TRUE, 10, 10, 0, 8}},
        {"height below unknown", {SANE_FRAME_GRAY, SANE_TRUE, 10, 10, -2, 8}},
        {"over 100 megapixels", {SANE_FRAME_GRAY, SANE_TRUE, 20000, 20000, 5001, 8}},
        {"widest lines", {SANE_FRAME_RGB, SANE_TRUE, 0x7FFFFFFF, 0x7FFFFFFF, 1, 16}},
        {"absurd padding", {SANE_FRAME_GRAY, SANE_TRUE, 0x7FFFFFFF, 10, 10, 8}},
        {"unknown depth", {SANE_FRAME_GRAY, SANE_TRUE, 40, 10, 10, 32}},
        {"unknown format", {SANE_FRAME_GRAY, SANE_TRUE, 30, 10, 10, 8}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SANE_Parameters parameters = c.parameters;
        // A value outside the enumeration arrives as the library's bytes would.
        if (c.rawFormat)
            std::memcpy(&parameters.format, &c.rawFormat, sizeof(c.rawFormat));
        LyingDevice device(parameters);
        FrameReader reader(device);
        const ScanOutcome outcome = reader.Read();
        EXPECT_EQ(outcome.status, SANE_STATUS_INVAL);
        EXPECT_FALSE(outcome.dib);
        EXPECT_EQ(device.reads, 0);
        // A refusal must still cancel the device, so that no scan is left open on it.
        EXPECT_GE(device.cancels, 1);
    }
}

// The test backend's own failing reads (its "read-return-value") stop its reader thread asynchronously,
// which can catch that thread inside an allocation; a device of our own fails the same way safely.
TEST(ScanFrames, FailedAndShortReadsGiveNoImage)
{
    struct Case
    {
        const char* name;
        SANE_Int goodBytes;
        SANE_Status end;
        // What the reader must report. It differs from end when the device says EOF too early: a
        // short frame counts as an I/O error.
        SANE_Status status;
    };
    // The frame is 10 lines of 101 bytes, 1010 in all. 250 stops inside the third line and 1005
    // stops 96 bytes into the last one, so only 1010 is complete. Error statuses from the device
    // are passed on unchanged.
    const Case cases[] = {
        {"I/O error at once", 0, SANE_STATUS_IO_ERROR, SANE_STATUS_IO_ERROR},
        {"I/O error midway", 250, SANE_STATUS_IO_ERROR, SANE_STATUS_IO_ERROR},
        {"end at once", 0, SANE_STATUS_EOF, SANE_STATUS_IO_ERROR},
        {"end midway", 250, SANE_STATUS_EOF, SANE_STATUS_IO_ERROR},
        {"end within a line", 1005, SANE_STATUS_EOF, SANE_STATUS_IO_ERROR},
        {"cancelled by the device", 250, SANE_STATUS_CANCELLED, SANE_STATUS_CANCELLED},
        {"jammed", 500, SANE_STATUS_JAMMED, SANE_STATUS_JAMMED},
        {"whole frame", 1010, SANE_STATUS_EOF, SANE_STATUS_GOOD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LyingDevice device({SANE_FRAME_GRAY, SANE_TRUE, 101, 100, 10, 8});
        device.goodBytes = c.goodBytes;
        device.end = c.end;
        // The reader is a temporary that is gone after this statement; the outcome and its image
        // outlive it.
        const ScanOutcome outcome = FrameReader(device).Read();
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(static_cast<bool>(outcome.dib), c.status == SANE_STATUS_GOOD);
        EXPECT_GE(device.cancels, 1);
    }
}

TEST(ScanFrames, AnEndlessFrameOfUnknownHeightStopsAtTheLimit)
{
    // 1-bit rows of 100 000 pixels keep the buffer small while the pixel count climbs fast.
    LyingDevice device({SANE_FRAME_GRAY, SANE_TRUE, 12500, 100000, -1, 1});
    FrameReader reader(device);
    const ScanOutcome outcome = reader.Read();
    // Running past the pixel limit is reported as lack of memory, unlike known sizes over the
    // limit, which are refused as invalid.
    EXPECT_EQ(outcome.status, SANE_STATUS_NO_MEM);
    EXPECT_FALSE(outcome.dib);
    // Reading stops within the chunk that brings row 1001.
    const std::int64_t rowsRead = static_cast<std::int64_t>(device.reads) * FrameReader::kChunk / 12500;
    EXPECT_GE(rowsRead, platform::scanner::FrameConverter::kMaxPixels / 100000);
    // The limit may be passed in the middle of a chunk, so up to one chunk of extra rows is
    // allowed, plus one for the fractions lost in the integer divisions.
    EXPECT_LE(rowsRead,
              platform::scanner::FrameConverter::kMaxPixels / 100000 + FrameReader::kChunk / 12500 + 1);
    EXPECT_GE(device.cancels, 1);
}

// Every refused BeginFrame is tried on the same converter, so a refusal must also leave the first
// plane and its measurements as they were.
TEST(ScanFrames, PlanesMustMatchTheFirst)
{
    platform::scanner::FrameConverter converter;
    ASSERT_TRUE(converter.BeginFrame({SANE_FRAME_RED, SANE_FALSE, 4, 4, 2, 8}));
    const SANE_Byte bytes[8] = {};
    // Four bytes a line times two lines: these 8 bytes fill the red plane exactly, which lets
    // EndFrame accept it.
    ASSERT_TRUE(converter.Feed(bytes, sizeof(bytes)));
    ASSERT_TRUE(converter.EndFrame());
    EXPECT_FALSE(converter.BeginFrame({SANE_FRAME_RED, SANE_FALSE, 4, 4, 2, 8})) << "a plane twice";
    EXPECT_FALSE(converter.BeginFrame({SANE_FRAME_GREEN, SANE_FALSE, 5, 5, 2, 8})) << "another width";
    EXPECT_FALSE(converter.BeginFrame({SANE_FRAME_GREEN, SANE_FALSE, 4, 4, 3, 8})) << "another height";
    EXPECT_FALSE(converter.BeginFrame({SANE_FRAME_GRAY, SANE_TRUE, 4, 4, 2, 8})) << "grey after a plane";
    EXPECT_FALSE(converter.Finish()) << "two planes missing";
}

// The scanner library's reader threads ask for asynchronous cancellation and spend their lives in
// calls that may take the loader's lock. A thread cancelled there must not take the lock with it, or
// the library's shut-down (which unloads its modules) waits forever. Run in a child, so a hang is a
// failure rather than a stuck test.
std::atomic<bool> loaderLoopStarted{false};

void* LoadLibraryUntilCancelled(void*)
{
    int old = 0;
    // Asynchronous cancellation can strike at any instruction, even inside dlopen or dlclose while
    // the loader's lock is held.
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, &old);
    // Set only after the cancel type, so whoever waits for the flag cancels a thread that is
    // already in asynchronous mode.
    loaderLoopStarted = true;
    for (;;) {
        // RTLD_NOLOAD only finds a library that is already loaded, so each round goes through the
        // loader without mapping anything. The dlclose gives back the reference taken.
        if (void* library = dlopen("libm.so.6", RTLD_LAZY | RTLD_NOLOAD))
            dlclose(library);
        pthread_testcancel();
    }
    return nullptr;
}

// Body of the child process. Returns 0 when all rounds pass and 2 when a thread can't be made; a
// lock left held shows up as a hang in the dlopen after the join. Where the cancel lands is
// chance, hence the 200 rounds.
int CancelLoadersThenLoad()
{
    for (int i = 0; i < 200; ++i) {
        loaderLoopStarted = false;
        pthread_t thread;
        if (pthread_create(&thread, nullptr, LoadLibraryUntilCancelled, nullptr) != 0)
            return 2;
        while (!loaderLoopStarted) {
        }
        // Gives the thread time to get well into its loop, so the cancel falls at an arbitrary
        // point of it.
        usleep(200);
        pthread_cancel(thread);
        // The join makes sure the thread is gone before the loader is tried, so a lock still held
        // then has no owner left to release it.
        pthread_join(thread, nullptr);
        if (void* library = dlopen("libm.so.6", RTLD_LAZY | RTLD_NOLOAD))
            dlclose(library);
    }
    return 0;
}

TEST(ScanThreads, AReaderThreadCancelledInsideTheLoaderLeavesItFree)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child here, without running the parent's exit handlers or the remaining tests
    // a second time.
    if (child == 0)
        _exit(CancelLoadersThenLoad());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    // With WNOHANG, waitpid returns 0 as long as the child is running, which lets the loop watch
    // the clock.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(child, SIGKILL);
            // Collects the killed child so that it does not stay behind as a zombie.
            waitpid(child, &status, 0);
            FAIL() << "the loader stayed locked by a cancelled thread";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // False when a signal ended the child, so a crash fails here before the exit code is looked
    // at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
