#include "platform/gdi/DeviceContext.h"

#include <QImage>
#include <QPainter>

namespace platform
{

struct DcState
{
    std::vector<std::string> log;
};

DeviceContext::DeviceContext()
    : m_dc(std::make_shared<DcState>())
{
}

DeviceContext::DeviceContext(QImage&)
    : m_dc(std::make_shared<DcState>())
{
}

DeviceContext::DeviceContext(QPainter&, bool)
    : m_dc(std::make_shared<DcState>())
{
}

DeviceContext::~DeviceContext() = default;

bool DeviceContext::CreateCompatibleDC(const DeviceContext*)
{
    return {};
}

bool DeviceContext::IsNull() const
{
    return {};
}

int DeviceContext::GetDeviceCaps(int) const
{
    return {};
}

void DeviceContext::SetDeviceCaps(int, int)
{
}

bool DeviceContext::IsPrinting() const
{
    return {};
}

void DeviceContext::SetPrinting(bool)
{
}

void DeviceContext::SetAntialiasing(bool)
{
}

bool DeviceContext::GetAntialiasing() const
{
    return {};
}

int DeviceContext::SetMapMode(int)
{
    return {};
}

int DeviceContext::GetMapMode() const
{
    return {};
}

POINT DeviceContext::SetWindowOrg(int, int)
{
    return {};
}

POINT DeviceContext::SetViewportOrg(int, int)
{
    return {};
}

POINT DeviceContext::OffsetWindowOrg(int, int)
{
    return {};
}

POINT DeviceContext::OffsetViewportOrg(int, int)
{
    return {};
}

SIZE DeviceContext::SetWindowExt(int, int)
{
    return {};
}

SIZE DeviceContext::SetViewportExt(int, int)
{
    return {};
}

POINT DeviceContext::GetWindowOrg() const
{
    return {};
}

POINT DeviceContext::GetViewportOrg() const
{
    return {};
}

SIZE DeviceContext::GetWindowExt() const
{
    return {};
}

SIZE DeviceContext::GetViewportExt() const
{
    return {};
}

void DeviceContext::LPtoDP(POINT*, int) const
{
}

void DeviceContext::LPtoDP(RECT*) const
{
}

void DeviceContext::LPtoDP(SIZE*) const
{
}

void DeviceContext::DPtoLP(POINT*, int) const
{
}

void DeviceContext::DPtoLP(RECT*) const
{
}

void DeviceContext::DPtoLP(SIZE*) const
{
}

Pen DeviceContext::SelectObject(const Pen&)
{
    return {};
}

Brush DeviceContext::SelectObject(const Brush&)
{
    return {};
}

Bitmap DeviceContext::SelectObject(const Bitmap&)
{
    return {};
}

int DeviceContext::SelectObject(const Region&)
{
    return {};
}

void DeviceContext::SelectStockObject(int)
{
}

Pen DeviceContext::GetCurrentPen() const
{
    return {};
}

Brush DeviceContext::GetCurrentBrush() const
{
    return {};
}

Bitmap DeviceContext::GetCurrentBitmap() const
{
    return {};
}

int DeviceContext::SetROP2(int)
{
    return {};
}

int DeviceContext::GetROP2() const
{
    return {};
}

COLORREF DeviceContext::SetBkColor(COLORREF)
{
    return {};
}

COLORREF DeviceContext::GetBkColor() const
{
    return {};
}

int DeviceContext::SetBkMode(int)
{
    return {};
}

int DeviceContext::GetBkMode() const
{
    return {};
}

COLORREF DeviceContext::SetTextColor(COLORREF)
{
    return {};
}

COLORREF DeviceContext::GetTextColor() const
{
    return {};
}

int DeviceContext::SetPolyFillMode(int)
{
    return {};
}

int DeviceContext::GetPolyFillMode() const
{
    return {};
}

int DeviceContext::SetStretchBltMode(int)
{
    return {};
}

int DeviceContext::GetStretchBltMode() const
{
    return {};
}

int DeviceContext::SaveDC()
{
    return {};
}

bool DeviceContext::RestoreDC(int)
{
    return {};
}

POINT DeviceContext::MoveTo(int, int)
{
    return {};
}

bool DeviceContext::LineTo(int, int)
{
    return {};
}

POINT DeviceContext::GetCurrentPosition() const
{
    return {};
}

bool DeviceContext::Polyline(const POINT*, int)
{
    return {};
}

bool DeviceContext::Polygon(const POINT*, int)
{
    return {};
}

bool DeviceContext::PolyPolygon(const POINT*, const int*, int)
{
    return {};
}

bool DeviceContext::PolyBezier(const POINT*, int)
{
    return {};
}

bool DeviceContext::Rectangle(int, int, int, int)
{
    return {};
}

bool DeviceContext::Rectangle(const RECT&)
{
    return {};
}

bool DeviceContext::Ellipse(int, int, int, int)
{
    return {};
}

bool DeviceContext::Ellipse(const RECT&)
{
    return {};
}

bool DeviceContext::RoundRect(int, int, int, int, int, int)
{
    return {};
}

void DeviceContext::FillRect(const RECT&, const Brush&)
{
}

void DeviceContext::FillSolidRect(const RECT&, COLORREF)
{
}

void DeviceContext::DrawFocusRect(const RECT&)
{
}

COLORREF DeviceContext::SetPixel(int, int, COLORREF)
{
    return {};
}

COLORREF DeviceContext::GetPixel(int, int) const
{
    return {};
}

bool DeviceContext::FillRgn(const Region&, const Brush&)
{
    return {};
}

bool DeviceContext::PaintRgn(const Region&)
{
    return {};
}

bool DeviceContext::InvertRgn(const Region&)
{
    return {};
}

bool DeviceContext::BeginPath()
{
    return {};
}

bool DeviceContext::EndPath()
{
    return {};
}

bool DeviceContext::AbortPath()
{
    return {};
}

bool DeviceContext::CloseFigure()
{
    return {};
}

bool DeviceContext::FillPath()
{
    return {};
}

bool DeviceContext::StrokePath()
{
    return {};
}

bool DeviceContext::StrokeAndFillPath()
{
    return {};
}

bool DeviceContext::SelectClipPath(int)
{
    return {};
}

bool DeviceContext::PathToRegion(Region&)
{
    return {};
}

int DeviceContext::SelectClipRgn(const Region*)
{
    return {};
}

int DeviceContext::SelectClipRgn(const Region*, int)
{
    return {};
}

int DeviceContext::ExtSelectClipRgn(const Region*, int)
{
    return {};
}

int DeviceContext::GetClipBox(RECT*) const
{
    return {};
}

int DeviceContext::GetClipRgn(Region&) const
{
    return {};
}

int DeviceContext::IntersectClipRect(int, int, int, int)
{
    return {};
}

int DeviceContext::IntersectClipRect(const RECT&)
{
    return {};
}

int DeviceContext::ExcludeClipRect(int, int, int, int)
{
    return {};
}

bool DeviceContext::PtVisible(int, int) const
{
    return {};
}

bool DeviceContext::RectVisible(const RECT&) const
{
    return {};
}

bool DeviceContext::PatBlt(int, int, int, int, DWORD)
{
    return {};
}

bool DeviceContext::BitBlt(int, int, int, int, const DeviceContext*, int, int, DWORD)
{
    return {};
}

bool DeviceContext::StretchBlt(int, int, int, int, const DeviceContext*, int, int, int, int, DWORD)
{
    return {};
}

int DeviceContext::StretchDIBits(int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD)
{
    return {};
}

int DeviceContext::SetDIBitsToDevice(int, int, DWORD, DWORD, int, int, UINT, UINT, const void*, const BITMAPINFO*, UINT)
{
    return {};
}

int DeviceContext::GetDIBits(const Bitmap&, UINT, UINT, void*, BITMAPINFO*, UINT) const
{
    return {};
}

void DeviceContext::Flush()
{
}

QImage* DeviceContext::TargetImage() const
{
    return {};
}

void DeviceContext::StartRecording()
{
}

const std::vector<std::string>& DeviceContext::RecordedLines() const
{
    return m_dc->log;
}

void DeviceContext::ClearRecording()
{
}

} // namespace platform
