#pragma once

#include <string>
#include <string_view>

// Where the files dropped on the main window go: pictures to the layout view (as a new part, or as
// the page background with Shift held), anything else is opened as a document. Paths are UTF-8.
class DroppedFileHandler
{
public:
    virtual ~DroppedFileHandler() = default;
    virtual void InsertDroppedFile(const std::string& path) = 0;
    virtual void SetBackgroundFromFile(const std::string& path) = 0;
    virtual void OpenDocumentFile(const std::string& path) = 0;

    // Whether the layout view takes the file: its last four characters in capitals are ".JPG", ".GIF",
    // ".BMP", ".PNG", ".TIF", ".PCD", ".WMF" or ".EMF".
    static bool IsPictureFile(std::string_view path);
};
