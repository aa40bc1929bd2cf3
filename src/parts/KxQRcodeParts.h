#pragma once

#include "model/KxRectParts.h"
#include "parts/QrRecords.h"

#include <memory>
#include <string>

class CQRmakerPro;

// A QR code (or Micro QR code) on the page: what it says, how it is encoded, and a frame sized to the
// symbol. Every symbol comes from the application's QR-code control; without one, or when the symbol
// cannot be drawn, the screen shows a crossed box.
class CKxQRcodeParts : public CKxRectParts
{
    PV2_DECLARE_SERIAL(CKxQRcodeParts)

public:
    CKxQRcodeParts();
    CKxQRcodeParts(const CKxQRcodeParts& other);
    ~CKxQRcodeParts() override;

    QRCODE_PARAM& GetParam() { return m_param; }
    const QRCODE_PARAM& GetParam() const { return m_param; }
    QRCODE_SETTING& GetSetting() { return m_setting; }
    const QRCODE_SETTING& GetSetting() const { return m_setting; }

    // The rectangle part, the nine settings, then kind, purpose and the 13 strings. A module size that
    // is not a finite number fails the load.
    void Serialize(platform::Archive& ar) override;
    void MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy) override;
    // Fits the frame to the symbol, keeping its top-left corner.
    void MakeSquare() override;
    // The symbol's size when the context has a view, else 100 x 100; the size given is not used.
    bool SetSize(double cx, double cy, CKxEventDefine* ctx) override;
    void Draw(platform::DeviceContext& dc, CKxEventDefine* ctx) override;
    std::unique_ptr<CKxParts> Clone(bool share) const override;

    bool CanFlip() const override { return false; }
    bool IsFreeForm() const override { return false; }
    bool IsRotated() const override { return false; }

    // Draws the payload (CP932) fitted into the frame; the version search and the module fit change
    // the settings.
    void DrawSymbol(const std::string& payload, platform::DeviceContext& dc, CKxEventDefine* ctx);

    // Side of the symbol in document units: module size x modules x 10, the quiet zone on both sides
    // counted when whiteMargin is set.
    static double GetSymbolSize(const QRCODE_SETTING& setting, bool whiteMargin);
    int GetSymbolSizeInt() const;

    // With auto-fit set: the settings the part draws with once its frame has been fitted to the symbol
    // of setting (MakeSquare), the version found for the payload and the module size fitted to that
    // frame. Without auto-fit, an empty payload or a payload no version holds: setting as it is.
    static QRCODE_SETTING SettingAsDrawn(const QRCODE_SETTING& setting, const std::string& payload,
                                         CQRmakerPro& control);

private:
    // The least version that holds the payload (the version kept when none does).
    static void SearchVersion(QRCODE_SETTING& setting, const std::string& payload, platform::DeviceContext& dc,
                              CQRmakerPro& control);
    // The module size in steps of 0.01 that fits the symbol into the frame, from 0.13 to 1.0.
    static void FitModuleSize(QRCODE_SETTING& setting, double frameWidth, double frameHeight);
    DRect Frame(bool withControl) const;
    int Resolution(const platform::DeviceContext& dc, CKxEventDefine* ctx) const;
    double ZoomFactor(const platform::DeviceContext& dc, CKxEventDefine* ctx, int resolution) const;
    int QuarterTurns() const;
    void SetSymbolCorner(double size);

    QRCODE_PARAM m_param;
    QRCODE_SETTING m_setting;
};

// A rectangle with both diagonals in the stock black pen, not filled.
void DrawCrossedBox(platform::DeviceContext& dc, int left, int top, int right, int bottom);
