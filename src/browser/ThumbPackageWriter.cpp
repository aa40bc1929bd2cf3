/*
 * Builds a package by writing a plain 284-byte header and then deflating the entry records and
 * their data into one zlib stream behind it. The constructor writes the header with a count of
 * zero, Add() appends entries, and Finish() ends the stream and goes back to fill in the count, so
 * it has to come last. m_ok keeps a failure of the constructor or of Add(): once it is false, both
 * Add() and Finish() refuse.
 */
#include "browser/ThumbPackageWriter.h"

#include "browser/ThumbPackageReader.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kOutputChunk = 0x20000;

void PutLittle32(char* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

CThumbPackageWriter::CThumbPackageWriter(QIODevice& out, int level) : m_out(out), m_buffer(kOutputChunk)
{
    std::string header(kPackageHeaderSize, '\0');
    std::memcpy(header.data(), "QMX Ver.2", 10);
    // When the header cannot be written, deflateInit() is not reached and m_stream stays all zero;
    // deflateEnd() in the destructor then just answers with an error.
    m_ok = m_out.write(header.data(), static_cast<qint64>(header.size())) ==
               static_cast<qint64>(header.size()) &&
           deflateInit(&m_stream, level) == Z_OK;
}

CThumbPackageWriter::~CThumbPackageWriter()
{
    deflateEnd(&m_stream);
}

bool CThumbPackageWriter::Deflate(const void* data, std::size_t count, int flush)
{
    m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    m_stream.avail_in = static_cast<uInt>(count);
    // One call may fill the output buffer several times. Without Z_FINISH the work is done when
    // the input is used up and the buffer has room left; a buffer filled to its last byte needs
    // another round. Z_FINISH goes on until zlib reports the end of the stream.
    for (;;) {
        m_stream.next_out = m_buffer.data();
        m_stream.avail_out = static_cast<uInt>(m_buffer.size());
        const int result = deflate(&m_stream, flush);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return false;
        const qint64 produced = static_cast<qint64>(m_buffer.size() - m_stream.avail_out);
        if (produced > 0 && m_out.write(reinterpret_cast<const char*>(m_buffer.data()), produced) != produced)
            return false;
        if (flush == Z_FINISH ? result == Z_STREAM_END : (m_stream.avail_in == 0 && m_stream.avail_out > 0))
            return true;
        if (result == Z_BUF_ERROR && produced == 0)
            return false;
    }
}

bool CThumbPackageWriter::Add(const std::string& name, const void* data, std::size_t count,
                              std::int64_t sizeField)
{
    if (!m_ok || m_finished)
        return false;
    char record[kEntryHeaderSize] = {};
    // At most 275 bytes go into the zeroed record, so a 0 follows even a name that was cut.
    std::memcpy(record, name.data(), std::min<std::size_t>(name.size(), kEntryNameBytes - 1));
    PutLittle32(record + kEntryNameBytes,
                static_cast<std::uint32_t>(sizeField >= 0 ? static_cast<std::uint64_t>(sizeField) : count));
    PutLittle32(record + kEntryNameBytes + 4, data ? 1 : 0);
    m_ok = Deflate(record, sizeof record, Z_NO_FLUSH) && (!data || Deflate(data, count, Z_NO_FLUSH));
    if (m_ok)
        ++m_count;
    return m_ok;
}

bool CThumbPackageWriter::Finish()
{
    if (!m_ok || m_finished)
        return false;
    m_finished = true;
    if (m_count > 0xFFFF || !Deflate(nullptr, 0, Z_FINISH))
        return false;
    const qint64 end = m_out.pos();
    const char count[2] = {static_cast<char>(m_count & 0xFF), static_cast<char>((m_count >> 8) & 0xFF)};
    // total_out is the compressed size, so the start is found even when the package does not begin
    // at 0: with the header at 100 and 1,000 compressed bytes, end is 1,384, start is 100 and the
    // count goes to 380.
    const qint64 start =
        end - static_cast<qint64>(m_stream.total_out) - static_cast<qint64>(kPackageHeaderSize);
    return m_out.seek(start + 280) && m_out.write(count, 2) == 2 && m_out.seek(end);
}

std::string CThumbPackageWriter::WritePackage(const std::vector<Entry>& entries, int level)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CThumbPackageWriter writer(buffer, level);
    for (const Entry& entry : entries)
        writer.Add(entry.name, entry.hasData ? entry.data.data() : nullptr, entry.data.size(),
                   entry.sizeOverride);
    writer.Finish();
    return buffer.data().toStdString();
}
