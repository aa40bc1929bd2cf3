#pragma once

#include "platform/geometry/Geometry.h"
#include "platform/memory/GlobalMemory.h"
#include "platform/scanner/FrameReader.h"
#include "platform/scanner/ScanBackend.h"

#include <memory>
#include <string>

class QObject;
class TwainUserInterface;

// The connection to a scanner. The scanner library stands in for the source manager and an opened
// device for the source; the manager's entry point, its triplets and the identity records have no
// counterpart. The state is process-wide; objects are short-lived handles onto it.
class CKxTwain
{
public:
    // Return codes of the source selection.
    static constexpr int TWRC_SUCCESS = 0;
    static constexpr int TWRC_FAILURE = 1;
    static constexpr int TWRC_CANCEL = 3;

    static constexpr const char* kManagerOpenError = "TWAINソースマネージャーオープンエラー";
    static constexpr const char* kSourceOpenError = "TWAINソースオープンエラー";
    static constexpr const char* kNoMemory = "メモリが足りません";
    static constexpr const char* kSourceAccessError = "TWAINソースアクセスエラー";
    static constexpr const char* kAccessError = "TWAINアクセスエラー";
    // Where the chosen device is remembered between runs.
    static constexpr const char* kProfileSection = "Scanner";
    static constexpr const char* kProfileDevice = "Device";
    // The settings the user last scanned with, and the device they belong to.
    static constexpr const char* kProfileOptions = "Options";
    static constexpr const char* kProfileOptionsDevice = "OptionsDevice";

    // A scan nobody took is freed here.
    CKxTwain();
    ~CKxTwain();
    CKxTwain(const CKxTwain&) = delete;
    CKxTwain& operator=(const CKxTwain&) = delete;

    // Whether the scanner library starts; no device is looked for.
    static bool IsAvailable();
    void SetIdentity(const std::string& productName, QObject* parent);
    static const std::string& ProductName();
    static QObject* Parent();

    bool OpenManager();
    bool CloseManager();
    bool OpenSource();
    bool CloseSource();
    bool EnableSource();
    bool DisableSource();
    bool IsManagerOpen() const;
    bool IsSourceOpen() const;
    bool IsSourceEnabled() const;
    // 0 chosen, 3 cancelled, 1 when a source is open; a failure is told to the user.
    int SelectSource();
    // Devices hand over whole images only: nothing to set, kept for the acquisition's order.
    int SetNativeTransfer();
    int SetTransferCount(int count);
    // 1 with one scanned image in *image (the caller owns it), else 0.
    int Acquire(platform::HGLOBAL* image);
    // Undoes whatever is open, in reverse order.
    void CloseAll();

    // The open device, for the source's dialog; null when closed.
    platform::scanner::ScanDevice* Source();
    // The open device's name; empty when closed.
    std::string SourceName() const;
    // The dialog's "scan done": takes the image when the read succeeded and runs the transfer road.
    void TransferReady(platform::scanner::ScanOutcome outcome);
    // The dialog was closed without an image.
    void CloseRequest();

    // The scanner library (libsane until replaced) and the windows; the previous ones are returned.
    static std::unique_ptr<platform::scanner::ScanBackend>
    SetBackend(std::unique_ptr<platform::scanner::ScanBackend> backend);
    static TwainUserInterface* SetUserInterface(TwainUserInterface* ui);
    // Clears the session's choice, so the next open takes the remembered device.
    static void ClearSourceIdentity();
    // A scan's real size in document units (0.1 mm): its pixels at the resolution it was scanned with,
    // or a unit a pixel when the device did not tell.
    static DPoint ScanSize(platform::HGLOBAL dib);

private:
    void ShowMessage(const char* text);
    bool OpenDevice(const std::string& name);
    static void RestoreSettings(platform::scanner::ScanDevice& device, const std::string& name);
    static void SaveSettings(platform::scanner::ScanDevice& device, const std::string& name);
};
