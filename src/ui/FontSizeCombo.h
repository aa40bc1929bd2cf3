#pragma once

class QComboBox;

// Replaces the box's items with the standard point sizes as decimal texts.
void FillFontSizeCombo(QComboBox* comboBox);
