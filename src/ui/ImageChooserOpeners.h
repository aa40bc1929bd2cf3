#pragma once

#include <functional>
#include <memory>

class CKxImageItem;
class CKxParts;
class QWidget;

// How the pages reach the image chooser: the illustration picker, which makes a new part, and the
// picker of an image item for a fill. Until the chooser windows exist they find no picture; tests
// install their own answers.
class ImageChooserOpeners
{
public:
    // A new picture or clip-art part chosen from the illustrations, or null.
    using IllustrationOpener = std::function<std::unique_ptr<CKxParts>(QWidget* parent)>;
    // A new image item (use count 0) chosen from the backgrounds, or null.
    using ImageItemOpener = std::function<CKxImageItem*(QWidget* parent)>;

    static std::unique_ptr<CKxParts> InsertIllustration(QWidget* parent);
    static CKxImageItem* ChooseImageItem(QWidget* parent);

    static IllustrationOpener& Illustration();
    static ImageItemOpener& ImageItem();
};
