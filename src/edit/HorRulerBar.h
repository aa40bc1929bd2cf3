#pragma once

#include "edit/RulerBar.h"

// The horizontal ruler of the main window.
class CHorRulerBar : public RulerBar
{
    Q_OBJECT
public:
    explicit CHorRulerBar(QWidget* parent = nullptr);
};
