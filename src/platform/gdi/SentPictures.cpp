/*
 * Finds an earlier picture with equal pixels so that the caller can hand over that same image
 * again. A hash of size, format and pixels narrows the search and a full comparison decides.
 * Entries leave in the order they were added; a hit does not renew its entry.
 */
#include "platform/gdi/SentPictures.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// Multiplication carries changes only towards the high bits; the shift brings them back down, so
// the next word meets them.
std::uint64_t Mix(std::uint64_t h, std::uint64_t word)
{
    h ^= word;
    h *= kMultiplier;
    return h ^ (h >> 29);
}

std::size_t RowBytes(const QImage& picture)
{
    // Bits are rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes, whatever padding the
    // scan line has.
    return (static_cast<std::size_t>(picture.width()) * picture.depth() + 7) / 8;
}

} // namespace

std::uint64_t SentPictures::HashPixels(const QImage& picture)
{
    std::uint64_t h = Mix(static_cast<std::uint64_t>(picture.width()) << 32 | picture.height(),
                          static_cast<std::uint64_t>(picture.format()));
    const std::size_t bytes = RowBytes(picture);
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = picture.constScanLine(y);
        std::size_t i = 0;
        // Four lanes, so that the multiplications of a row overlap.
        std::uint64_t lanes[4] = {h, h + 1, h + 2, h + 3};
        for (; i + 32 <= bytes; i += 32) {
            for (int k = 0; k < 4; ++k) {
                std::uint64_t word;
                std::memcpy(&word, row + i + 8 * k, sizeof word);
                lanes[k] = Mix(lanes[k], word);
            }
        }
        h = Mix(Mix(lanes[0], lanes[1]), Mix(lanes[2], lanes[3]));
        // Bytes short of a full block go in singly: a row of 70 takes two blocks of 32, then 6
        // bytes.
        for (; i < bytes; ++i)
            h = Mix(h, row[i]);
    }
    return h;
}

bool SentPictures::SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const std::size_t bytes = RowBytes(a);
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0)
            return false;
    }
    return true;
}

QImage SentPictures::Share(const QImage& picture)
{
    if (picture.isNull())
        return picture;
    const std::uint64_t hash = HashPixels(picture);
    for (const Entry& entry : m_entries) {
        if (entry.hash == hash && SamePixels(entry.picture, picture))
            return entry.picture;
    }
    const std::size_t bytes = static_cast<std::size_t>(picture.sizeInBytes());
    // Without this test an oversized picture would push out every entry and still not fit.
    if (bytes > kMaxBytes)
        return picture;
    while (!m_entries.empty() && (m_bytes + bytes > kMaxBytes || m_entries.size() >= kMaxEntries)) {
        m_bytes -= static_cast<std::size_t>(m_entries.front().picture.sizeInBytes());
        m_entries.pop_front();
    }
    // QImage shares its data implicitly, so keeping it copies no pixels.
    m_entries.push_back(Entry{hash, picture});
    m_bytes += bytes;
    return picture;
}

void SentPictures::Clear()
{
    m_entries.clear();
    m_bytes = 0;
}

} // namespace platform
