#pragma once

#include "ui/DialogOpeners.h"

class CKxImageItem;
class QWidget;

// How the fill pages open the image chooser and the image-effect sheet, both through the dialog
// openers: until those windows are installed, choosing gives nothing and adjusting is refused.
class FillImageOpeners
{
public:
    // A new image item for a fill (the caller owns it), or null when nothing was chosen.
    static CKxImageItem* ChooseImageItem(QWidget* parent, bool background);
    // "イメージ調整": the effect sheet over item's picture and request.effect, in mode 1 for a
    // background (request.background set), else in mode 2; true on OK with the record edited.
    static bool AdjustImage(QWidget* parent, CKxImageItem* item, DialogOpeners::EffectRequest request);
    // Whether the effect sheet is there: "イメージ調整" stays disabled until then.
    static bool CanAdjust();
};
