/*
 * Turns the stored text or bytes into a QR or Micro QR symbol and outputs it as a metafile or onto
 * a device context. SaveMetafile and Draw both start with Encode, which checks the properties,
 * runs libqrencode and has Layout add the margin and rotation. ForEachRun then feeds either output
 * with horizontal runs of dark modules. A failing step sets m_status and makes the method return
 * 0, and a successful Encode writes the version used back to m_version.
 */
#include "platform/qr/QRmakerPro.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/metafile/WmfWriter.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kQrMaxVersion = 40;
constexpr int kMicroMaxVersion = 4;
constexpr int kMicroQVersion = 4;
constexpr int kMaxQuietZone = 100;
constexpr int kMaxWmfCoordinate = 32767;

struct CodeDeleter
{
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using CodePtr = std::unique_ptr<QRcode, CodeDeleter>;

// Quiet zone and quarter turns clockwise applied to the encoder's modules.
CQRmakerPro::Modules Layout(const QRcode& code, int quietZone, long rotation)
{
    CQRmakerPro::Modules out;
    const int w = code.width;
    const int n = w + 2 * quietZone;
    out.side = n;
    out.dark.assign(static_cast<std::size_t>(n) * n, 0);
    // The remainder can be negative in C++, so 4 is added before the second one: -1 gives 3, and 5
    // gives 1.
    const int turns = static_cast<int>(((rotation % 4) + 4) % 4);
    auto darkAt = [&](int x, int y) {
        x -= quietZone;
        y -= quietZone;
        if (x < 0 || y < 0 || x >= w || y >= w)
            return false;
        // libqrencode keeps the colour in the lowest bit of each module byte; the other bits
        // describe the module's role.
        return (code.data[static_cast<std::size_t>(y) * w + x] & 1) != 0;
    };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            bool dark = false;
            switch (turns) {
            case 0:
                dark = darkAt(x, y);
                break;
            case 1:
                // Each output module looks up its source. Here output (n-1, 0) reads source (0,
                // 0), so the top-left corner moves to the top right, one clockwise turn.
                dark = darkAt(y, n - 1 - x);
                break;
            case 2:
                dark = darkAt(n - 1 - x, n - 1 - y);
                break;
            default:
                dark = darkAt(n - 1 - y, x);
                break;
            }
            out.dark[static_cast<std::size_t>(y) * n + x] = dark ? 1 : 0;
        }
    }
    return out;
}

// Calls fill(x0, x1, y) for every run of dark modules of a row.
template <typename Fill> void ForEachRun(const CQRmakerPro::Modules& modules, Fill fill)
{
    // The end x1 is exclusive: a row of dark, dark, light, dark gives fill(0, 2, y) and fill(3, 4,
    // y).
    for (int y = 0; y < modules.side; ++y) {
        int x = 0;
        while (x < modules.side) {
            if (!modules.At(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < modules.side && modules.At(x, y))
                ++x;
            fill(start, x, y);
        }
    }
}

bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // O_NOFOLLOW makes the open fail when the last part of path is a symbolic link, and 0600
    // limits a newly created file to its owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from done; a call
        // interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

} // namespace

CQRmakerPro::CQRmakerPro() = default;
CQRmakerPro::~CQRmakerPro() = default;

void CQRmakerPro::SetText(const std::string& cp932)
{
    m_text = cp932;
    m_binary = false;
}

void CQRmakerPro::SetBinaryData(const std::vector<std::uint8_t>& bytes)
{
    m_bytes = bytes;
    m_binary = true;
}

bool CQRmakerPro::Encode(Modules& out)
{
    // Cleared first, so that every failing return leaves side at 0.
    out = Modules();
    const bool micro = m_model == kModelMicroQr;
    if (m_model != kModelQr && !micro) {
        m_status = kStatusBadModel;
        return false;
    }
    // 0 to 3 are the library's levels L, M, Q and H, which keeps the cast below valid; Micro QR
    // has no level H.
    if (m_errorLevel < 0 || m_errorLevel > 3 || (micro && m_errorLevel == 3)) {
        m_status = kStatusBadParameter;
        return false;
    }
    const int maxVersion = micro ? kMicroMaxVersion : kQrMaxVersion;
    if (m_version < 1 || m_version > maxVersion) {
        m_status = kStatusBadVersion;
        return false;
    }
    const auto level = static_cast<QRecLevel>(m_errorLevel);
    auto encodeAt = [&](int version) {
        // Cleared so that an ERANGE seen after the last attempt comes from that attempt.
        errno = 0;
        if (m_binary) {
            const int size = static_cast<int>(m_bytes.size());
            return CodePtr(micro ? QRcode_encodeDataMQR(size, m_bytes.data(), version, level)
                                 : QRcode_encodeData(size, m_bytes.data(), version, level));
        }
        return CodePtr(micro ? QRcode_encodeStringMQR(m_text.c_str(), version, level, QR_MODE_KANJI, 1)
                             : QRcode_encodeString(m_text.c_str(), version, level, QR_MODE_KANJI, 1));
    };
    // libqrencode steps a QR Code up to the version that fits; a Micro QR is tried version by version.
    int version = m_version;
    // Level Q exists only in Micro QR version 4, so lower versions are skipped.
    if (micro && m_errorLevel == QR_ECLEVEL_Q)
        version = std::max(version, kMicroQVersion);
    CodePtr code = encodeAt(version);
    while (!code && micro && version < kMicroMaxVersion)
        code = encodeAt(++version);
    if (!code) {
        m_status = errno == ERANGE ? kStatusTooLong : kStatusBadParameter;
        return false;
    }
    // The next call starts from this version unless SetVersion sets another.
    m_version = static_cast<short>(code->version);
    out = Layout(*code, std::clamp<int>(m_quietZone, 0, kMaxQuietZone), m_rotation);
    m_status = kStatusOk;
    return true;
}

short CQRmakerPro::SaveMetafile(platform::DeviceContext*, const std::string& path, short)
{
    Modules modules;
    if (!Encode(modules))
        return 0;
    const int cell = std::max<int>(m_cellSize, 1);
    // Metafile coordinates are signed 16-bit numbers: 177 modules at cell size 200 would need
    // 35400 and are refused.
    if (m_resolution <= 0 || modules.side * cell > kMaxWmfCoordinate) {
        m_status = kStatusBadParameter;
        return 0;
    }
    const int side = modules.side * cell;
    platform::metafile::WmfWriter writer;
    writer.SetWindowOrg(0, 0);
    writer.SetWindowExt(side, side);
    writer.SelectObject(writer.CreateSolidBrush(RGB(0, 0, 0)));
    writer.SelectObject(writer.CreateThinPen(RGB(0, 0, 0)));
    ForEachRun(modules, [&](int x0, int x1, int y) {
        writer.Rectangle(x0 * cell, y * cell, x1 * cell, (y + 1) * cell);
    });
    const auto bytes = writer.Finish(RECT{0, 0, side, side}, static_cast<std::uint16_t>(m_resolution));
    if (!WriteAll(path, bytes)) {
        m_status = kStatusFileError;
        return 0;
    }
    return 1;
}

short CQRmakerPro::Draw(platform::DeviceContext& dc, long, long)
{
    Modules modules;
    if (!Encode(modules))
        return 0;
    if (m_resolution <= 0 || m_cellSize < 1) {
        m_status = kStatusBadParameter;
        return 0;
    }
    // The pitch stays fractional to avoid a growing error: cell size 4 at resolution 254 on a 600
    // dpi device is about 9.45 pixels, which puts the first edges at 0, 9, 19 and 28.
    double pitchX = double(m_cellSize) * dc.GetDeviceCaps(LOGPIXELSX) / m_resolution;
    double pitchY = double(m_cellSize) * dc.GetDeviceCaps(LOGPIXELSY) / m_resolution;
    // The caller's box: whole cells at the resolution would miss its size by up to a cell a module.
    if (dc.GetMapMode() == MM_ANISOTROPIC && modules.side > 0) {
        // Must be read before the mapping is reset below. An extent is negative when its axis is
        // flipped, hence the absolute value.
        const SIZE box = dc.GetViewportExt();
        pitchX = std::abs(double(box.cx)) / modules.side;
        pitchY = std::abs(double(box.cy)) / modules.side;
    }
    const POINT origin = dc.GetViewportOrg();
    // Edges are rounded from the symbol's origin, so neighbouring modules share their edges.
    auto edgeX = [&](int i) { return origin.x + static_cast<int>(std::lround(i * pitchX)); };
    auto edgeY = [&](int i) { return origin.y + static_cast<int>(std::lround(i * pitchY)); };

    const int saved = dc.SaveDC();
    // The edges are already device pixels, so the world transform, mapping mode and origins are
    // neutralised until RestoreDC.
    if (dc.GetGraphicsMode() == GM_ADVANCED)
        dc.ModifyWorldTransform(nullptr, MWT_IDENTITY);
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    if (m_quietZone > 0)
        dc.FillRect(RECT{edgeX(0), edgeY(0), edgeX(modules.side), edgeY(modules.side)},
                    platform::Brush(RGB(255, 255, 255)));
    const platform::Brush black(RGB(0, 0, 0));
    ForEachRun(modules, [&](int x0, int x1, int y) {
        dc.FillRect(RECT{edgeX(x0), edgeY(y), edgeX(x1), edgeY(y + 1)}, black);
    });
    dc.RestoreDC(saved);
    return 1;
}
