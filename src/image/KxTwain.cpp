/*
 * Runs a scan from starting the scanner library to handing over one image. A single process-wide
 * state holds the backend, the open device, the user interface and the scanned block, and every
 * CKxTwain works on it. Opening goes manager, source, enable; closing must go the other way, since
 * CloseManager refuses while a source is open and CloseSource while it is enabled. Acquire drives
 * this order and calls the interface's Run, from which the dialog reports back through
 * TransferReady or CloseRequest. The block waits in the state until Acquire passes it to its
 * caller.
 */
#include "image/KxTwain.h"

#include "image/TwainUserInterface.h"
#include "platform/gdi/WinTypes.h"
#include "platform/profile/Profile.h"
#include "platform/scanner/DeviceOptions.h"
#include "platform/scanner/SaneBackend.h"

#include <QPointer>

#include <cstdlib>

namespace {

namespace scanner = platform::scanner;

// Acquisition states: none, inside Acquire, disable only.
constexpr int kStateNone = 0;
constexpr int kStateAcquiring = 1;
constexpr int kStateDisableOnly = 2;

// Members are destroyed in reverse order, so a device still open at exit goes before the backend
// that opened it; keep source declared after backend.
struct TwainState
{
    std::unique_ptr<scanner::ScanBackend> backend = std::make_unique<scanner::SaneBackend>();
    TwainUserInterface* ui = nullptr;
    std::unique_ptr<scanner::ScanDevice> source;
    bool managerOpen = false;
    bool sourceEnabled = false;
    std::string productName;
    QPointer<QObject> parent; // the main window may go before the scanner state
    std::string sourceName;   // the session's choice; empty for the remembered device
    std::string openName;     // the device open now
    platform::GlobalBlock acquired;
    bool imageTaken = false;
    int acquisitionState = kStateNone;
};

// Document units (0.1 mm) in a metre.
constexpr double kUnitsPerMetre = 10000.0;

TwainState& State()
{
    static TwainState state;
    return state;
}

} // namespace

// The block is shared, so making a handle also drops an untaken scan that came in through another
// one.
CKxTwain::CKxTwain()
{
    State().acquired.reset();
}

CKxTwain::~CKxTwain()
{
    State().acquired.reset();
}

bool CKxTwain::IsAvailable()
{
    TwainState& s = State();
    if (s.managerOpen)
        return true;
    // A trial start, undone at once so that managerOpen still tells the truth. With the manager
    // already open the answer is known, and an Exit here would stop the library under its user.
    if (!s.backend->Init())
        return false;
    s.backend->Exit();
    return true;
}

void CKxTwain::SetIdentity(const std::string& productName, QObject* parent)
{
    State().productName = productName;
    State().parent = parent;
}

const std::string& CKxTwain::ProductName()
{
    return State().productName;
}

QObject* CKxTwain::Parent()
{
    // Null once the parent object has been destroyed, because the QPointer clears itself.
    return State().parent;
}

bool CKxTwain::OpenManager()
{
    TwainState& s = State();
    if (!s.managerOpen)
        s.managerOpen = s.backend->Init();
    return s.managerOpen;
}

bool CKxTwain::CloseManager()
{
    TwainState& s = State();
    if (!s.managerOpen || s.source)
        return false;
    s.backend->Exit();
    s.managerOpen = false;
    return true;
}

bool CKxTwain::OpenDevice(const std::string& name)
{
    // An empty name means no device is remembered; failing here sends OpenSource on to the first
    // device found.
    if (name.empty())
        return false;
    State().source = State().backend->Open(name);
    State().openName = State().source ? name : std::string();
    if (!State().source)
        return false;
    RestoreSettings(*State().source, name);
    return true;
}

void CKxTwain::RestoreSettings(scanner::ScanDevice& device, const std::string& name)
{
    // This runs for every device opened, and before the stored settings, which are applied only
    // when they were saved for a device of the same name.
    scanner::SettleOutOfRange(device);
    const platform::Profile& profile = platform::AppProfile();
    if (profile.GetProfileString(kProfileSection, kProfileOptionsDevice, "") != name)
        return;
    scanner::ApplySettings(
        device, scanner::DecodeSettings(profile.GetProfileString(kProfileSection, kProfileOptions, "")));
}

// Both keys are written together: RestoreSettings trusts the options only as far as the device
// name beside them matches.
void CKxTwain::SaveSettings(scanner::ScanDevice& device, const std::string& name)
{
    platform::Profile& profile = platform::AppProfile();
    profile.WriteProfileString(kProfileSection, kProfileOptionsDevice, name);
    profile.WriteProfileString(kProfileSection, kProfileOptions,
                               scanner::EncodeSettings(scanner::ReadSettings(device)));
}

bool CKxTwain::OpenSource()
{
    TwainState& s = State();
    // A source already open counts as success and is kept; a closed manager is a failure.
    if (s.source || !s.managerOpen)
        return s.source != nullptr;
    std::string name = s.sourceName;
    if (name.empty())
        name = platform::AppProfile().GetProfileString(kProfileSection, kProfileDevice, "");
    if (OpenDevice(name))
        return true;
    // A remembered device that has gone gives way to the first one there is.
    const std::vector<scanner::DeviceInfo> devices = s.backend->Devices();
    return !devices.empty() && OpenDevice(devices.front().name);
}

bool CKxTwain::CloseSource()
{
    TwainState& s = State();
    if (!s.source || s.sourceEnabled)
        return false;
    // The settings are read from the live device, so they must be saved before the reset closes
    // it.
    SaveSettings(*s.source, s.openName);
    s.source.reset();
    // The session's choice lasts for one opening. SelectSource also stores it in the profile, so
    // the next OpenSource still finds the same device there.
    ClearSourceIdentity();
    return true;
}

bool CKxTwain::EnableSource()
{
    TwainState& s = State();
    // A device without options, or no interface to show them, cannot be enabled. Enabling only
    // sets the flag; the window comes with Run in Acquire.
    if (!s.source || s.sourceEnabled || !s.ui || s.source->OptionCount() < 1)
        return false;
    s.sourceEnabled = true;
    return true;
}

bool CKxTwain::DisableSource()
{
    TwainState& s = State();
    if (!s.sourceEnabled)
        return false;
    // The flag falls before the interface is told, so a DisableSource called from within
    // SourceDisabled returns false instead of repeating the notice.
    s.sourceEnabled = false;
    if (s.ui)
        s.ui->SourceDisabled();
    return true;
}

bool CKxTwain::IsManagerOpen() const
{
    return State().managerOpen;
}

bool CKxTwain::IsSourceOpen() const
{
    return State().source != nullptr;
}

bool CKxTwain::IsSourceEnabled() const
{
    return State().sourceEnabled;
}

int CKxTwain::SelectSource()
{
    TwainState& s = State();
    if (s.source)
        return TWRC_FAILURE;
    // Stays a failure when the manager is closed, no interface is set or no device is found; all
    // three end in the access error message, while a cancel stays silent.
    int result = TWRC_FAILURE;
    std::string chosen;
    if (s.managerOpen && s.ui) {
        const std::vector<scanner::DeviceInfo> devices = s.backend->Devices();
        const std::string current =
            platform::AppProfile().GetProfileString(kProfileSection, kProfileDevice, "");
        if (!devices.empty())
            result = s.ui->SelectDevice(devices, current, chosen);
    }
    if (result == TWRC_SUCCESS) {
        s.sourceName = chosen;
        platform::AppProfile().WriteProfileString(kProfileSection, kProfileDevice, chosen);
    } else if (result != TWRC_CANCEL) {
        ShowMessage(kAccessError);
    }
    return result;
}

int CKxTwain::SetNativeTransfer()
{
    return TWRC_SUCCESS;
}

int CKxTwain::SetTransferCount(int count)
{
    (void)count;
    return TWRC_SUCCESS;
}

int CKxTwain::Acquire(platform::HGLOBAL* image)
{
    TwainState& s = State();
    *image = nullptr;
    // Anything left from an earlier scan goes first, so a cancelled acquisition cannot return an
    // old image.
    s.imageTaken = false;
    s.acquired.reset();
    s.acquisitionState = kStateNone;
    if (!OpenManager()) {
        ShowMessage(kManagerOpenError);
        return 0;
    }
    if (!OpenSource()) {
        CloseManager();
        ShowMessage(kSourceOpenError);
        return 0;
    }
    if (const int result = SetNativeTransfer(); result != TWRC_SUCCESS) {
        CloseSource();
        CloseManager();
        if (result == -1)
            ShowMessage(kNoMemory);
        return 0;
    }
    SetTransferCount(1);
    if (!s.sourceEnabled && EnableSource()) {
        s.acquisitionState = kStateAcquiring;
        s.ui->Run(*this);
        // TransferReady or CloseRequest may have closed everything during Run; each of these calls
        // then finds its layer closed and returns false without effect. They do the work when Run
        // ends with neither.
        DisableSource();
        CloseSource();
        CloseManager();
        s.acquisitionState = kStateNone;
        if (!s.imageTaken)
            return 0;
        s.imageTaken = false;
        *image = s.acquired.release();
        return 1;
    }
    // Reached when the source was not newly enabled, for instance because the device has no
    // options. Everything is closed before the message is shown.
    DisableSource();
    CloseSource();
    CloseManager();
    ShowMessage(kSourceAccessError);
    return 0;
}

void CKxTwain::CloseAll()
{
    TwainState& s = State();
    if (s.sourceEnabled)
        DisableSource();
    if (s.source)
        CloseSource();
    if (s.managerOpen)
        CloseManager();
}

platform::scanner::ScanDevice* CKxTwain::Source()
{
    return State().source.get();
}

std::string CKxTwain::SourceName() const
{
    // openName keeps its value after CloseSource, so the source itself decides whether there is a
    // name to give.
    return State().source ? State().openName : std::string();
}

void CKxTwain::TransferReady(platform::scanner::ScanOutcome outcome)
{
    TwainState& s = State();
    // A good status without a block counts as no image, and anything but a taken image empties the
    // stored block.
    s.imageTaken = outcome.status == SANE_STATUS_GOOD && outcome.dib;
    s.acquired = s.imageTaken ? std::move(outcome.dib) : platform::GlobalBlock();
    switch (s.acquisitionState) {
    case kStateAcquiring:
        // Each step runs only if the one before succeeded, which keeps the library running while a
        // device is still open.
        if (DisableSource() && CloseSource())
            CloseManager();
        break;
    case kStateDisableOnly:
        DisableSource();
        break;
    // Outside an acquisition the block is kept but nothing is closed.
    default:
        return;
    }
    s.acquisitionState = kStateNone;
}

// Leaves imageTaken alone: Acquire cleared it at the start, so closing the dialog without a scan
// makes it return 0.
void CKxTwain::CloseRequest()
{
    if (DisableSource() && CloseSource())
        CloseManager();
}

std::unique_ptr<platform::scanner::ScanBackend>
CKxTwain::SetBackend(std::unique_ptr<platform::scanner::ScanBackend> backend)
{
    // Swap only while nothing is open: managerOpen and source stay as they are, and a later
    // CloseManager calls Exit on the new backend.
    std::swap(State().backend, backend);
    return backend;
}

TwainUserInterface* CKxTwain::SetUserInterface(TwainUserInterface* ui)
{
    // The interface is not owned here and must outlive its use; setting null drops messages and
    // stops sources from being enabled.
    std::swap(State().ui, ui);
    return ui;
}

void CKxTwain::ClearSourceIdentity()
{
    State().sourceName.clear();
}

DPoint CKxTwain::ScanSize(platform::HGLOBAL dib)
{
    platform::GlobalLockGuard lock(dib);
    const auto* header = lock.as<BITMAPINFOHEADER>();
    if (!header)
        return DPoint{};
    // For example, 2480 pixels at 11811 per metre give 2480 * 10000 / 11811, about 2099.7 units or
    // 210 mm. With a resolution of 0 the side is 2480 units.
    const auto side = [](LONG pixels, LONG perMetre) {
        return perMetre > 0 ? pixels * kUnitsPerMetre / perMetre : static_cast<double>(pixels);
    };
    // The height of a top-down DIB is negative, hence the absolute values.
    return DPoint{side(std::abs(header->biWidth), header->biXPelsPerMeter),
                  side(std::abs(header->biHeight), header->biYPelsPerMeter)};
}

void CKxTwain::ShowMessage(const char* text)
{
    if (State().ui)
        State().ui->ShowMessage(text);
}
