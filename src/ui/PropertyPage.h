#pragma once

#include <QString>
#include <QWidget>

class CPropertySheet;

// One page of a property sheet. The sheet initialises a page the first time it is shown, tells it
// when it becomes active and asks it before it stops being active; a page that refuses keeps itself
// and the sheet open.
class CPropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertyPage(const QString& caption, QWidget* parent = nullptr);

    QString GetCaption() const { return m_caption; }
    bool IsInitialised() const { return m_bInitialised; }

    // Loads the controls; called once, before the page is first shown.
    virtual bool OnInitDialog();
    virtual bool OnSetActive();
    // Validates and writes the page's record back; false keeps the page active.
    virtual bool OnKillActive();
    // The sheet closes with OK (after the active page's OnKillActive) or with Cancel.
    virtual void OnOK();
    virtual void OnCancel();

private:
    friend class CPropertySheet;
    void InitOnce();

    QString m_caption;
    bool m_bInitialised = false;
};
