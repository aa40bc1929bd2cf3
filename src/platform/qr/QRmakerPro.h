#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class DeviceContext;
}

// The QR-code control the parts drive: properties and two methods by the identifiers below, over
// libqrencode. It keeps what it was given and encodes on each method call; the status property tells
// how the last call went.
class CQRmakerPro
{
public:
    // Dispatch identifiers of the properties and methods.
    enum : int
    {
        kIdText = 3,
        kIdModel = 6,
        kIdCellSize = 10,
        kIdResolution = 11,
        kIdBinaryData = 13,
        kIdStatus = 14,
        kIdOption16 = 16,
        kIdErrorLevel = 17,
        kIdQuietZone = 18,
        kIdRotation = 19,
        kIdOption26 = 26,
        kIdVersion = 35,
        kIdSaveMetafile = 49,
        kIdDraw = 50,
    };
    // Status codes (property 14).
    enum : short
    {
        kStatusOk = 0,
        kStatusTooLong = -1,
        kStatusBadModel = -4,
        kStatusFileError = -5,
        kStatusBadVersion = -6,
        kStatusBadParameter = -8,
    };
    enum : long
    {
        kModelQr = 2,
        kModelMicroQr = 3,
    };

    CQRmakerPro();
    virtual ~CQRmakerPro();
    CQRmakerPro(const CQRmakerPro&) = delete;
    CQRmakerPro& operator=(const CQRmakerPro&) = delete;

    // 3: CP932 text, Kanji-mode characters in Kanji mode; 13: bytes in 8-bit mode. The last one set
    // is encoded.
    void SetText(const std::string& cp932);
    void SetBinaryData(const std::vector<std::uint8_t>& bytes);
    void SetModel(long model) { m_model = model; }
    void SetCellSize(short pixels) { m_cellSize = pixels; }
    short GetCellSize() const { return m_cellSize; }
    void SetResolution(short dpi) { m_resolution = dpi; }
    short GetStatus() const { return m_status; }
    void SetOption16(short value) { m_option16 = value; }
    void SetErrorLevel(long level) { m_errorLevel = level; }
    void SetQuietZone(short modules) { m_quietZone = modules; }
    // Quarter turns clockwise.
    void SetRotation(long quarterTurns) { m_rotation = quarterTurns; }
    void SetOption26(long value) { m_option26 = value; }
    // Set: the least version to encode at; read after a method: the version the symbol took.
    void SetVersion(short version) { m_version = version; }
    short GetVersion() const { return m_version; }

    // 49: writes the symbol as a placeable Windows metafile (one unit a pixel of the cell size, at the
    // resolution property's units per inch) into path, never through a link. 1, or 0 with the status.
    virtual short SaveMetafile(platform::DeviceContext* dc, const std::string& path, short reserved);
    // 50: paints the symbol with its top-left corner at dc's viewport origin (device pixels), turned by
    // the rotation; with a quiet zone the whole square is painted white first. In an anisotropic mapping
    // the symbol fills the viewport extent; otherwise each module is cell size x dc's pixels per inch /
    // resolution pixels. 1, or 0 with the status.
    virtual short Draw(platform::DeviceContext& dc, long reserved1, long reserved2);

    // What was set, as the control holds it.
    const std::string& GetText() const { return m_text; }
    long GetModel() const { return m_model; }
    short GetResolution() const { return m_resolution; }
    long GetErrorLevel() const { return m_errorLevel; }
    short GetQuietZone() const { return m_quietZone; }
    long GetRotation() const { return m_rotation; }

    // The dark modules of the symbol the last method made, quiet zone and rotation included, row by
    // row; side is 0 when the last call failed.
    struct Modules
    {
        int side = 0;
        std::vector<std::uint8_t> dark;
        bool At(int x, int y) const { return dark[static_cast<std::size_t>(y) * side + x] != 0; }
    };

private:
    bool Encode(Modules& out);

    std::string m_text;
    std::vector<std::uint8_t> m_bytes;
    bool m_binary = false;
    long m_model = kModelQr;
    short m_cellSize = 1;
    short m_resolution = 254;
    short m_status = kStatusOk;
    short m_option16 = 0;
    long m_errorLevel = 0;
    short m_quietZone = 0;
    long m_rotation = 0;
    long m_option26 = 0;
    short m_version = 1;
};
