#include "ui/FillImageOpeners.h"

#include "ui/DialogOpeners.h"

#include <utility>

FillImageOpeners::AdjustOpener& FillImageOpeners::Adjust()
{
    static AdjustOpener opener;
    return opener;
}

CKxImageItem* FillImageOpeners::ChooseImageItem(QWidget* parent, bool background)
{
    CKxImageItem* item = nullptr;
    if (!DialogOpeners::ChooseImageItem(parent, background ? 1 : 0, &item))
        return nullptr;
    return item;
}

bool FillImageOpeners::AdjustImage(QWidget* parent, CKxImageItem* item, IMAGE_EFFECT* effect,
                                   CKxBackGround* background, int labelKind)
{
    return Adjust() ? Adjust()(parent, item, effect, background, labelKind) : false;
}

void FillImageOpeners::SetAdjustOpener(AdjustOpener opener)
{
    Adjust() = std::move(opener);
}

bool FillImageOpeners::CanAdjust()
{
    return static_cast<bool>(Adjust());
}
