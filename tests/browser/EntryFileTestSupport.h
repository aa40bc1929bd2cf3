#pragma once

#include "platform/files/Files.h"

#include <QImage>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// Stored files written by hand: little-endian numbers and archive strings.
class StoredBytes
{
public:
    StoredBytes& Word(std::uint16_t v) { return Raw(&v, 2); }
    StoredBytes& Dword(std::uint32_t v) { return Raw(&v, 4); }
    StoredBytes& Int64(std::int64_t v) { return Raw(&v, 8); }
    // A string shorter than 255 bytes: its length in one byte.
    StoredBytes& String(const std::string& s)
    {
        m_bytes += static_cast<char>(s.size());
        m_bytes += s;
        return *this;
    }
    StoredBytes& NewClass(const std::string& name)
    {
        Word(0xFFFF).Word(0).Word(static_cast<std::uint16_t>(name.size()));
        m_bytes += name;
        return *this;
    }
    const std::string& bytes() const { return m_bytes; }

private:
    StoredBytes& Raw(const void* data, std::size_t n)
    {
        m_bytes.append(static_cast<const char*>(data), n); // the test machines are little-endian
        return *this;
    }
    std::string m_bytes;
};

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A small picture in the format its extension names.
inline bool WritePicture(const std::string& path, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    return image.save(QString::fromStdString(path), format);
}

// Every shorter prefix of a stored file, then copies with random bytes changed, each handed to check.
template <typename Check> void ForEachDamagedCopy(const std::string& good, int randomCopies, Check check)
{
    for (std::size_t length = 0; length < good.size(); ++length)
        check(good.substr(0, length), true);
    std::mt19937 random(40);
    for (int i = 0; i < randomCopies; ++i) {
        std::string damaged = good;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int c = 0; c < changes; ++c)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        check(damaged, false);
    }
}
