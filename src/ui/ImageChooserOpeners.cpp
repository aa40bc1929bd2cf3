/*
 * Keeps one replaceable opener function for the whole program and answers null while none is
 * installed.
 */
#include "ui/ImageChooserOpeners.h"

#include "model/KxParts.h"

ImageChooserOpeners::IllustrationOpener& ImageChooserOpeners::Illustration()
{
    static IllustrationOpener opener;
    return opener;
}

std::unique_ptr<CKxParts> ImageChooserOpeners::InsertIllustration(QWidget* parent)
{
    return Illustration() ? Illustration()(parent) : nullptr;
}
