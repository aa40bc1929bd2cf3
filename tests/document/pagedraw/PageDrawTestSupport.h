#pragma once

#include "document/PondrelDoc.h"
#include "document/SplitPrintInfo.h"
#include "model/KxRectParts.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "support/RecordingAppServices.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

namespace pagedraw {

// The application as the page drawing sees it: the print-frame copy, the wait cursor and the
// tiled-printing record.
class PageDrawApp : public RecordingAppServices
{
public:
    int GetPrintFrame() const override { return printFrame; }
    void BeginWaitCursor() override { ++waitCursors; }
    void EndWaitCursor() override { --waitCursors; }
    SPLIT_PRINT_INFO& GetSplitPrintInfo() override { return split; }

    int printFrame = 0;
    int waitCursors = 0;
    SPLIT_PRINT_INFO split{};
};

// A rectangle part that notes each drawing and each handle drawing in a shared log, and fills its
// rectangle with its colour while visible.
class ProbePart : public CKxRectParts
{
public:
    ProbePart(std::string name, const DRect& r, COLORREF colour, std::vector<std::string>* log)
        : m_name(std::move(name)), m_colour(colour), m_log(log)
    {
        const DPoint corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        SetStoredPoints(corners, 2);
        RecalcRotated();
    }

    void Draw(platform::DeviceContext& dc, CKxEventDefine*) override
    {
        m_log->push_back("draw " + m_name);
        if (!IsVisible())
            return;
        const DPoint* p = GetStoredPoints();
        dc.FillSolidRect(RECT{static_cast<int>(p[0].x), static_cast<int>(p[0].y), static_cast<int>(p[1].x),
                              static_cast<int>(p[1].y)},
                         m_colour);
    }
    void DrawHandles(platform::DeviceContext&, CKxEventDefine*, CKxPartsContainer*, int) override
    {
        m_log->push_back("handles " + m_name);
    }

private:
    std::string m_name;
    COLORREF m_colour;
    std::vector<std::string>* m_log;
};

// A recording device context whose logical units are its pixels, with the origin at (x, y).
inline void CentreAt(platform::DeviceContext& dc, int x, int y)
{
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(x, y);
}

inline int CountStarting(const std::vector<std::string>& lines, const std::string& start)
{
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
}

inline std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& start)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            found.push_back(line);
    return found;
}

inline QRgb Pixel(const platform::RecordingDeviceContext& dc, int x, int y)
{
    return dc.Image().pixel(x, y) & 0xFFFFFFu;
}

constexpr QRgb kWhitePixel = 0xFFFFFF;
constexpr QRgb kBlackPixel = 0x000000;

} // namespace pagedraw
