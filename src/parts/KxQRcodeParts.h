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

private:
    void SearchVersion(const std::string& payload, platform::DeviceContext& dc, CQRmakerPro& control);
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
