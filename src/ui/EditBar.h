#pragma once

#include "ui/ToolButtonBar.h"

// The figure bar: the select tool, the figure tools, figure parts and the table, as labelled
// buttons in one column.
class CEditBar : public CToolButtonBar
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 7806;
    static constexpr int kBarId = 132;

    explicit CEditBar(QWidget* parent = nullptr);

    // Creates the bar's controls and lays them out.
    void Create();
    void SetupBar() override;

    static std::span<const LayoutRow> Layout();
    static std::span<const ButtonRow> ButtonTable();
};
