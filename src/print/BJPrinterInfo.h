#pragma once

#include "print/PaperInfo.h"

#include <optional>
#include <string>

namespace platform {
class DeviceContext;
class PrinterSetup;
struct PrinterPaper;
} // namespace platform

// The extension for printers whose driver offers an extended device-mode interface. No such driver
// exists on this system: every open answers 0 ("not a driver of this family") and the object stays
// closed. The setters answer 1 whatever happens, as they do when the driver ignores them; every other
// operation gives its closed answer (0, 3 for the interface call, none, an empty name or list).
class CBJPrinterInfo
{
public:
    // Opens for the printer of a print dialog (null: the program's default printer).
    int SelectPrinter(const platform::PrinterSetup* dialog, const platform::PrinterPaper* devMode);
    int OpenLike(const CBJPrinterInfo* other, const platform::PrinterPaper* devMode);
    int Open(const std::string& device, const std::string& driver, const std::string& port,
             const platform::PrinterPaper* devMode);
    void Close();
    bool IsOpen() const { return false; }
    const std::string& GetDeviceName() const { return m_strDevice; }
    int IsDiscSupported() const { return 0; }

    // 0 success, 3 failure.
    int CallDeviceMode(int op, int item, void* buffer, int size);
    bool CreatePrinterDC(platform::DeviceContext& dc) const;
    std::optional<platform::PrinterPaper> GetDevModeCopy() const;
    int GetOrientation() const;
    int SetPaperSize(const std::string& name);
    int SetOrientation(int orientation);
    int SetCopies(int copies);

    const PaperInfoList& LoadPaperList();
    const PaperInfoList& LoadSourceList();
    const PaperInfoList& LoadCartridgeList();
    const PaperInfoList& LoadMediaList();
    // Names of the qualities the driver offers.
    std::vector<std::string> LoadQualityNames();
    std::string GetCurrentPaperName() const;
    std::string GetCurrentSourceName() const;
    std::string GetCurrentCartridgeName() const;
    std::string GetCurrentMediaName() const;
    std::string GetCurrentQualityName() const;
    std::string GetPaperName(int id) const;
    std::string GetMediaName(int id) const;

    int SelectSourceByName(const std::string& name);
    int SelectCartridgeByName(const std::string& name);
    int SelectMediaByName(const std::string& name);
    int SelectQualityByName(const std::string& name);

    int ApplyPaper(int paperCode, int orientation, int width, int length);
    int ApplySettings(int discFlag, const std::string& mediaCode);

private:
    std::string m_strDevice;
    PaperInfoList m_papers;
    PaperInfoList m_sources;
    PaperInfoList m_cartridges;
    PaperInfoList m_media;
};
