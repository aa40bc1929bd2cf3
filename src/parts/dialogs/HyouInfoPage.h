#pragma once

#include "parts/HyouRecords.h"
#include "ui/PropertyPage.h"

class HyouStyleControls;
class QLineEdit;
class QToolButton;

// The "表罫線" page: rows, columns, cell fill, frame and rules of a whole table. It validates and
// writes its record back when it loses activation.
class CHyouInfoPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 609;

    explicit CHyouInfoPage(QWidget* parent = nullptr);

    // A 2 x 2 table of solid black rules of width 0 without fill until the caller sets it.
    HYOU_INFO m_info{};

    bool OnInitDialog() override;
    bool OnKillActive() override;

    QLineEdit* RowsEdit() const { return m_rows; }
    QLineEdit* ColumnsEdit() const { return m_columns; }
    HyouStyleControls* Styles() const { return m_styles; }

private:
    QLineEdit* AddCount(class QGridLayout* grid, int row, const QString& label);

    QLineEdit* m_rows = nullptr;
    QLineEdit* m_columns = nullptr;
    HyouStyleControls* m_styles = nullptr;
};
