#pragma once

#include "records/StyleRecords.h"

#include <QDialog>

class HyouLineGroup;
class QDialogButtonBox;

// "罫線の設定": the style of the one rule selected in cell mode.
class CHyouKeisenDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 765;

    explicit CHyouKeisenDialog(QWidget* parent = nullptr);

    // Set by the caller before the dialog opens, read after OK.
    LINE_STYLE m_line{};

    HyouLineGroup* Line() const { return m_group; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    HyouLineGroup* m_group = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    bool m_bLoaded = false;
};
