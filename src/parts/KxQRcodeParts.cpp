/*
 * Turns a part's parameters and settings into a QR symbol painted through the application's shared
 * control. Draw builds the payload and hands it to DrawSymbol, which finds a version, fits the
 * module size to the frame, sets up the control and lets it paint into a mapped box. With auto-fit
 * on, painting writes the version and module size found back into m_setting, so drawing changes
 * the part. Stored settings may lie out of range; Held clamps copies of them at the point of use.
 * SettingAsDrawn runs the same search and fit on a copy, without a part.
 */
#include "parts/KxQRcodeParts.h"

#include "model/KxEventDefine.h"
#include "model/PartServices.h"
#include "model/ViewHost.h"
#include "parts/QrCodeFile.h"
#include "parts/QrPayload.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/geometry/Geometry.h"
#include "platform/qr/QRmakerPro.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>

PV2_IMPLEMENT_SERIAL_VERSIONABLE(CKxQRcodeParts, CKxRectParts, 0)

namespace {

constexpr int kSearchResolution = 1000;
constexpr int kScreenResolution = 1000;
constexpr int kQrMaxVersion = 40;
constexpr int kMicroMaxVersion = 4;
constexpr int kSymbolMicro = 2;
constexpr int kLevelQ = 2;
// Coordinates are cut to this before they become int, which holds about 2.1e9, because converting
// a double out of range is undefined.
constexpr double kFarAway = 1.0e8;
// What the module fit can make of the module size, in millimetres, and the widest quiet zone offered.
constexpr double kMinModuleSize = 0.13;
constexpr double kMaxModuleSize = 1.0;
constexpr int kMaxQuietZone = 10;

int Whole(double v)
{
    return static_cast<int>(std::clamp(v, -kFarAway, kFarAway));
}

// Negative multiples count too, since -90 % 90 is 0.
bool IsQuarterAngle(double degrees)
{
    return static_cast<long long>(std::trunc(degrees)) % 90 == 0;
}

bool OnScreen(const platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    return !dc.IsPrinting() && ctx && !ctx->GetNoHandles();
}

void CrossedBoxOnScreen(platform::DeviceContext& dc, CKxEventDefine* ctx, const DRect& r)
{
    if (OnScreen(dc, ctx))
        DrawCrossedBox(dc, Whole(r.left), Whole(r.top), Whole(r.right), Whole(r.bottom));
}

// The settings a damaged record brings, held to what a symbol can have where they are used: the version
// to 1 to 40 (Micro QR 1 to 4), the module size and the quiet zone to what the program makes. The part
// keeps and stores its own values.
QRCODE_SETTING Held(QRCODE_SETTING s)
{
    const int last = s.symbolType == kSymbolMicro ? kMicroMaxVersion : kQrMaxVersion;
    s.version = std::clamp(s.version, 1, last);
    // NaN is tested first because std::clamp would hand it back unchanged; an infinite size simply
    // lands on one of the two limits.
    s.moduleSize = std::isnan(s.moduleSize) ? kMinModuleSize
                                            : std::clamp(s.moduleSize, kMinModuleSize, kMaxModuleSize);
    s.quietZone = std::clamp(s.quietZone, 0, kMaxQuietZone);
    return s;
}

} // namespace

void DrawCrossedBox(platform::DeviceContext& dc, int left, int top, int right, int bottom)
{
    // The caller's pen and brush are kept here and selected again at the end, so the box leaves no
    // stock object behind in the DC.
    const platform::Pen pen = dc.GetCurrentPen();
    const platform::Brush brush = dc.GetCurrentBrush();
    // Rectangle fills with the current brush, so the null brush keeps what lies under the box
    // visible.
    dc.SelectStockObject(NULL_BRUSH);
    dc.SelectStockObject(BLACK_PEN);
    dc.Rectangle(left, top, right, bottom);
    dc.MoveTo(left, top);
    dc.LineTo(right, bottom);
    dc.MoveTo(right, top);
    dc.LineTo(left, bottom);
    dc.SelectObject(pen);
    dc.SelectObject(brush);
}

CKxQRcodeParts::CKxQRcodeParts() = default;

CKxQRcodeParts::CKxQRcodeParts(const CKxQRcodeParts& other)
    : CKxRectParts(other), m_param(other.m_param), m_setting(other.m_setting)
{
}

CKxQRcodeParts::~CKxQRcodeParts() = default;

// The order of the fields is the stored format: both halves must name them in the same sequence,
// and a field added to one needs its twin in the other.
void CKxQRcodeParts::Serialize(platform::Archive& ar)
{
    CKxRectParts::Serialize(ar);
    QRCODE_SETTING& s = m_setting;
    if (ar.IsStoring()) {
        for (int v : {s.binaryInput, s.symbolType, s.errorLevel, s.version, s.sizePreset})
            ar.WriteInt(v);
        ar.WriteDouble(s.moduleSize);
        for (int v : {s.quietZone, s.autoFit, s.whiteMargin})
            ar.WriteInt(v);
        ar.WriteInt(m_param.kind);
        ar.WriteInt(m_param.purpose);
        for (const std::string& text : m_param.strings)
            ar.WriteString(text);
        return;
    }
    // Values are read into locals and assigned only at the end, so a load that throws midway
    // leaves m_setting and m_param as they were. The rectangle part has already been read by then.
    QRCODE_SETTING loaded;
    for (int* v :
         {&loaded.binaryInput, &loaded.symbolType, &loaded.errorLevel, &loaded.version, &loaded.sizePreset})
        *v = ar.ReadInt();
    loaded.moduleSize = ar.ReadDouble();
    // The module fit would turn such a size into an integer.
    platform::RequireFinite({loaded.moduleSize});
    for (int* v : {&loaded.quietZone, &loaded.autoFit, &loaded.whiteMargin})
        *v = ar.ReadInt();
    QRCODE_PARAM param;
    param.kind = ar.ReadInt();
    param.purpose = ar.ReadInt();
    for (std::string& text : param.strings)
        text = ar.ReadString();
    m_setting = loaded;
    m_param = std::move(param);
}

void CKxQRcodeParts::MoveHandle(CKxEventDefine* ctx, int handle, double dx, double dy)
{
    if (!IsLocked())
        CKxRectParts::MoveHandle(ctx, handle, dx, dy);
}

double CKxQRcodeParts::GetSymbolSize(const QRCODE_SETTING& stored, bool whiteMargin)
{
    const QRCODE_SETTING setting = Held(stored);
    // QR versions 1 to 40 have 21 to 177 modules a side, Micro QR versions 1 to 4 have 11 to 17.
    // Version 1 at 0.5 mm with a quiet zone of 4 gives 21 + 8 = 29 modules, so 0.5 * 29 * 10 = 145
    // units of a tenth of a millimetre.
    int modules = setting.symbolType == kSymbolMicro ? 2 * setting.version + 9 : 4 * setting.version + 17;
    if (whiteMargin)
        modules += 2 * setting.quietZone;
    return setting.moduleSize * modules * 10;
}

int CKxQRcodeParts::GetSymbolSizeInt() const
{
    return Whole(GetSymbolSize(m_setting, m_setting.whiteMargin != 0));
}

void CKxQRcodeParts::SetSymbolCorner(double size)
{
    if (m_nPoints < 2)
        return;
    // The extra unit makes up for the fraction GetSymbolSizeInt drops: a symbol of 145.6 arrives
    // as 145 and gets a frame of 146, which still holds it.
    m_pPoints[1].x = m_pPoints[0].x + size + 1;
    m_pPoints[1].y = m_pPoints[0].y + size + 1;
    RecalcRotated();
}

void CKxQRcodeParts::MakeSquare()
{
    if (m_nPoints < 2)
        return;
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect before;
    BoundingDRect(&before, quad, 4);
    // The symbol's size is used only when there is a main window. Otherwise the new sides come
    // from the present bounding box, plus one unit each.
    if (GetPartServices().HasMainWindow()) {
        SetSymbolCorner(GetSymbolSizeInt());
    } else {
        m_pPoints[1].x = m_pPoints[0].x + (before.right - before.left) + 1;
        m_pPoints[1].y = m_pPoints[0].y + (before.bottom - before.top) + 1;
        RecalcRotated();
    }
    // Moving point 1 of a turned part can shift its whole bounding box, so the box is measured
    // again and the part moved back by the difference.
    GetQuad(quad, 0);
    DRect after;
    BoundingDRect(&after, quad, 4);
    Move(before.left - after.left, before.top - after.top);
}

bool CKxQRcodeParts::SetSize(double, double, CKxEventDefine* ctx)
{
    SetSymbolCorner(ctx && ctx->GetView() ? GetSymbolSizeInt() : 100);
    return true;
}

std::unique_ptr<CKxParts> CKxQRcodeParts::Clone(bool) const
{
    // The copy has its own settings, so auto-fit in one part's drawing does not alter the other's.
    return std::make_unique<CKxQRcodeParts>(*this);
}

void CKxQRcodeParts::Draw(platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    // A hidden part is skipped on screen but still printed.
    if (!IsVisible() && !dc.IsPrinting())
        return;
    DrawSymbol(BuildQrPayload(m_param), dc, ctx);
}

void CKxQRcodeParts::SearchVersion(QRCODE_SETTING& setting, const std::string& payload,
                                   platform::DeviceContext& dc, CQRmakerPro& control)
{
    const bool micro = setting.symbolType == kSymbolMicro;
    const int last = micro ? kMicroMaxVersion : kQrMaxVersion;
    // The trial symbols have the sizes the part draws with: a damaged module size would make every one
    // too large for its work file, and the first drawing after a load would keep the damaged version.
    QRCODE_SETTING trial = Held(setting);
    trial.autoFit = 0;
    // Micro QR has level Q only in version 4, and version 1 has no error correction level to
    // choose, so the search starts at 4 or 2 there.
    trial.version = micro ? (setting.errorLevel == kLevelQ ? 4 : 2) : 1;
    bool found = false;
    // Every version up to the last is tried at most once: a payload no version holds ends the search.
    while (trial.version <= last) {
        const int result = GenerateQrCodeFile(dc, control, trial, kSearchResolution, payload);
        // The step comes before the test, so trial.version is already one past the version just
        // tried; the answer is therefore taken from the control, which may also have changed the
        // version itself.
        ++trial.version;
        if (result == kQrVersionChanged || result == 0) {
            found = true;
            break;
        }
    }
    if (found)
        setting.version = control.GetVersion();
    setting.autoFit = 1;
}

// The starting size decides the direction: a symbol that fits grows until it overflows and goes
// back one step, one that does not fit shrinks until it does. With 21 modules and a frame of 100,
// a start at 0.5 goes 105, 102.9, 100.8, 98.7 and stops at 0.47; a start at 0.4 climbs to 0.48,
// overflows and returns to 0.47. The version must be settled first, since it sets the module
// count.
void CKxQRcodeParts::FitModuleSize(QRCODE_SETTING& setting, double frameWidth, double frameHeight)
{
    const bool margin = setting.whiteMargin != 0;
    // The fit steps from a size it can reach: a damaged one would take forever to come down.
    setting.moduleSize = Held(setting).moduleSize;
    double size = GetSymbolSize(setting, margin);
    const bool fitted = size <= frameWidth && size <= frameHeight;
    for (;;) {
        const double before = setting.moduleSize;
        if (fitted) {
            if (size > frameWidth || size > frameHeight) {
                setting.moduleSize = before - 0.01;
                break;
            }
            setting.moduleSize += 0.01;
        } else {
            if (size <= frameWidth && size <= frameHeight)
                break;
            setting.moduleSize -= 0.01;
        }
        // Reaching a limit ends the loop even when the symbol still does not fit, so callers must
        // compare the sizes themselves.
        const int m = static_cast<int>(std::trunc(setting.moduleSize * 100));
        if (m < 13) {
            setting.moduleSize = 0.13;
            break;
        }
        if (m > 100) {
            setting.moduleSize = 1.0;
            break;
        }
        size = GetSymbolSize(setting, margin);
    }
}

QRCODE_SETTING CKxQRcodeParts::SettingAsDrawn(const QRCODE_SETTING& setting, const std::string& payload,
                                              CQRmakerPro& control)
{
    QRCODE_SETTING drawn = setting;
    if (!setting.autoFit || payload.empty())
        return drawn;
    // The frame MakeSquare gives the symbol of setting: its whole size plus one unit.
    const double frame = Whole(GetSymbolSize(setting, setting.whiteMargin != 0)) + 1.0;
    // The search needs a DC to generate its trial symbols; this one-pixel image supplies it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    platform::DeviceContext dc(scratch);
    drawn.binaryInput = 0;
    SearchVersion(drawn, payload, dc, control);
    FitModuleSize(drawn, frame, frame);
    return drawn;
}

DRect CKxQRcodeParts::Frame(bool withControl) const
{
    DPoint quad[4];
    GetQuad(quad, 0);
    DRect frame;
    BoundingDRect(&frame, quad, 4);
    // The control turns symbols by quarter turns only, so at other angles the symbol stays upright
    // and goes into the rectangle FitRotatedRect makes from the unturned corners.
    if (withControl && !IsQuarterAngle(m_dAngle) && m_nPoints >= 2) {
        const DRect corners{m_pPoints[0].x, m_pPoints[0].y, m_pPoints[1].x, m_pPoints[1].y};
        FitRotatedRect(&frame, m_dAngle * std::numbers::pi / 180.0, corners);
    }
    return frame;
}

int CKxQRcodeParts::Resolution(const platform::DeviceContext& dc, CKxEventDefine* ctx) const
{
    // The coarser axis counts when the two resolutions differ.
    const int dpi = std::min(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    if (!dc.IsPrinting())
        return ctx && ctx->GetHideHandles() ? 10 * dpi : kScreenResolution;
    POINT stored{0, 0};
    if (ctx && ctx->GetStoredPoint(&stored))
        return std::min(stored.x, stored.y);
    return dpi;
}

double CKxQRcodeParts::ZoomFactor(const platform::DeviceContext& dc, CKxEventDefine* ctx,
                                  int resolution) const
{
    if (dc.IsPrinting() || !ctx)
        return 1.0;
    auto extentRatio = [&] {
        // DrawSymbol multiplies this ratio by the same resolution, so it cancels out: the cell
        // becomes module size * 100 * viewport / window. A window extent of zero gives 1 instead
        // of a division by zero.
        const double window = dc.GetWindowExt().cx * double(resolution) / 2540.0;
        return window != 0 ? dc.GetViewportExt().cx / window : 1.0;
    };
    if (ctx->GetHideHandles() || ctx->GetNoHandles() || !ctx->GetView())
        return extentRatio();
    return ctx->GetView()->GetZoom() / 100.0;
}

int CKxQRcodeParts::QuarterTurns() const
{
    if (!IsQuarterAngle(m_dAngle))
        return 0;
    // The control's turns run against the part's angle: 90 degrees becomes 270, which is 3 turns.
    return static_cast<int>(std::trunc(NormalizeDegrees(360.0 - m_dAngle))) / 90;
}

void CKxQRcodeParts::DrawSymbol(const std::string& payload, platform::DeviceContext& dc, CKxEventDefine* ctx)
{
    if (payload.empty())
        return;
    m_setting.binaryInput = 0;
    CQRmakerPro* control = GetPartServices().GetQrControl();
    // The search comes before the fit because the module count depends on the version, and before
    // the control is set up because its trials use the same control.
    if (control && m_setting.autoFit)
        SearchVersion(m_setting, payload, dc, *control);
    DRect frame = Frame(control != nullptr);
    const double frameWidth = frame.right - frame.left;
    const double frameHeight = frame.bottom - frame.top;
    if (!control) {
        CrossedBoxOnScreen(dc, ctx, frame);
        return;
    }

    const bool margin = m_setting.whiteMargin != 0;
    double size = GetSymbolSize(m_setting, margin);
    if (m_setting.autoFit)
        FitModuleSize(m_setting, frameWidth, frameHeight);

    const int resolution = Resolution(dc, ctx);
    const QRCODE_SETTING held = Held(m_setting);
    control->SetOption26(0);
    control->SetErrorLevel(held.errorLevel);
    control->SetModel(held.symbolType + 1);
    control->SetVersion(static_cast<short>(held.version));
    control->SetQuietZone(margin ? static_cast<short>(held.quietZone) : 0);
    control->SetResolution(static_cast<short>(std::clamp(resolution, 1, 32767)));
    // Dots per module: 600 dpi at 0.5 mm is 11.8, cut to 11. The clamp keeps at least one dot and
    // stays within a short.
    const double cell = resolution * held.moduleSize / 25.4 * ZoomFactor(dc, ctx, resolution);
    control->SetCellSize(static_cast<short>(std::clamp(std::trunc(cell), 1.0, 32767.0)));
    control->SetRotation(QuarterTurns());
    control->SetOption16(1);
    control->SetText(payload);

    // The fit may have changed the module size, so the size worked out before it no longer holds.
    if (m_setting.autoFit)
        size = GetSymbolSize(m_setting, margin);
    DPoint rounded;
    RoundDPoint(&rounded, DPoint{size, size}, 1);
    DPoint frameRounded;
    RoundDPoint(&frameRounded, DPoint{frameWidth, frameHeight}, 1);
    // This catches a fit that ended at the smallest module and a fixed setting too large for the
    // frame. Nothing is printed then, as the crossed box is for the screen only.
    if (rounded.x > frameRounded.x || rounded.y > frameRounded.y) {
        CrossedBoxOnScreen(dc, ctx, frame);
        return;
    }

    // The symbol is centred: in a frame 146 wide, a size of 105 leaves 20.5 on each side. The
    // widths were taken beforehand, so moving one edge does not affect the other.
    frame.left += (frameWidth - size) / 2;
    frame.right -= (frameWidth - size) / 2;
    frame.top += (frameHeight - size) / 2;
    frame.bottom -= (frameHeight - size) / 2;
    const RECT box{Whole(frame.left), Whole(frame.top), Whole(frame.right), Whole(frame.bottom)};
    // The box in device pixels through the DC's own mapping: a print band's bitmap reports the screen's
    // resolution while it is drawn at the print resolution, and a view's mapping holds the zoom.
    POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    // This must come before the mapping mode changes, as it relies on the caller's mapping.
    dc.LPtoDP(corners, 2);
    const int saved = dc.SaveDC();
    // Viewport extents can be set freely only in this mode, so it is selected first.
    dc.SetMapMode(MM_ANISOTROPIC);
    // A mapping may flip an axis, hence the absolute extents here and the smaller corner as
    // origin; a box thinner than a pixel still gets an extent of 1.
    dc.SetViewportExt(std::max<LONG>(1, std::abs(corners[1].x - corners[0].x)),
                      std::max<LONG>(1, std::abs(corners[1].y - corners[0].y)));
    dc.SetViewportOrg(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y));
    const short drawn = control->Draw(dc, 0, 0);
    dc.RestoreDC(saved);
    // The DC is restored before this, because box is in the caller's logical units.
    if (drawn < 1 && control->GetStatus() != 0)
        CrossedBoxOnScreen(dc, ctx,
                           DRect{double(box.left), double(box.top), double(box.right), double(box.bottom)});
}
