/*
 * A RulerBar whose orientation is fixed to vertical at construction.
 */
#include "edit/VerRulerBar.h"

CVerRulerBar::CVerRulerBar(QWidget* parent) : RulerBar(Orientation::Vertical, parent) {}
