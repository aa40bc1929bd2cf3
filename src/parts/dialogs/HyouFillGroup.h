#pragma once

#include "records/StyleRecords.h"

#include <QObject>

class CColorButton;
class QCheckBox;
class QGridLayout;
class QLabel;
class QWidget;

// The cell fill of the table dialogs: "セルを塗りつぶす" (checked, unchecked, or indeterminate for
// cells that differ, which a click never brings back) and "色" with the colour button. It edits the
// window's own FILL_STYLE record: the colour is written at once when picked, the kind by Store.
class HyouFillGroup : public QObject
{
    Q_OBJECT
public:
    HyouFillGroup(FILL_STYLE* record, QGridLayout* grid, int row, QWidget* parent);

    void Load();
    void UpdateEnabling();
    // Checked: kind 1, unchecked: 0; indeterminate: the mixed marker when keepMixed, else unchanged.
    void Store(bool keepMixed) const;
    // 0 unchecked, 1 checked, 2 indeterminate.
    int GetState() const { return m_nState; }

    QCheckBox* Check() const { return m_check; }
    CColorButton* ColorButton() const { return m_color; }

private:
    void OnClicked();
    void ShowState();
    void PickColor();

    FILL_STYLE* m_record;
    int m_nState = 0;
    QCheckBox* m_check = nullptr;
    QLabel* m_colorLabel = nullptr;
    CColorButton* m_color = nullptr;
};
