/*
 * Inflates one long stream piece by piece over several calls, with the position kept in stream and
 * the unread input in buffer.
 */
#include "browser/InflateRead.h"

#include <QIODevice>

#include <algorithm>

bool InflateRead(z_stream& stream, QIODevice& file, std::vector<unsigned char>& buffer, void* destination,
                 std::size_t count)
{
    if (count == 0)
        return true;
    if (buffer.size() < kInflateBufferSize)
        buffer.resize(kInflateBufferSize);
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = static_cast<uInt>(count);
    while (stream.avail_out > 0) {
        if (stream.avail_in == 0) {
            const qint64 got =
                file.read(reinterpret_cast<char*>(buffer.data()), static_cast<qint64>(buffer.size()));
            if (got <= 0)
                return false;
            // next_in points into buffer, so the same buffer must come back untouched with the
            // next call.
            stream.next_in = buffer.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        const int result = inflate(&stream, Z_NO_FLUSH);
        // The stream may end exactly with the last byte wanted; ending any earlier is a failure.
        if (result == Z_STREAM_END && stream.avail_out > 0)
            return false;
        if (result != Z_OK && result != Z_STREAM_END)
            return false;
    }
    return true;
}
