#pragma once

#include <QIODevice>

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes a thumbnail package entry by entry into a seekable device; the count in the header is set by
// Finish(). Names are stored as given (CP932 bytes), at most 275 bytes.
class CThumbPackageWriter
{
public:
    explicit CThumbPackageWriter(QIODevice& out, int level = Z_BEST_COMPRESSION);
    ~CThumbPackageWriter();
    CThumbPackageWriter(const CThumbPackageWriter&) = delete;
    CThumbPackageWriter& operator=(const CThumbPackageWriter&) = delete;

    // An entry with data, or with the data flag 0 when data is null. sizeField, when not negative, is
    // stored instead of count (damaged packages in tests).
    bool Add(const std::string& name, const void* data, std::size_t count, std::int64_t sizeField = -1);
    // Ends the stream and writes the entry count; false when anything failed on the way or the count
    // passes 65,535.
    bool Finish();
    int GetCount() const { return m_count; }

    // A whole package in memory.
    struct Entry
    {
        std::string name;
        std::string data;
        bool hasData = true;
        std::int64_t sizeOverride = -1;
    };
    static std::string WritePackage(const std::vector<Entry>& entries, int level = Z_BEST_COMPRESSION);

private:
    bool Deflate(const void* data, std::size_t count, int flush);

    QIODevice& m_out;
    z_stream m_stream{};
    bool m_ok = false;
    bool m_finished = false;
    int m_count = 0;
    std::vector<unsigned char> m_buffer;
};
