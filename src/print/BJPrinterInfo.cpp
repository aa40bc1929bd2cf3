/*
 * Gives the fixed answers of a printer extension with no driver behind it. The open calls go
 * through Close and return 0, and nothing here fills the device name or the lists, so they stay
 * empty. Setters and selectors return 1 without storing their arguments, so that result does not
 * show that a value took effect.
 */
#include "print/BJPrinterInfo.h"

#include "platform/printer/PrinterSystem.h"

namespace {

constexpr int kInterfaceFailed = 3;

} // namespace

int CBJPrinterInfo::SelectPrinter(const platform::PrinterSetup*, const platform::PrinterPaper*)
{
    // No driver here offers the interface by any route.
    Close();
    return 0;
}

// The other object is not read, so null or this object itself may be passed.
int CBJPrinterInfo::OpenLike(const CBJPrinterInfo*, const platform::PrinterPaper*)
{
    Close();
    return 0;
}

int CBJPrinterInfo::Open(const std::string&, const std::string&, const std::string&,
                         const platform::PrinterPaper*)
{
    Close();
    return 0;
}

void CBJPrinterInfo::Close()
{
    m_strDevice.clear();
    m_papers.clear();
    m_sources.clear();
    m_cartridges.clear();
    m_media.clear();
}

// The buffer is left as it was, so a caller has no result to read from it.
int CBJPrinterInfo::CallDeviceMode(int, int, void*, int)
{
    return kInterfaceFailed;
}

bool CBJPrinterInfo::CreatePrinterDC(platform::DeviceContext&) const
{
    return false;
}

// std::optional needs the complete PrinterPaper here; the class header only forward-declares it.
std::optional<platform::PrinterPaper> CBJPrinterInfo::GetDevModeCopy() const
{
    return std::nullopt;
}

int CBJPrinterInfo::GetOrientation() const
{
    return 0;
}

int CBJPrinterInfo::SetPaperSize(const std::string&)
{
    return 1;
}

// The value is not kept: after SetOrientation(2), GetOrientation still returns 0.
int CBJPrinterInfo::SetOrientation(int)
{
    return 1;
}

int CBJPrinterInfo::SetCopies(int)
{
    return 1;
}

// The returned reference is to the member itself, so it lasts as long as the object and not
// longer.
const PaperInfoList& CBJPrinterInfo::LoadPaperList()
{
    m_papers.clear();
    return m_papers;
}

const PaperInfoList& CBJPrinterInfo::LoadSourceList()
{
    m_sources.clear();
    return m_sources;
}

const PaperInfoList& CBJPrinterInfo::LoadCartridgeList()
{
    m_cartridges.clear();
    return m_cartridges;
}

const PaperInfoList& CBJPrinterInfo::LoadMediaList()
{
    m_media.clear();
    return m_media;
}

std::vector<std::string> CBJPrinterInfo::LoadQualityNames()
{
    return {};
}

std::string CBJPrinterInfo::GetCurrentPaperName() const
{
    return {};
}

std::string CBJPrinterInfo::GetCurrentSourceName() const
{
    return {};
}

std::string CBJPrinterInfo::GetCurrentCartridgeName() const
{
    return {};
}

std::string CBJPrinterInfo::GetCurrentMediaName() const
{
    return {};
}

std::string CBJPrinterInfo::GetCurrentQualityName() const
{
    return {};
}

std::string CBJPrinterInfo::GetPaperName(int) const
{
    return {};
}

std::string CBJPrinterInfo::GetMediaName(int) const
{
    return {};
}

// The name is not looked up, so the 1 does not tell whether such a source exists.
int CBJPrinterInfo::SelectSourceByName(const std::string&)
{
    return 1;
}

int CBJPrinterInfo::SelectCartridgeByName(const std::string&)
{
    return 1;
}

int CBJPrinterInfo::SelectMediaByName(const std::string&)
{
    return 1;
}

int CBJPrinterInfo::SelectQualityByName(const std::string&)
{
    return 1;
}

int CBJPrinterInfo::ApplyPaper(int, int, int, int)
{
    return 1;
}

// As with the single setters, 1 comes back for any flag and media code, and neither is stored.
int CBJPrinterInfo::ApplySettings(int, const std::string&)
{
    return 1;
}
