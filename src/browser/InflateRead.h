#pragma once

#include <zlib.h>

#include <cstddef>
#include <vector>

class QIODevice;

// The input buffer of one package reading: 0x20000 bytes, refilled from the file as the stream needs.
inline constexpr std::size_t kInflateBufferSize = 0x20000;

// Fills destination with exactly count uncompressed bytes of the stream, refilling its input from
// file into buffer; input left over stays for the next call. False when the file ends first or the
// stream is damaged.
bool InflateRead(z_stream& stream, QIODevice& file, std::vector<unsigned char>& buffer, void* destination,
                 std::size_t count);
