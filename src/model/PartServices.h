#pragma once

#include <string>
#include <vector>

class CFontList;
class CKxParts;
class CQRmakerPro;

// What the part model needs of the application: whether the main window exists, the
// main frame's object list and the printed label frame. The document level's
// services extend it.
class PartServices
{
public:
    virtual ~PartServices() = default;

    // Whether the main window has been created (and not yet destroyed).
    virtual bool HasMainWindow() const { return false; }

    // The main frame's object list. Adding a part that is already listed does nothing; purging drops
    // the entries whose part has left the page.
    virtual void AddPartToObjectList(CKxParts* part) { (void)part; }
    virtual void RemovePartFromObjectList(CKxParts* part) { (void)part; }
    virtual void PurgeObjectList() {}
    // The same for many parts at once: adding in the given order, removing with the purge. A list of
    // thousands of entries is walked once rather than once per part.
    virtual void AddPartsToObjectList(const std::vector<CKxParts*>& parts);
    virtual void RemovePartsFromObjectList(const std::vector<CKxParts*>& parts);

    // The application's copy of "Config" "PrintFrame": label frames are printed when non-zero.
    virtual int GetPrintFrame() const { return 0; }

    // The installed faces text parts are set in; null while the application holds no list.
    virtual const CFontList* GetInstalledFonts() const { return nullptr; }

    // The QR-code control inside the main frame's hidden host; null when it could not be made.
    virtual CQRmakerPro* GetQrControl() const { return nullptr; }

    // The user's "Border" folder and the program folder, which holds the shipped data (UTF-8, no
    // trailing '/'); empty while unknown.
    virtual std::string GetBorderFolder() const { return std::string(); }
    virtual const std::string& GetProgramFolder() const;

    // A message box with an OK button over the main window (UTF-8 text); without windows nothing shows.
    virtual void ShowMessage(const std::string& text) { (void)text; }
};

// The installed services, or the built-in ones when none are installed.
PartServices& GetPartServices();
// Installs services for this level (not owned; null: the built-in ones).
void InstallPartServices(PartServices* services);
