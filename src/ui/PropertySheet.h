#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class CPropertyPage;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;

// A modal sheet of pages on tabs with OK, Cancel and, unless asked not to, Apply. The pages belong to
// the caller; the sheet only shows them.
class CPropertySheet : public QDialog
{
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr, int startPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const { return m_pages[static_cast<std::size_t>(index)]; }
    CPropertyPage* GetActivePage() const;
    // Before the sheet is shown.
    void SetNoApply(bool noApply) { m_bNoApply = noApply; }
    // Activates a page the way a click on its tab does: false when the active page refuses to leave.
    bool SetActivePage(int index);

    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    QPushButton* ApplyButton() const;
    QTabWidget* Tabs() const { return m_tabs; }

    void accept() override;
    void reject() override;

protected:
    // Initialises and activates the first page; derived sheets hand their data to the pages first.
    virtual bool OnInitDialog();
    void showEvent(QShowEvent* event) override;

private:
    void ActivatePage(int index);
    void OnTabChanged(int index);
    void OnApply();

    std::vector<CPropertyPage*> m_pages;
    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    int m_nStartPage = 0;
    int m_nActive = -1;
    bool m_bNoApply = false;
    bool m_bInitialised = false;
    bool m_bSwitching = false;
};
