/*
 * Gives the fixed answers of a driver extension that never opens. Each open call runs Close and
 * returns 0, and nothing here fills the device name or the lists, so the getters in the header
 * hand out empty ones. Unlike CBJPrinterInfo, whose setters return 1, the setters and selectors
 * here return 0.
 */
#include "print/EpsonDriverExt.h"

#include "platform/printer/PrinterSystem.h"

int CEpsonDriverExt::Open(const std::string&, const std::string&, const std::string&,
                          const platform::PrinterPaper*, int)
{
    // The family's settings library does not exist here: no printer is one of its drivers.
    Close();
    return 0;
}

int CEpsonDriverExt::OpenForPrintDialog(const platform::PrinterSetup*, const platform::PrinterPaper*)
{
    Close();
    return 0;
}

// The other object is not read, so it may be null or this object itself.
int CEpsonDriverExt::OpenLike(const CEpsonDriverExt*, const platform::PrinterPaper*)
{
    Close();
    return 0;
}

void CEpsonDriverExt::Close()
{
    m_strDevice.clear();
    m_papers.clear();
    m_sources.clear();
    m_media.clear();
}

std::optional<platform::PrinterPaper> CEpsonDriverExt::GetDevMode() const
{
    return std::nullopt;
}

bool CEpsonDriverExt::CreatePrinterDC(platform::DeviceContext&) const
{
    return false;
}

// CreatePrinterDC returns false and leaves the context untouched, so there is nothing to release;
// a call without a matching create does no harm.
void CEpsonDriverExt::DeleteDC(platform::DeviceContext&) const {}

int CEpsonDriverExt::SetCopies(int)
{
    return 0;
}

int CEpsonDriverExt::SetOrientation(int)
{
    return 0;
}

int CEpsonDriverExt::GetOrientation() const
{
    return 0;
}

int CEpsonDriverExt::IsRollPaperLongMode() const
{
    return 0;
}

int CEpsonDriverExt::HasRollPaperSource() const
{
    return 0;
}

// The 0 comes with no change to the three lists: they stay as Close left them.
int CEpsonDriverExt::LoadAllLists()
{
    return 0;
}

std::string CEpsonDriverExt::GetCurrentPaperName() const
{
    return {};
}

std::string CEpsonDriverExt::GetCurrentSourceName() const
{
    return {};
}

std::string CEpsonDriverExt::GetCurrentMediaName() const
{
    return {};
}

std::string CEpsonDriverExt::GetCurrentQualityName() const
{
    return {};
}

std::string CEpsonDriverExt::GetPaperName(int) const
{
    return {};
}

std::string CEpsonDriverExt::GetMediaName(int) const
{
    return {};
}

int CEpsonDriverExt::SelectPaperByName(const std::string&)
{
    return 0;
}

int CEpsonDriverExt::SelectList40ByName(const std::string&)
{
    return 0;
}

int CEpsonDriverExt::SelectList60ByName(const std::string&)
{
    return 0;
}

int CEpsonDriverExt::SelectQualityByName(const std::string&)
{
    return 0;
}

// The answer is -1 for any size, with or without widthOnly; a caller has to test for it before
// using the result as an index or id.
int CEpsonDriverExt::FindPaperBySize(int, int, bool) const
{
    return -1;
}

int CEpsonDriverExt::ApplyPaper(int, int, int, int)
{
    return 0;
}

// None of the three arguments is stored, so nothing needs undoing after the 0.
int CEpsonDriverExt::ApplySettings(int, const std::string&, int)
{
    return 0;
}
