/*
 * Builds a RulerBar fixed to the horizontal orientation, adding nothing else.
 */
#include "edit/HorRulerBar.h"

CHorRulerBar::CHorRulerBar(QWidget* parent) : RulerBar(Orientation::Horizontal, parent) {}
