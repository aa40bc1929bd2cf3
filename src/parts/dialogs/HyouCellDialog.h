#pragma once

#include "parts/HyouRecords.h"

#include <QDialog>

class HyouStyleControls;
class QDialogButtonBox;

// "罫線とセルの設定": fill, outline and inner rules of the selected cells, in cell mode.
class CHyouCellDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 7803;

    explicit CHyouCellDialog(QWidget* parent = nullptr);

    // Set by the caller before the dialog opens, read after OK; mixed values carry the markers.
    HYOU_INFO m_info{};

    HyouStyleControls* Styles() const { return m_styles; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

    // Validates and writes the record; stays open on a bad width.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    HyouStyleControls* m_styles = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    bool m_bLoaded = false;
};
