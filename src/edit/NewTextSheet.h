#pragma once

#include "parts/OwnedImageItem.h"
#include "records/TextRecords.h"

#include <QString>

#include <memory>
#include <string>

class QWidget;

// The text property sheet as a new text part uses it: opened in its mode for a new text on copies of
// the part's text, style, layout and frame block, which it edits in place.
class NewTextSheet
{
public:
    struct Values
    {
        double unitsPerInch = 254.0;
        std::string text;
        TEXT_STYLE style{};
        TEXT_LAYOUT layout{};
        TEXT_FRAME frame{};
        // The pictures of image fills (kind 4), the sheet's copies; shared so that values copy.
        std::shared_ptr<CKxImageItem> faceImage;
        std::shared_ptr<CKxImageItem> shadowImage;
    };

    virtual ~NewTextSheet() = default;
    // True on OK.
    virtual bool EditNewText(QWidget* parent, Values& values) = 0;
    // The sheet in its year (1) or month (2) mode for a new year or month part, with the caption, the
    // number and its format besides the text values. True on OK; a sheet without these modes answers
    // false.
    virtual bool EditNewDatedText(QWidget* parent, int mode, const QString& caption, Values& values,
                                  int& number, int& format)
    {
        (void)parent;
        (void)mode;
        (void)caption;
        (void)values;
        (void)number;
        (void)format;
        return false;
    }
};
