#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
class Archive;
}

// A thumbnail in an archive: a 32-bit length L, then L bytes of one zlib stream.

// The largest thumbnail a block may claim, and how far one compressed byte can inflate.
inline constexpr std::uint32_t kLargestThumbnail = 64u * 1024 * 1024;
inline constexpr std::uint64_t kLargestInflateRatio = 1032;

// Compresses count bytes into a block; false when the compressor fails (nothing is then written).
bool WriteCompressedBlock(platform::Archive& ar, const void* bytes, std::size_t count);
// Inflates exactly count bytes of the next block into destination and leaves the archive after the block
// in every case; false when the stream is damaged or short. The length must lie within the archive
// (EndOfFile otherwise, before anything is read).
bool ReadCompressedBlock(platform::Archive& ar, void* destination, std::size_t count);
// Passes over the next block.
void SkipCompressedBlock(platform::Archive& ar);
// The two halves of a read: the length L of the next block (EndOfFile when L bytes do not remain), then
// count bytes inflated from those L bytes, the archive left after them whatever happens.
std::uint32_t ReadCompressedLength(platform::Archive& ar);
bool InflateCompressedBytes(platform::Archive& ar, std::uint32_t length, void* destination,
                            std::size_t count);
