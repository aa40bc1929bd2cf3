/*
 * Builds expected or damaged record bytes: start from zeros, write fields at byte offsets in
 * chained calls, then take Bytes().
 */
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <string>

// Byte images built from the record tables, field by field.
class ByteImage
{
public:
    explicit ByteImage(int size) : m_bytes(size, '\0') {}
    ByteImage& Int(int offset, std::int32_t value)
    {
        // The offset is not checked; offset + 4 must stay within the constructor's size.
        std::memcpy(m_bytes.data() + offset, &value, 4);
        return *this;
    }
    ByteImage& Box(int offset, int l, int t, int r, int b)
    {
        return Int(offset, l).Int(offset + 4, t).Int(offset + 8, r).Int(offset + 12, b);
    }
    ByteImage& Text(int offset, const std::string& text)
    {
        // Copies no terminator: the zeros already there end the text.
        std::memcpy(m_bytes.data() + offset, text.data(), text.size());
        return *this;
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// "ＭＳ 明朝" in CP932.
inline const std::string kMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";
