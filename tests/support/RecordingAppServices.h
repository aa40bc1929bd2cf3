#pragma once

#include "document/AppServices.h"
#include "document/SheetStore.h"
#include "records/DefaultAttributes.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Stands in for the application while it lives: records what the model asks of it, keeps an object
// list of its own and answers the state questions as the test sets them.
class RecordingAppServices : public AppServices
{
public:
    struct Call
    {
        std::string name;
        const void* argument;
    };

    RecordingAppServices() : m_previous(SetAppServices(this)) {}
    ~RecordingAppServices() override { SetAppServices(m_previous); }
    RecordingAppServices(const RecordingAppServices&) = delete;
    RecordingAppServices& operator=(const RecordingAppServices&) = delete;

    bool HasMainWindow() const override { return mainWindow; }

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    const std::string& GetProgramFolder() const override { return programFolder; }
    const std::string& GetWorkFolder() const override { return workFolder; }
    std::string programFolder;
    std::string workFolder;
    CQRmakerPro* GetQrControl() const override { return qrControl; }
    void SetQrControl(CQRmakerPro* control) override { qrControl = control; }
    std::vector<std::string> messages;
    CQRmakerPro* qrControl = nullptr;

    void AddPartToObjectList(CKxParts* part) override
    {
        record("AddPartToObjectList", part);
        if (std::find(objectList.begin(), objectList.end(), part) == objectList.end())
            objectList.push_back(part);
    }
    void RemovePartFromObjectList(CKxParts* part) override
    {
        record("RemovePartFromObjectList", part);
        objectList.erase(std::remove(objectList.begin(), objectList.end(), part), objectList.end());
    }
    void PurgeObjectList() override { record("PurgeObjectList", nullptr); }
    void RebuildObjectList(CKxPartsContainer* page) override { record("RebuildObjectList", page); }

    void ClearViewPages() override { record("ClearViewPages", nullptr); }
    void InvalidateViews() override { record("InvalidateViews", nullptr); }
    // A test with a main window points this where the application shows the flag.
    std::function<void()> onModifiedFlagChanged;
    void ModifiedFlagChanged() override
    {
        if (onModifiedFlagChanged)
            onModifiedFlagChanged();
    }

    int GetLoadVersion() const override { return loadVersion; }
    void SetLoadVersion(int version) override
    {
        record("SetLoadVersion", nullptr);
        loadVersion = version;
    }

    bool IsPrinting() const override { return printing; }
    bool IsPrintDirectOff(const platform::DeviceContext&) const override { return printDirectOff; }

    SheetStore& GetSheetStore() override { return sheets; }
    const NewDocumentPaper* GetNewDocumentPaper() const override { return newDocumentPaper; }
    // The face list text parts lay out with; none unless the test gives one.
    const CFontList* GetInstalledFonts() const override { return installedFonts; }
    const CFontList* installedFonts = nullptr;
    void GetFrameFigureDefaults(FIGURE_DEFAULTS& defaults) const override { defaults = frameFigureDefaults; }
    // The sheet store does the model's part of the main frame's insertion.
    void InsertSheet(int position, const std::string& name) override
    {
        record("InsertSheet", nullptr);
        sheets.InsertSheet(position, name);
    }
    void SelectDocumentPrinter() override { record("SelectDocumentPrinter", nullptr); }
    void SetupPrinter(bool resetToDefaults) override
    {
        record(resetToDefaults ? "SetupPrinter(reset)" : "SetupPrinter", nullptr);
    }
    void ClearUndoLists() override { record("ClearUndoLists", nullptr); }
    void RemoveSheetTabs() override { record("RemoveSheetTabs", nullptr); }
    bool HasLayoutView() const override { return layoutView; }
    void SetLayoutViewPage(CKxPartsContainer* page) override
    {
        record("SetLayoutViewPage", page);
        layoutViewPage = page;
    }
    void UpdateAllViews(ViewHost* sender, long hint, void* object) override
    {
        record("UpdateAllViews", sender);
        lastHint = hint;
        if (onUpdateAllViews)
            onUpdateAllViews(sender, hint, object);
    }

    // The names of the calls made so far, in order.
    std::vector<std::string> callNames() const
    {
        std::vector<std::string> names;
        for (const Call& call : calls)
            names.push_back(call.name);
        return names;
    }

    bool mainWindow = true;
    int loadVersion = 512;
    bool printing = false;
    bool printDirectOff = true;
    bool layoutView = false;
    CKxPartsContainer* layoutViewPage = nullptr;
    const NewDocumentPaper* newDocumentPaper = nullptr;
    FIGURE_DEFAULTS frameFigureDefaults{};
    long lastHint = 0;
    // Hands the updates on, as the document does to its views.
    std::function<void(ViewHost*, long, void*)> onUpdateAllViews;
    SheetStore sheets;
    std::vector<Call> calls;
    // The parts on the object list, in the order they were first added.
    std::vector<CKxParts*> objectList;

private:
    void record(const char* name, const void* argument) { calls.push_back(Call{name, argument}); }

    AppServices* m_previous;
};
