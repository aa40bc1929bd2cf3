#pragma once

#include <functional>
#include <memory>

class CKxParts;
class QWidget;

// How the pages reach the illustration picker, which makes a new part (a fill's picture comes through
// the dialog openers). Until the chooser window exists it finds no picture; tests install answers.
class ImageChooserOpeners
{
public:
    // A new picture or clip-art part chosen from the illustrations, or null.
    using IllustrationOpener = std::function<std::unique_ptr<CKxParts>(QWidget* parent)>;

    static std::unique_ptr<CKxParts> InsertIllustration(QWidget* parent);

    static IllustrationOpener& Illustration();
};
