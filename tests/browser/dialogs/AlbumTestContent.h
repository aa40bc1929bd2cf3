#pragma once

#include "browser/ThumbPackageWriter.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/WinTypes.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace albumtest {

// A 24-bit packed bitmap of one colour.
inline std::string PackedDib(int width, int height, unsigned char red, unsigned char green,
                             unsigned char blue)
{
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    const int row = (24 * width + 31) / 32 * 4;
    header.biSizeImage = static_cast<DWORD>(row * height);
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    std::string pixels(static_cast<std::size_t>(row * height), '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            char* pixel = &pixels[static_cast<std::size_t>(y * row + 3 * x)];
            pixel[0] = static_cast<char>(blue);
            pixel[1] = static_cast<char>(green);
            pixel[2] = static_cast<char>(red);
        }
    }
    return bytes + pixels;
}

inline void WriteFile(const QString& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// An index file: the four fixed lines, then one line per album (UTF-8 here, CP932 in the file).
inline void WriteIndex(const QString& path, const std::vector<std::string>& albums)
{
    std::string text = ";===================================================;\r\n"
                       ";    ペルノバインデックスファイル                   ;\r\n"
                       ";                               TORVEL Corp. 2010   ;\r\n"
                       ";===================================================;\r\n";
    for (const std::string& line : albums)
        text += line + "\r\n";
    WriteFile(path, platform::FromUtf8(text));
}

// A package of entries named names, each with a small thumbnail of its own colour.
inline void WritePackage(const QString& path, const std::vector<std::string>& names)
{
    std::vector<CThumbPackageWriter::Entry> entries;
    for (std::size_t i = 0; i < names.size(); ++i) {
        CThumbPackageWriter::Entry entry;
        entry.name = platform::FromUtf8(names[i]);
        entry.data = PackedDib(8, 6, static_cast<unsigned char>(20 * i), 100, 200);
        entries.push_back(entry);
    }
    WriteFile(path, CThumbPackageWriter::WritePackage(entries));
}

// Names a.png, b.png, ... for count entries.
inline std::vector<std::string> Names(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(std::string("pic") + std::to_string(i) + ".png");
    return names;
}

} // namespace albumtest
