#include "edit/ImageChooser.h"

#include "parts/KxImageParts.h"
#include "parts/KxWmfParts.h"
#include "platform/profile/Profile.h"

#include <cctype>

namespace {

std::string Extension(const std::string& path)
{
    if (path.size() < 4)
        return std::string();
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

bool IsMetafile(const std::string& path)
{
    const std::string ext = Extension(path);
    return ext == ".WMF" || ext == ".EMF";
}

} // namespace

std::unique_ptr<CKxParts> CImageChooser::CreatePartsFromFile(const std::string& path)
{
    if (!IsMetafile(path))
        return CreateImagePartsFromFile(path);
    auto part = std::make_unique<CKxWmfParts>();
    if (!part->LoadFile(path))
        return nullptr;
    return part;
}

std::unique_ptr<CKxParts> CImageChooser::CreateImagePartsFromFile(const std::string& path)
{
    int resolution = 3;
    int colorFormat = 11;
    if (Extension(path) == ".PCD")
        GetPcdOptions(&resolution, &colorFormat);
    auto part = std::make_unique<CKxImageParts>();
    if (!part->LoadFile(path, &resolution, &colorFormat))
        return nullptr;
    return part;
}

void CImageChooser::GetPcdOptions(int* resolution, int* colorFormat)
{
    platform::Profile& profile = platform::AppProfile();
    switch (profile.GetProfileInt("Config", "PcdImageSize", 2)) {
    case 0:
        *resolution = 1;
        break;
    case 2:
        *resolution = 3;
        break;
    case 3:
        *resolution = 4;
        break;
    default:
        *resolution = 2;
        break;
    }
    const int color = profile.GetProfileInt("Config", "PcdColor", 1);
    *colorFormat = color == 1 ? 11 : color == 2 ? 10 : 13;
}
