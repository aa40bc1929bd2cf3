/*
 * Passes the fill pages' image requests on to DialogOpeners, first checking that there is a
 * picture and an effect record, then completing the request.
 */
#include "ui/FillImageOpeners.h"

#include "parts/KxImageItem.h"

CKxImageItem* FillImageOpeners::ChooseImageItem(QWidget* parent, bool background)
{
    CKxImageItem* item = nullptr;
    if (!DialogOpeners::ChooseImageItem(parent, background ? 1 : 0, &item))
        return nullptr;
    return item;
}

bool FillImageOpeners::AdjustImage(QWidget* parent, CKxImageItem* item, DialogOpeners::EffectRequest request)
{
    if (!item || !item->GetDib() || !request.effect)
        return false;
    // The request came by value, so these three settings do not touch the caller's copy.
    request.caption = QStringLiteral("イメージ調整");
    request.mode = request.background ? 1 : 2;
    request.image = item->GetDib();
    return DialogOpeners::EditImageEffect(parent, request);
}

bool FillImageOpeners::CanAdjust()
{
    return DialogOpeners::CanEditImageEffect();
}
