// The media definitions: the text parsed into the list and its archive copy, then the copy read
// back; both lists must be the same.
#include "FuzzSupport.h"

#include "print/MediaDataList.h"

#include <filesystem>

namespace {

bool Same(const CMediaDataList& a, const CMediaDataList& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        if (a.GetAt(i).id != b.GetAt(i).id || a.GetAt(i).ids != b.GetAt(i).ids)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzz::ScratchFolder() + "/media";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder + "/MEDIADATA.DAT");
    const std::string text = folder + "/MEDIADATA.DAI";
    fuzz::WriteScratchFile("media/MEDIADATA.DAI", data, size);
    CMediaDataList parsed;
    if (!parsed.LoadCache(text))
        return 0;
    CMediaDataList copy;
    if (!copy.LoadCache(text) || !Same(parsed, copy))
        fuzz::Fail("the media list read from its copy differs from the text");
    return 0;
}
