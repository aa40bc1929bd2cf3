#pragma once

#include "edit/RulerBar.h"

// The vertical ruler of the main window.
class CVerRulerBar : public RulerBar
{
    Q_OBJECT
public:
    explicit CVerRulerBar(QWidget* parent = nullptr);
};
