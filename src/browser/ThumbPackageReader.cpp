/*
 * Reads a package of named thumbnails and hands them one by one to a callback. After a plain
 * header comes one compressed stream of records, each followed by its data when its flag is not 0.
 * A record can be reached only by inflating all before it, so the first failure ends the reading,
 * with the earlier entries already handed over.
 */
#include "browser/ThumbPackageReader.h"

#include "browser/CompressedBlock.h"
#include "browser/InflateRead.h"

#include <QIODevice>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

std::uint32_t ReadLittle32(const unsigned char* bytes)
{
    // Built byte by byte, so the host's byte order does not matter: 0x78 0x56 0x34 0x12 gives
    // 0x12345678.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Whether the stream's input that is left can inflate to count more bytes at all.
bool CanHold(const z_stream& stream, QIODevice& file, std::uint32_t count)
{
    // Compressed input waits in two places: unread in the file and left over in the buffer.
    const qint64 left = std::max<qint64>(file.bytesAvailable(), 0) + stream.avail_in;
    return static_cast<std::uint64_t>(count) <= static_cast<std::uint64_t>(left) * kLargestInflateRatio;
}

} // namespace

bool ReadThumbPackage(QIODevice& file, const std::function<void(PackageEntry&)>& take)
{
    unsigned char header[kPackageHeaderSize];
    if (file.read(reinterpret_cast<char*>(header), sizeof header) != static_cast<qint64>(sizeof header))
        return false;
    // The ten bytes include the text's terminating zero, so a longer version text does not match.
    if (std::memcmp(header, "QMX Ver.2", 10) != 0)
        return false;
    // Low byte first: 0x2C 0x01 means 300 entries.
    const unsigned count = header[280] | (header[281] << 8);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::vector<unsigned char> buffer(kInflateBufferSize);
    for (unsigned n = 0; n < count; ++n) {
        unsigned char record[kEntryHeaderSize];
        if (!InflateRead(stream, file, buffer, record, sizeof record))
            break;
        const std::uint32_t size = ReadLittle32(record + kEntryNameBytes);
        const std::uint32_t flag = ReadLittle32(record + kEntryNameBytes + 4);
        PackageEntry entry;
        // A name that fills its whole field has no terminating zero, so the length is bounded.
        entry.name.assign(reinterpret_cast<const char*>(record),
                          strnlen(reinterpret_cast<const char*>(record), kEntryNameBytes));
        entry.hasData = flag != 0;
        if (entry.hasData) {
            // The size decides what is read next: one that no thumbnail has, or that the rest of the
            // file cannot hold, ends the reading before anything is allocated.
            if (size > kLargestPackageData || !CanHold(stream, file, size))
                break;
            entry.data = platform::GlobalBlock::allocate(size);
            // With size 0 an empty block is accepted, as InflateRead returns before it touches the
            // destination.
            if (!entry.data && size > 0)
                break;
            bool read = false;
            {
                const platform::GlobalLockGuard bytes(entry.data.get());
                read = InflateRead(stream, file, buffer, bytes.data(), size);
            }
            if (!read)
                break;
        }
        take(entry);
    }
    inflateEnd(&stream);
    // Also reached after a break: true tells that the header was accepted and the stream begun,
    // not that count entries were read.
    return true;
}

std::string PackageEntryLeafName(const std::string& name)
{
    // The last separator of either kind cuts: "a/b\c.png" gives "c.png".
    const std::size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

bool IsMetafileName(const std::string& name)
{
    // For a shorter name size() - 4 would wrap round and substr would throw.
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail == ".WMF" || tail == ".EMF";
}
