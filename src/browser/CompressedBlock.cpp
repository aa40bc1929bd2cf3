/*
 * Packs and unpacks thumbnails as length-prefixed zlib blocks. Writing runs the bytes through a
 * per-thread compressor into a buffer that is reused from block to block, and touches the archive
 * only once the packed size is known. Reading takes the length first, checks it against what the
 * archive still holds, then feeds the stream to zlib in chunks until the destination is full.
 * Whatever part of the block zlib did not need is skipped, so the next record starts where the
 * caller expects it.
 */
#include "browser/CompressedBlock.h"

#include "platform/archive/Archive.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr std::size_t kChunk = 0x20000;

// Reads and drops count bytes of the archive.
void Skip(platform::Archive& ar, std::uint32_t count, std::vector<unsigned char>& buffer)
{
    // The buffer must not be empty, or count would never fall. With a buffer of 131072 bytes, a
    // count of 300000 goes in parts of 131072, 131072 and 37856.
    while (count > 0) {
        const std::size_t part = std::min<std::size_t>(count, buffer.size());
        ar.ReadExact(buffer.data(), part);
        count -= static_cast<std::uint32_t>(part);
    }
}

// One compressor per thread, reset between blocks: a cache stores thousands of small thumbnails, and
// setting a compressor up and tearing it down for each cost more than the compressing. A reset stream
// writes the same bytes as a new one.
class Deflater
{
public:
    ~Deflater()
    {
        // deflateEnd may only be given a stream that deflateInit has set up.
        if (m_ready)
            deflateEnd(&m_stream);
    }

    // The zlib stream of count bytes, in one buffer kept for the next block; null when the compressor
    // fails.
    static std::vector<unsigned char>* Packed(const void* bytes, std::size_t count)
    {
        // The result points into this thread's own object, so it holds only until the next call on
        // the same thread and must be written out before then.
        thread_local Deflater deflater;
        return deflater.Compress(bytes, count) ? &deflater.m_packed : nullptr;
    }

private:
    bool Compress(const void* bytes, std::size_t count)
    {
        // zlib counts its input and output in uInt, so larger sizes are refused rather than cut.
        // Reset comes before deflateBound because the bound is worked out from an initialised
        // stream.
        if (count > std::numeric_limits<uInt>::max() || !Reset())
            return false;
        const uLong bound = deflateBound(&m_stream, static_cast<uLong>(count));
        if (bound > std::numeric_limits<uInt>::max())
            return false;
        m_packed.resize(bound);
        m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
        m_stream.avail_in = static_cast<uInt>(count);
        m_stream.next_out = m_packed.data();
        m_stream.avail_out = static_cast<uInt>(m_packed.size());
        // The bound leaves room for the whole stream, so one call finishes it.
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return false;
        // Cuts the buffer from the bound to what was really produced. total_out counts this block
        // alone because the reset set it back to zero.
        m_packed.resize(m_stream.total_out);
        return true;
    }

    bool Reset()
    {
        if (m_ready)
            return deflateReset(&m_stream) == Z_OK;
        m_stream = z_stream{};
        // After a failed start m_ready stays false, so the next block tries deflateInit again
        // instead of resetting a stream that does not exist.
        m_ready = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK;
        return m_ready;
    }

    z_stream m_stream{};
    bool m_ready = false;
    std::vector<unsigned char> m_packed;
};

} // namespace

bool WriteCompressedBlock(platform::Archive& ar, const void* bytes, std::size_t count)
{
    std::vector<unsigned char>* packed = Deflater::Packed(bytes, count);
    // The length goes into 32 bits. Both failures are found before the first write, so the archive
    // never gets a length without its data.
    if (!packed || packed->size() > 0xFFFFFFFFu)
        return false;
    ar.WriteDword(static_cast<std::uint32_t>(packed->size()));
    ar.Write(packed->data(), packed->size());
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
    // At least one byte even for length 0, so that data() is a real buffer; at most one chunk,
    // however long the block is.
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
        // New input is read only when zlib has used up the last part. length counts the bytes
        // still unread in the archive, so running out here with the destination not yet full means
        // the stream is short.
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
        // The stream's end is fine only if it comes just as the destination fills up; an earlier
        // end means fewer than count bytes were stored.
        if ((result != Z_OK && result != Z_STREAM_END) || (result == Z_STREAM_END && stream.avail_out > 0)) {
            ok = false;
            break;
        }
    }
    inflateEnd(&stream);
    // On success and on damage alike, length now holds just the part of the block not yet read.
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
