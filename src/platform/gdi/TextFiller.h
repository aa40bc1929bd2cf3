#pragma once

#include "platform/gdi/DcState.h"

#include <QPolygonF>

#include <vector>

namespace platform {

class DeviceContext;

// Fills the shapes of a text output through the path road with brushes of their own, unlogged, and
// gives the caller's path, brush and modes back when it goes.
class TextFiller
{
public:
    TextFiller(DeviceContext& dc, DcState& st);
    ~TextFiller();
    TextFiller(const TextFiller&) = delete;
    TextFiller& operator=(const TextFiller&) = delete;

    // The attributes as the caller left them.
    const DcAttributes& Kept() const { return m_kept; }
    void Fill(const std::vector<QPolygonF>& polygons, COLORREF colour);

private:
    DeviceContext& m_dc;
    DcState& m_st;
    const DcAttributes m_kept;
    std::vector<PathFigure> m_path;
    bool m_ready;
    bool m_newFigure;
    bool m_recording;
};

} // namespace platform
