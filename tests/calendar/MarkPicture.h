/*
 * Builds a coloured circle as a metafile in memory, low byte first, writes it to a temporary file
 * and loads it from there, so the tests need no picture file of their own.
 */
#pragma once

#include "image/WMF.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Schedule marks for calendar tests and benchmarks.
namespace caltest {

// A round mark picture: a Windows metafile of a filled circle in a 100 x 100 box.
inline std::unique_ptr<CWMF> CircleMark(COLORREF color)
{
    std::vector<std::uint8_t> b;
    auto put16 = [&](int v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(static_cast<int>(v & 0xFFFF));
        put16(static_cast<int>(v >> 16));
    };
    put32(0x9AC6CDD7u);
    put16(0);
    for (const int v : {0, 0, 100, 100})
        put16(v);
    put16(1440);
    put32(0);
    // The checksum is the XOR of the ten 16-bit words before it, so it can be formed only once
    // those 20 bytes are complete.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
    put16(checksum);
    // Header, brush, select, ellipse, end: 9 + 7 + 4 + 7 + 3 words.
    const std::vector<int> header = {1, 9, 0x300};
    for (const int v : header)
        put16(v);
    put32(9 + 7 + 4 + 7 + 3);
    put16(1);
    put32(7);
    put16(0);
    put32(7);
    put16(0x02FC);
    put16(0);
    put32(color);
    put16(0);
    put32(4);
    put16(0x012D);
    put16(0);
    put32(7);
    put16(0x0418);
    for (const int v : {95, 95, 5, 5})
        put16(v);
    put32(3);
    put16(0);
    // The directory is created once and lasts for the whole run. Each call overwrites the same
    // file, which is why the mark is loaded before returning.
    static QTemporaryDir dir;
    const std::string path = dir.filePath("mark.wmf").toStdString();
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), file);
    std::fclose(file);
    auto mark = std::make_unique<CWMF>();
    mark->Load(path);
    return mark;
}

} // namespace caltest
