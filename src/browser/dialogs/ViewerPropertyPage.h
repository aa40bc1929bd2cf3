#pragma once

#include "ui/PropertyPage.h"

#include <memory>

class CDIB;
class CViewerSheet;

// A page of the picker sheet. The sheet drives the active page through these operations; a page
// overrides those it supports, the others do nothing.
class CViewerPropertyPage : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CViewerPropertyPage(const QString& caption, QWidget* parent = nullptr);

    virtual void SetThumbSize(int width, int height);
    virtual void SetMultiSelect(bool multi);
    virtual void SelectAll();
    virtual void DeselectAll();
    virtual void AddToFavorites(CViewerPropertyPage* favorites);
    virtual void OnCommand1192();
    virtual void Reserved();
    virtual void ShowList();
    // A new image of the chosen entry, or null; *out is set (-1 asks the sheet to stay open).
    virtual std::unique_ptr<CDIB> GetChosenImage(int* out);
    virtual int GetChosenFlag();
    virtual void OnSheetMove(int x, int y);

    // What the page shows, for the sheet's buttons.
    virtual int GetEntryCount() const { return 0; }
    virtual int GetSelectedCount() const { return 0; }
    virtual bool IsPreviewShown() const { return false; }

protected:
    // Tells the sheet the page's counts and preview flag.
    virtual void ReportSelection();
    // The sheet's cell size; 170 x 170 off the sheet.
    void GetSheetThumbSize(int* width, int* height) const;
    int GetSheetMode() const;
    CViewerSheet* GetViewerSheet() const;
};
