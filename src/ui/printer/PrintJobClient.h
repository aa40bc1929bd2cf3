#pragma once

struct CPrintInfo;

namespace platform {
class DeviceContext;
}

// What the print loop asks of the view that prints: the page count before the job, the device
// context of each page (and whether to go on), the page itself and the end of the job.
class PrintJobClient
{
public:
    virtual ~PrintJobClient() = default;
    virtual void OnBeginPrinting(platform::DeviceContext& dc, CPrintInfo& info) = 0;
    virtual void OnPrepareDC(platform::DeviceContext& dc, CPrintInfo& info) = 0;
    virtual void OnPrint(platform::DeviceContext& dc, CPrintInfo& info) = 0;
    virtual void OnEndPrinting(platform::DeviceContext& dc, CPrintInfo& info) = 0;
};
