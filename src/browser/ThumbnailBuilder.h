#pragma once

#include <functional>
#include <string>
#include <vector>

// Builds a thumbnail package from image files: each picture through CNewAlbumObj::CreateFromFile and
// ShrinkToFit(120, 120), written to a temporary file that replaces the package only when all went well.
class CThumbnailBuilder
{
public:
    struct Picture
    {
        std::string path;      // the file read (UTF-8)
        std::string entryName; // the name stored in the package (UTF-8; stored as CP932 where it can be)
    };
    struct Result
    {
        bool written = false;             // the package was replaced
        std::vector<std::string> skipped; // pictures that could not be read, in the list's order
    };

    // Called after each picture with the count done and the total, so a caller can serve its event loop;
    // after the last one, with the total as done, once or more while the package is flushed to the disk.
    // Answering false stops the build and keeps the old package.
    using Hook = std::function<bool(int done, int total)>;

    static Result Build(const std::vector<Picture>& pictures, const std::string& packagePath,
                        const Hook& hook = {});
};
