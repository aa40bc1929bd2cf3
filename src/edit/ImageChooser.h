#pragma once

#include <memory>
#include <string>

class CKxParts;

// Makes picture and clip-art parts from image files. The picker windows that choose the files come
// later; the dropped files and the commands already use this.
class CImageChooser
{
public:
    // A picture part, or a clip-art part for ".WMF" and ".EMF"; null when the file does not load.
    static std::unique_ptr<CKxParts> CreatePartsFromFile(const std::string& path);
    // A picture part from the file; null when it does not load.
    static std::unique_ptr<CKxParts> CreateImagePartsFromFile(const std::string& path);
    // The Photo CD resolution and colour format the loaders use.
    static void GetPcdOptions(int* resolution, int* colorFormat);
};
