#pragma once

#include "print/PaperInfo.h"

#include <optional>
#include <string>

namespace platform {
class DeviceContext;
class PrinterSetup;
struct PrinterPaper;
} // namespace platform

// The extension for printers whose driver brings its own settings library. No such driver exists on
// this system: every open answers 0 ("not a driver of this family") and the object stays closed, so
// every other operation gives its closed answer (0, -1, none, an empty name or list). Callers then
// take the road of a printer of another make.
class CEpsonDriverExt
{
public:
    // Opens for a printer by its names with a page setting to start from; mode is always 2.
    int Open(const std::string& device, const std::string& driver, const std::string& port,
             const platform::PrinterPaper* devMode, int mode);
    // Opens for the printer of a print dialog (null: the program's default printer).
    int OpenForPrintDialog(const platform::PrinterSetup* dialog, const platform::PrinterPaper* devMode);
    // Opens for the printer another object has open (null: the program's default printer).
    int OpenLike(const CEpsonDriverExt* other, const platform::PrinterPaper* devMode);
    void Close();
    bool IsOpen() const { return false; }
    const std::string& GetDeviceName() const { return m_strDevice; }

    // The driver's page settings; none while closed.
    std::optional<platform::PrinterPaper> GetDevMode() const;
    bool CreatePrinterDC(platform::DeviceContext& dc) const;
    void DeleteDC(platform::DeviceContext& dc) const;
    int SetCopies(int copies);
    int SetOrientation(int orientation);
    int GetOrientation() const;
    int IsRollPaperLongMode() const;
    int HasRollPaperSource() const;
    int IsQualityAvailable() const { return 0; }

    int LoadAllLists();
    const PaperInfoList& GetPaperList() const { return m_papers; }
    const PaperInfoList& GetSourceList() const { return m_sources; }
    const PaperInfoList& GetMediaList() const { return m_media; }
    std::string GetCurrentPaperName() const;
    std::string GetCurrentSourceName() const;
    std::string GetCurrentMediaName() const;
    std::string GetCurrentQualityName() const;
    std::string GetPaperName(int id) const;
    std::string GetMediaName(int id) const;

    int SelectPaperByName(const std::string& name);
    int SelectList40ByName(const std::string& name);
    int SelectList60ByName(const std::string& name);
    int SelectQualityByName(const std::string& name);
    // -1 when no paper of the driver has the size.
    int FindPaperBySize(int width, int length, bool widthOnly) const;

    int ApplyPaper(int paperCode, int orientation, int width, int length);
    int ApplySettings(int discFlag, const std::string& mediaCode, int bannerFlag);

private:
    std::string m_strDevice;
    PaperInfoList m_papers;
    PaperInfoList m_sources;
    PaperInfoList m_media;
};
