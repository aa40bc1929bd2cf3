#pragma once

#include "browser/ThumbPackageWriter.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/WinTypes.h"
#include "support/PackedDib.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace albumtest {

// A 24-bit packed bitmap of one colour.
inline std::string PackedDib(int width, int height, unsigned char red, unsigned char green,
                             unsigned char blue)
{
    return packeddib::Make24(width, height, [=](int, int, unsigned char* pixel) {
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
    });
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
