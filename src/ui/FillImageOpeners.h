#pragma once

#include <functional>

class CKxBackGround;
class CKxImageItem;
class QWidget;
struct IMAGE_EFFECT;

// How the fill pages open the image chooser (through the dialog openers) and the image-effect sheet.
// Until the windows that do it are set, choosing gives nothing and adjusting is refused.
class FillImageOpeners
{
public:
    // Edits *effect for item's picture; true on OK. background is the one being edited, or null.
    using AdjustOpener = std::function<bool(QWidget* parent, CKxImageItem* item, IMAGE_EFFECT* effect,
                                            CKxBackGround* background, int labelKind)>;

    // A new image item for a fill (the caller owns it), or null when nothing was chosen.
    static CKxImageItem* ChooseImageItem(QWidget* parent, bool background);
    static bool AdjustImage(QWidget* parent, CKxImageItem* item, IMAGE_EFFECT* effect,
                            CKxBackGround* background, int labelKind);
    static void SetAdjustOpener(AdjustOpener opener);
    // Whether a window has set the adjust opener: "イメージ調整" stays disabled until then.
    static bool CanAdjust();

private:
    static AdjustOpener& Adjust();
};
