#pragma once

#include "edit/NewTextSheet.h"

// The road by which a newly drawn text reaches the text sheet: one sheet for each new text.
class NewTextFontSheet : public NewTextSheet
{
public:
    bool EditNewText(QWidget* parent, Values& values) override;
};
