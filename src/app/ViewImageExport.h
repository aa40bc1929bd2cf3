#pragma once

#include "platform/gdi/WinTypes.h"
#include "ui/DialogOpeners.h"

#include <QString>

#include <cstdint>
#include <functional>

class CKxEventDefine;
class QWidget;

namespace platform {
class DeviceContext;
}

// The export of what a view shows (33057) as a BMP or JPEG file at a chosen resolution, shared by the
// two views: the resolution kept in Config "ImageSaveDPI", the save-image dialog, the rendering and
// the file.
class ViewImageExport
{
public:
    // Beyond this many pixels an export is refused before anything is allocated; an A3 sheet at
    // 600 dpi (7016 x 9921) stays within it.
    static constexpr std::int64_t kMaxPixels = 75'000'000;
    static constexpr int kMinDpi = 50;

    // Draws the view's content in 0.1 mm units around the centre of the exported area.
    using Draw = std::function<void(platform::DeviceContext& dc)>;

    struct Area
    {
        // The size exported (0.1 mm, truncated) and its rectangle, filled with the desk colour first.
        int width = 0;
        int height = 0;
        RECT rect{};
        unsigned deskColor = 0;
        // Its handles are hidden while the export draws; may be null.
        CKxEventDefine* context = nullptr;
    };

    // The resolution the dialog proposes: the larger of the stored value read with each of the
    // screen's resolutions as default; below the minimum the minimum is stored and proposed.
    static int ProposedDpi(int screenDpiX, int screenDpiY);
    // What the save dialog is asked for: its title, folder, the two file types and the first one's
    // extension.
    static DialogOpeners::FileRequest Request(const QString& folder);
    // The dialog, then the export; the failure message when it fails, which names a write-protected file.
    static void Run(QWidget* parent, int screenDpiX, int screenDpiY, const Area& area, const Draw& draw);
    // Renders area at width x height pixels into path. A name not ending in ".bmp" or ".jpg" gets the
    // extension message and true; false when the image cannot be made or written, and at once for a
    // write-protected file.
    static bool Save(QWidget* parent, const QString& path, int pixelWidth, int pixelHeight, const Area& area,
                     const Draw& draw);

    static QString FailureText();
    // The failure over a write-protected file, which names the file.
    static QString WriteProtectedText(const QString& path);
    static QString ExtensionText();
};
