#pragma once

#include "edit/NewTextSheet.h"

class CFontSheet;

// The road by which a newly drawn text, or a new year or month part, reaches the text sheet: one
// sheet for each new part.
class NewTextFontSheet : public NewTextSheet
{
public:
    bool EditNewText(QWidget* parent, Values& values) override;
    bool EditNewDatedText(QWidget* parent, int mode, const QString& caption, Values& values, int& number,
                          int& format) override;

private:
    // Runs the sheet on the values of a new part; on OK reads them back with copies of the image fills.
    static bool Run(CFontSheet& sheet, Values& values);
};
