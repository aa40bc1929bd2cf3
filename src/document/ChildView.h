#pragma once

// Kept by the application beside each sheet: the label index that the sheet showed last in the sheet
// view, so that coming back to the sheet shows the same label.
class CChildView
{
public:
    int m_nLabelIndex = 0;
};
