#include "browser/CompressedBlock.h"

#include "platform/archive/Archive.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kChunk = 0x20000;

// Reads and drops count bytes of the archive.
void Skip(platform::Archive& ar, std::uint32_t count, std::vector<unsigned char>& buffer)
{
    while (count > 0) {
        const std::size_t part = std::min<std::size_t>(count, buffer.size());
        ar.ReadExact(buffer.data(), part);
        count -= static_cast<std::uint32_t>(part);
    }
}

} // namespace

bool WriteCompressedBlock(platform::Archive& ar, const void* bytes, std::size_t count)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    std::vector<unsigned char> packed;
    std::vector<unsigned char> buffer(kChunk);
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    stream.avail_in = static_cast<uInt>(count);
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = deflate(&stream, Z_FINISH);
        packed.insert(packed.end(), buffer.begin(), buffer.end() - stream.avail_out);
    }
    deflateEnd(&stream);
    if (result != Z_STREAM_END || packed.size() > 0xFFFFFFFFu)
        return false;
    ar.WriteDword(static_cast<std::uint32_t>(packed.size()));
    ar.Write(packed.data(), packed.size());
    return true;
}

std::uint32_t ReadCompressedLength(platform::Archive& ar)
{
    const std::uint32_t length = ar.ReadDword();
    if (length > ar.remaining())
        throw platform::ArchiveException(platform::ArchiveException::Cause::EndOfFile,
                                         "compressed block past the end");
    return length;
}

bool InflateCompressedBytes(platform::Archive& ar, std::uint32_t length, void* destination, std::size_t count)
{
    std::vector<unsigned char> buffer(std::min<std::size_t>(kChunk, std::max<std::uint32_t>(length, 1)));
    if (count == 0) {
        Skip(ar, length, buffer);
        return true;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        Skip(ar, length, buffer);
        return false;
    }
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = static_cast<uInt>(count);
    bool ok = true;
    while (stream.avail_out > 0) {
        if (stream.avail_in == 0) {
            const std::size_t part = std::min<std::size_t>(length, buffer.size());
            if (part == 0) {
                ok = false;
                break;
            }
            ar.ReadExact(buffer.data(), part);
            length -= static_cast<std::uint32_t>(part);
            stream.next_in = buffer.data();
            stream.avail_in = static_cast<uInt>(part);
        }
        const int result = inflate(&stream, Z_NO_FLUSH);
        if ((result != Z_OK && result != Z_STREAM_END) || (result == Z_STREAM_END && stream.avail_out > 0)) {
            ok = false;
            break;
        }
    }
    inflateEnd(&stream);
    Skip(ar, length, buffer);
    return ok;
}

bool ReadCompressedBlock(platform::Archive& ar, void* destination, std::size_t count)
{
    const std::uint32_t length = ReadCompressedLength(ar);
    return InflateCompressedBytes(ar, length, destination, count);
}

void SkipCompressedBlock(platform::Archive& ar)
{
    const std::uint32_t length = ReadCompressedLength(ar);
    std::vector<unsigned char> buffer(std::min<std::size_t>(kChunk, std::max<std::uint32_t>(length, 1)));
    Skip(ar, length, buffer);
}
