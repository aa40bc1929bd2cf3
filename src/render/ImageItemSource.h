#pragma once

class CDIB;

// What a drawing context reads of an embedded image item: its picture. The image item implements
// it; tests and previews can hand in any picture this way.
class ImageItemSource
{
public:
    virtual ~ImageItemSource() = default;

    // The item's picture, or null when it has none. The item keeps it.
    virtual CDIB* GetDib() = 0;

protected:
    ImageItemSource() = default;
    ImageItemSource(const ImageItemSource&) = default;
    ImageItemSource& operator=(const ImageItemSource&) = default;
};
