#pragma once

#include "records/StyleRecords.h"

#include <QObject>
#include <QString>

#include <initializer_list>

class CColorButton;
class CPenStyleComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// The controls of one line of the table dialogs on a row of a grid: kind, "太さ" width with its
// up-down, "ﾎﾟｲﾝﾄ", and "色" with the colour button. It edits the window's own LINE_STYLE record:
// the colour is written at once when picked, kind and width by Store.
class HyouLineGroup : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 50;

    HyouLineGroup(LINE_STYLE* record, QGridLayout* grid, int row, QWidget* parent);

    // Controls from the record: a mixed kind shows no selection, a mixed width an empty text.
    void Load();
    // Width and colour controls are enabled unless the kind is none.
    void UpdateEnabling();
    // False when the width is enabled, not empty and outside 0 to 50.
    bool IsWidthValid() const;
    // Kind unless none is selected; width unless the text is empty.
    void Store() const;

    CPenStyleComboBox* KindCombo() const { return m_kind; }
    QLineEdit* WidthEdit() const { return m_width; }
    CColorButton* ColorButton() const { return m_color; }
    QToolButton* UpButton() const { return m_up; }
    QLabel* ColorLabel() const { return m_colorLabel; }

    // Shows the width message over parent and answers false when a group's width is not valid.
    static bool CheckWidths(std::initializer_list<const HyouLineGroup*> groups, QWidget* parent);
    // The integer a text starts with; 0 when it starts with none.
    static int LeadingInt(const QString& text);

private:
    void Step(int delta);
    void PickColor();

    LINE_STYLE* m_record;
    CPenStyleComboBox* m_kind = nullptr;
    QLabel* m_widthLabel = nullptr;
    QLineEdit* m_width = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLabel* m_colorLabel = nullptr;
    CColorButton* m_color = nullptr;
};
