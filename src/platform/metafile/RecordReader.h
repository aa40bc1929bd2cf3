#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::metafile {

// Little-endian fields of one record, read with bounds checks: a read past the end answers 0 and
// marks the reader failed, so that a damaged record is dropped as a whole.
class RecordReader
{
public:
    RecordReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    std::size_t Size() const { return m_size; }
    std::size_t Offset() const { return m_pos; }
    const std::uint8_t* Data() const { return m_data; }
    bool Has(std::size_t bytes) const { return m_pos <= m_size && m_size - m_pos >= bytes; }

    void Seek(std::size_t offset)
    {
        if (offset > m_size)
            m_ok = false;
        else
            m_pos = offset;
    }
    void Skip(std::size_t bytes) { Seek(m_pos + bytes); }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Take(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Take(2)); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Take(4)); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32()
    {
        const std::uint32_t bits = U32();
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A pointer to bytes more bytes at the position, then past them; null when they are not there.
    const std::uint8_t* Bytes(std::size_t bytes)
    {
        if (!Has(bytes)) {
            m_ok = false;
            return nullptr;
        }
        const std::uint8_t* p = m_data + m_pos;
        m_pos += bytes;
        return p;
    }

private:
    std::uint64_t Take(std::size_t bytes)
    {
        if (!Has(bytes)) {
            m_ok = false;
            m_pos = m_size;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            value |= std::uint64_t(m_data[m_pos + i]) << (8 * i);
        m_pos += bytes;
        return value;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

} // namespace platform::metafile
