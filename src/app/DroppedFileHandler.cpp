/*
 * Tells pictures by the last four characters of a path, compared in ASCII capitals: "photo.jpg"
 * matches, "photo.jpeg" does not.
 */
#include "app/DroppedFileHandler.h"

#include <array>

bool DroppedFileHandler::IsPictureFile(std::string_view path)
{
    static constexpr std::array<std::string_view, 8> kExtensions{".JPG", ".GIF", ".BMP", ".PNG",
                                                                 ".TIF", ".PCD", ".WMF", ".EMF"};
    // On a shorter path the unsigned subtraction below would wrap and substr would throw.
    if (path.size() < 4)
        return false;
    std::string ext(path.substr(path.size() - 4));
    for (char& c : ext) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    for (std::string_view known : kExtensions) {
        if (ext == known)
            return true;
    }
    return false;
}
