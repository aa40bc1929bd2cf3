#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <deque>

namespace platform {

// The pictures a printer device was given in the current job. Qt's PDF writer, which also feeds
// the print queues, stores a picture once per QImage::cacheKey() and only places it again when the
// same image comes back: handing over the image kept here for equal pixels writes a sheet of one
// design once. Bounded by bytes; the oldest picture goes first.
class SentPictures
{
public:
    // Equal pictures come one after another (a band placed on every label of a block, labels of one
    // design): a few recent ones are enough, and a picture kept longer keeps its memory from the next.
    static constexpr std::size_t kMaxBytes = 16u << 20;
    static constexpr std::size_t kMaxEntries = 2;

    // The picture sent before with the same size, format and pixels, or picture itself, now kept.
    QImage Share(const QImage& picture);
    void Clear();

    std::size_t Count() const { return m_entries.size(); }

    // A hash of the picture's pixels row by row (padding left out).
    static std::uint64_t HashPixels(const QImage& picture);

private:
    struct Entry
    {
        std::uint64_t hash;
        QImage picture;
    };
    static bool SamePixels(const QImage& a, const QImage& b);

    std::deque<Entry> m_entries;
    std::size_t m_bytes = 0;
};

} // namespace platform
