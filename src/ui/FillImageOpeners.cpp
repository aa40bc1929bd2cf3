#include "ui/FillImageOpeners.h"

#include <utility>

FillImageOpeners::ChooseOpener& FillImageOpeners::Choose()
{
    static ChooseOpener opener;
    return opener;
}

FillImageOpeners::AdjustOpener& FillImageOpeners::Adjust()
{
    static AdjustOpener opener;
    return opener;
}

CKxImageItem* FillImageOpeners::ChooseImageItem(QWidget* parent, bool background)
{
    return Choose() ? Choose()(parent, background) : nullptr;
}

bool FillImageOpeners::AdjustImage(QWidget* parent, CKxImageItem* item, IMAGE_EFFECT* effect,
                                   CKxBackGround* background, int labelKind)
{
    return Adjust() ? Adjust()(parent, item, effect, background, labelKind) : false;
}

void FillImageOpeners::SetChooseOpener(ChooseOpener opener)
{
    Choose() = std::move(opener);
}

void FillImageOpeners::SetAdjustOpener(AdjustOpener opener)
{
    Adjust() = std::move(opener);
}

bool FillImageOpeners::CanAdjust()
{
    return static_cast<bool>(Adjust());
}
