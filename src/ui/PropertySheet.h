#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include <vector>

class CPropertyPage;
class QPushButton;
class QTabWidget;
class QWidget;

// A modal sheet of pages on tabs with OK, Cancel, Apply unless asked not to, and Help, which opens the
// active page's topic. The pages belong to the caller; the sheet only shows them. Pages are initialised
// when they are first activated.
class CPropertySheet : public QDialog
{
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr, int startPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    // Takes a page off the sheet; the caller keeps it.
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const { return m_pages[static_cast<std::size_t>(index)]; }
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActive; }
    // Before the sheet is shown.
    void SetNoApply(bool noApply) { m_bNoApply = noApply; }
    // Activates a page the way a click on its tab does: false when the active page refuses to leave.
    bool SetActivePage(int index);

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* HelpButton() const { return m_help; }
    QTabWidget* Tabs() const { return m_tabs; }
    // The standard button of a command id (IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP), null for a button
    // the sheet does not have.
    QPushButton* GetDlgItem(int id) const;
    // The strip below the tabs that holds the standard buttons; derived sheets add their own there.
    QWidget* ButtonArea() const { return m_buttonArea; }

    // Ends the sheet's automatic layout: its controls are placed by hand from then on. OK and Cancel
    // leave the button strip for a column to the right of the tabs, the tabs' left margin apart;
    // *okRect and *cancelRect get where the layout had put them; Help is hidden. Answers Cancel's new
    // rectangle.
    QRect PlaceButtonColumn(QRect* okRect, QRect* cancelRect);

    // Runs a button's command as a click on it does.
    void SendCommand(int id);

    void accept() override;
    void reject() override;

protected:
    // Initialises and activates the first page; derived sheets hand their data to the pages first.
    virtual bool OnInitDialog();
    // Sees the standard buttons' commands first; the base runs OK, Cancel, Apply and Help. True when
    // handled.
    virtual bool OnCommand(int id);
    // Apply: the active page's check; false when it refuses.
    virtual bool OnApply();
    void showEvent(QShowEvent* event) override;
    // Keeps the buttons at the right edge when the sheet grows or shrinks.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // From OnInitDialog: puts the window's frame on a stored rectangle instead of centring it on its
    // owner.
    void RestoreWindowRect(const QRect& frame);
    // Hands every page back to its owner; a sheet that owns its pages calls it before they go.
    void RemovePages();

private:
    void ActivatePage(int index);
    void OnTabChanged(int index);
    void PlaceButtons();
    void FitButtonArea();
    void SettleLayouts();
    void KeepOnScreen();

    std::vector<CPropertyPage*> m_pages;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_buttonArea = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_help = nullptr;
    int m_nStartPage = 0;
    int m_nActive = -1;
    bool m_bPlaced = false;
    bool m_bNoApply = false;
    bool m_bInitialised = false;
    bool m_bFirstShown = false; // placed on its first show; later pages keep it on the screen
    bool m_bSwitching = false;
};
