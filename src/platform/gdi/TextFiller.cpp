/*
 * Paints polygon sets through the device context's own path filling while the caller's path,
 * attributes and flags are set aside. Both the context and its state must outlive the object,
 * because the destructor writes the saved values back.
 */
#include "platform/gdi/TextFiller.h"

#include "platform/gdi/DeviceContext.h"

namespace platform {

TextFiller::TextFiller(DeviceContext& dc, DcState& st)
    : m_dc(dc), m_st(st), m_kept(st.attr), m_path(std::move(st.path)), m_ready(st.pathReady),
      m_newFigure(st.pathNewFigure), m_recording(st.recording)
{
    st.recording = false;
    st.attr.rop2 = R2_COPYPEN;
    st.attr.polyFillMode = WINDING;
}

TextFiller::~TextFiller()
{
    m_st.recording = m_recording;
    m_st.attr = m_kept;
    m_st.path = std::move(m_path);
    m_st.pathReady = m_ready;
    m_st.pathNewFigure = m_newFigure;
}

void TextFiller::Fill(const std::vector<QPolygonF>& polygons, COLORREF colour)
{
    // Each call replaces the previous path and brush, so fills do not accumulate.
    m_st.path.clear();
    for (const QPolygonF& p : polygons)
        m_st.path.push_back(PathFigure{p, true});
    m_st.pathReady = true;
    m_st.attr.brush = Brush(colour);
    m_dc.FillPath();
}

} // namespace platform
