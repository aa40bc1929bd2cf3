#pragma once

#include "parts/HyouRecords.h"

#include <QObject>

class HyouFillGroup;
class HyouLineGroup;
class QBoxLayout;
class QWidget;

// The "セル", "外枠" and "罫線" groups of the table page and the cell dialog over the window's own
// HYOU_INFO record.
class HyouStyleControls : public QObject
{
    Q_OBJECT
public:
    HyouStyleControls(HYOU_INFO* record, QBoxLayout* layout, QWidget* parent);

    void Load();
    // Shows the width message and answers false when a width is out of range.
    bool CheckWidths(QWidget* parent) const;
    // keepMixedFill: an indeterminate fill check stores the mixed marker.
    void Store(bool keepMixedFill) const;

    HyouFillGroup* Fill() const { return m_fill; }
    HyouLineGroup* Frame() const { return m_frame; }
    HyouLineGroup* Rule() const { return m_rule; }

private:
    HyouFillGroup* m_fill = nullptr;
    HyouLineGroup* m_frame = nullptr;
    HyouLineGroup* m_rule = nullptr;
};
