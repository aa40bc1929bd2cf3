/*
 * Loads an image file as a CDIB and words the message for one that will not load. The last four
 * bytes of the path, upper-cased, pick the decoder. LoadDibFromFile keeps the decoded block and
 * its transparency data in guards, turns the latter into a mask and attaches both to the image; a
 * key no codec claims goes to the image's own BMP reader.
 */
#include "image/ImageLoad.h"

#include "image/DIBEX2.h"
#include "image/PCD.h"
#include "platform/codecs/GifCodec.h"
#include "platform/codecs/JpegCodec.h"
#include "platform/codecs/PngCodec.h"
#include "platform/codecs/TiffCodec.h"
#include "platform/files/Files.h"

#include <new>

#include <unistd.h>

using platform::GlobalBlock;
using platform::HGLOBAL;

std::string ImageExtensionKey(const std::string& path)
{
    std::string key = path.size() > 4 ? path.substr(path.size() - 4) : path;
    // Bytes outside a to z stay as they are: "scan.jpeg" gives "JPEG", without a dot, which
    // matches none of the codec keys.
    for (char& ch : key) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return key;
}

std::optional<int> LoadCodecImage(const std::string& key, const std::string& path, HGLOBAL* dib,
                                  HGLOBAL* transparency, int* transparentIndex)
{
    if (key == ".JPG")
        return platform::LoadJPEG(path, dib);
    if (key == ".PNG")
        return platform::LoadPNG(path, dib, transparency);
    if (key == ".TIF")
        return platform::LoadTIFF(path, dib);
    if (key == ".GIF")
        return platform::LoadGIF(path, dib, transparentIndex);
    return std::nullopt;
}

std::unique_ptr<CDIB> LoadDibFromFile(const std::string& path)
{
    const std::string key = ImageExtensionKey(path);
    if (key == ".WMF" || key == ".EMF")
        return nullptr;
    auto image = std::unique_ptr<CDIB>(new (std::nothrow) CDIB);
    if (!image)
        return nullptr;

    HGLOBAL dib = nullptr;
    HGLOBAL transparency = nullptr;
    int transparentIndex = -1;
    int result = 0;
    if (key == ".PCD") {
        // Fixed here: the chooser's Photo CD settings do not apply to this loader.
        result = CPCD::Load(path, 3, 13, &dib);
    } else if (const auto decoded = LoadCodecImage(key, path, &dib, &transparency, &transparentIndex)) {
        // A codec that ran and failed stays a failure; the BMP reader gets only the keys that gave
        // no result at all.
        result = *decoded;
    } else {
        result = image->LoadBMP(path);
    }
    // The guards take both blocks before the result is checked, so whatever a failed decoder left
    // is freed too.
    GlobalBlock dibBlock(dib);
    GlobalBlock transparencyBlock(transparency);
    if (result != 0)
        return nullptr;
    // The BMP reader fills the image itself and leaves dib null, so nothing is left to attach.
    if (!dibBlock)
        return image;

    MASK_INFO mask = CDIBEX2::MakeMask(dibBlock.get(), transparencyBlock.get(), transparentIndex);
    transparencyBlock.reset();
    GlobalBlock maskBlock(mask.handle);
    if (image->Attach(dibBlock.get(), mask.handle ? &mask : nullptr) != IMAGE_OK)
        return nullptr;
    // The image holds both blocks only after a successful Attach; until then the guards free them
    // on return.
    dibBlock.release();
    maskBlock.release();
    return image;
}

std::string UnreadableImageText(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A file that exists and may be read must have failed on its contents, which picks the first
    // text.
    const bool readable = platform::FileExists(path) && ::access(path.c_str(), R_OK) == 0;
    const char* why = readable ? "ファイルが壊れているか、読み込めない形式です。"
                               : "ファイルが見つからないか、読み込みが許可されていません。";
    return "「" + name + "」を開けませんでした。\n" + why;
}
