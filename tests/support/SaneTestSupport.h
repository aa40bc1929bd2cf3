#pragma once

#include "platform/gdi/WinTypes.h"
#include "platform/scanner/ScanDevice.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRgb>
#include <QtGlobal>

#include <sane/sane.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sanetest {

// Scanner tests see the test backend only. The test runner names a configuration folder; a run without
// one gets its own here, before the library first starts.
inline void UseTestBackendOnly()
{
    // Kept loaded, so that what the test device leaks is reported under its name and suppressed.
    static void* const keep = dlopen(PV2_SANE_TEST_BACKEND, RTLD_LAZY | RTLD_NODELETE);
    (void)keep;
    const char* dir = std::getenv("SANE_CONFIG_DIR");
    if (dir && *dir)
        return;
    static QTemporaryDir folder;
    QFile conf(QDir(folder.path()).filePath(QStringLiteral("dll.conf")));
    if (conf.open(QIODevice::WriteOnly))
        conf.write("test\n");
    conf.close();
    qputenv("SANE_CONFIG_DIR", folder.path().toLocal8Bit());
}

// Either a bare SANE handle or the wrapper's device.
struct OptionAccess
{
    std::function<const SANE_Option_Descriptor*(int)> describe;
    std::function<SANE_Status(int, void*)> set;

    static OptionAccess Of(SANE_Handle handle)
    {
        return {[handle](int i) { return sane_get_option_descriptor(handle, i); },
                [handle](int i, void* v) {
                    return sane_control_option(handle, i, SANE_ACTION_SET_VALUE, v, nullptr);
                }};
    }
    static OptionAccess Of(platform::scanner::ScanDevice& device)
    {
        return {[&device](int i) { return device.Option(i); },
                [&device](int i, void* v) { return device.SetValue(i, v, nullptr); }};
    }
};

// Sets an option by name from text ("Color", "16", "1", "25.5"); false when there is none such or it
// is refused.
inline bool SetOption(const OptionAccess& access, const std::string& name, const std::string& value)
{
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = access.describe(i);
        if (!d)
            return false;
        if (!d->name || name != d->name)
            continue;
        if (d->type == SANE_TYPE_STRING) {
            std::vector<char> text(static_cast<std::size_t>(d->size) + value.size() + 1, 0);
            std::memcpy(text.data(), value.data(), value.size());
            return access.set(i, text.data()) == SANE_STATUS_GOOD;
        }
        SANE_Word word = d->type == SANE_TYPE_FIXED ? SANE_FIX(std::stod(value)) : std::stoi(value);
        return access.set(i, &word) == SANE_STATUS_GOOD;
    }
}

using Settings = std::vector<std::pair<std::string, std::string>>;

inline bool Apply(const OptionAccess& access, const Settings& settings)
{
    for (const auto& [name, value] : settings)
        if (!SetOption(access, name, value))
            return false;
    return true;
}

// A small colour-pattern page, quick to scan, with more settings after it.
inline Settings SmallPattern(const Settings& more = {})
{
    Settings settings{
        {"test-picture", "Color pattern"}, {"resolution", "50"}, {"br-x", "30"}, {"br-y", "20"}};
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

struct Frame
{
    SANE_Parameters parameters{};
    std::vector<SANE_Byte> bytes;

    int Rows() const
    {
        return static_cast<int>(bytes.size() / static_cast<std::size_t>(parameters.bytes_per_line));
    }
};

// Every frame of one scan read with plain SANE calls; empty when the device fails.
inline std::vector<Frame> ReadFrames(const std::string& device, const Settings& settings)
{
    std::vector<Frame> frames;
    SANE_Handle handle = nullptr;
    if (sane_open(device.c_str(), &handle) != SANE_STATUS_GOOD)
        return frames;
    if (Apply(OptionAccess::Of(handle), settings)) {
        for (;;) {
            Frame frame;
            if (sane_start(handle) != SANE_STATUS_GOOD ||
                sane_get_parameters(handle, &frame.parameters) != SANE_STATUS_GOOD) {
                frames.clear();
                break;
            }
            SANE_Byte buffer[4096];
            SANE_Int length = 0;
            while (sane_read(handle, buffer, sizeof(buffer), &length) == SANE_STATUS_GOOD)
                frame.bytes.insert(frame.bytes.end(), buffer, buffer + length);
            frames.push_back(std::move(frame));
            if (frames.back().parameters.last_frame)
                break;
        }
    }
    sane_cancel(handle);
    sane_close(handle);
    return frames;
}

inline int SampleOf(const Frame& frame, int samplesPerPixel, int x, int y, int sample)
{
    const SANE_Parameters& p = frame.parameters;
    const SANE_Byte* line = frame.bytes.data() + static_cast<std::size_t>(y) * p.bytes_per_line;
    const long index = static_cast<long>(x) * samplesPerPixel + sample;
    if (p.depth == 1)
        return (line[index / 8] >> (7 - index % 8)) & 1 ? 255 : 0;
    if (p.depth == 8)
        return line[index];
    std::uint16_t value;
    std::memcpy(&value, line + 2 * index, 2);
    return value >> 8;
}

// The colour a scan gives pixel (x, y), from its frames.
inline QRgb ExpectedPixel(const std::vector<Frame>& frames, int x, int y)
{
    const Frame& first = frames.front();
    switch (first.parameters.format) {
    case SANE_FRAME_GRAY: {
        int v = SampleOf(first, 1, x, y, 0);
        if (first.parameters.depth == 1)
            v = 255 - v; // a set bit is black
        return qRgb(v, v, v);
    }
    case SANE_FRAME_RGB:
        return qRgb(SampleOf(first, 3, x, y, 0), SampleOf(first, 3, x, y, 1), SampleOf(first, 3, x, y, 2));
    default: {
        int rgb[3] = {0, 0, 0};
        for (const Frame& f : frames)
            rgb[f.parameters.format - SANE_FRAME_RED] = SampleOf(f, 1, x, y, 0);
        return qRgb(rgb[0], rgb[1], rgb[2]);
    }
    }
}

// The colour of pixel (x, y) counted from the top of a packed DIB of 1, 8 or 24 bits.
inline QRgb DibPixel(const void* dib, int x, int y)
{
    const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
    const int bits = header->biBitCount;
    const int colours = bits == 24 ? 0 : 1 << bits;
    const auto* table = reinterpret_cast<const RGBQUAD*>(header + 1);
    const auto* rows = reinterpret_cast<const std::uint8_t*>(table + colours);
    const std::size_t stride = ((static_cast<std::size_t>(header->biWidth) * bits + 31) / 32) * 4;
    const std::uint8_t* row = rows + stride * static_cast<std::size_t>(header->biHeight - 1 - y);
    if (bits == 24)
        return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    const int index = bits == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
    return qRgb(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue);
}

// Pixels of a packed DIB unlike the scan's frames; -1 when the sizes differ.
inline int DifferentPixels(const void* dib, const std::vector<Frame>& frames)
{
    const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
    const int width = frames.front().parameters.pixels_per_line;
    const int height = frames.front().Rows();
    if (!header || header->biWidth != width || header->biHeight != height)
        return -1;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += DibPixel(dib, x, y) != ExpectedPixel(frames, x, y);
    return wrong;
}

} // namespace sanetest
