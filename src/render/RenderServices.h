#pragma once

namespace platform {
class DeviceContext;
}

// What drawing and image code needs of the application: the version of the document being loaded,
// the printing state and the wait cursor. The levels above extend this interface; the application
// installs one object for every level, and without one the built-in bodies below behave as if no
// window existed.
class RenderServices
{
public:
    virtual ~RenderServices() = default;

    // The file version of the document being loaded; the current version outside a load.
    virtual int GetLoadVersion() const;
    virtual void SetLoadVersion(int version);

    // A print job is running.
    virtual bool IsPrinting() const { return false; }
    // True when drawing into dc may take the off-screen road: dc is not a printer, or direct
    // printing is switched off.
    virtual bool IsPrintDirectOff(const platform::DeviceContext& dc) const
    {
        (void)dc;
        return true;
    }
    // The gamma that colours, gradients and pictures get on printer device contexts.
    virtual double GetPrintGamma() const { return 1.0; }
    // The wait cursor over the main window while a long rendering runs; calls nest in pairs.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// The installed services, or the built-in ones when none are installed.
RenderServices& GetRenderServices();
// Installs services for this level (not owned; null: the built-in ones). The level above calls it
// when its own services are installed.
void InstallRenderServices(RenderServices* services);
