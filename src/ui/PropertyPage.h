#pragma once

#include <QString>
#include <QWidget>

class CDataExchange;
class CPropertySheet;

// One page of a property sheet. The sheet initialises a page the first time it is activated, tells
// it when it becomes active and asks it before it stops being active; a page that refuses keeps
// itself and the sheet open. Controls carry the ids of the page's template.
class CPropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertyPage(const QString& caption, QWidget* parent = nullptr);

    QString GetCaption() const { return m_caption; }
    // Set at the end of the first initialisation: control notices that come earlier (while the
    // controls are filled) are to be ignored.
    bool IsInitialised() const { return m_bInitialised; }

    // Loads the controls; called once, before the page is first shown.
    virtual bool OnInitDialog();
    virtual bool OnSetActive();
    // Validates and writes the page's record back; false keeps the page active.
    virtual bool OnKillActive();
    // The sheet closes with OK (after the active page's OnKillActive) or with Cancel.
    virtual void OnOK();
    virtual void OnCancel();

    // The page's sheet, null while the page is on none.
    CPropertySheet* GetSheet() const;

    // Template ids of the page's controls.
    static void SetControlId(QWidget* control, int id);
    static int GetControlId(const QWidget* control);
    QWidget* GetDlgItem(int id) const;
    template <typename T> T* Item(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }

    // Moves the members to the controls (save false) or the controls to the members (save true);
    // false when a control held a value that could not be taken.
    bool UpdateData(bool save = true);

protected:
    virtual void DoDataExchange(CDataExchange& dx);

private:
    friend class CPropertySheet;
    void InitOnce();

    QString m_caption;
    bool m_bInitialised = false;
    bool m_bInitStarted = false;
};

// The template id of a page's preview.
constexpr int kPreviewControlId = 1075;
// Repaints the page's preview (its control 1075), without erasing it first; nothing for a page without
// one.
void InvalidatePreview(CPropertyPage* page);
