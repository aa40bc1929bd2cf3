// The album page with a 1,000-entry album: reading the package beside a plain inflate of its stream
// (and the two in turns against the target), showing the album (read, layout, first paint), and a repaint after scrolling to the end.
#include "BenchSupport.h"
#include "FloorSupport.h"
#include "browser/AlbumContent.h"
#include "browser/AlbumObj.h"
#include "browser/InflateRead.h"
#include "browser/ThumbPackageWriter.h"
#include "browser/dialogs/ViewerAlbumPage.h"
#include "browser/dialogs/ViewerSheet.h"
#include "platform/cp932/Cp932.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/volumes/VolumeList.h"
#include "support/PackedDib.h"
#include "ui/ScrollBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Sets the number of pictures in the package, the size of both inflate buffers and the count the
// read is checked against, so these stay in step when it changes. The "1,000" in the report's text
// is written out by hand.
constexpr int kEntries = 1000;
// Thumbnails are 120 x 90. The inflate buffers spell their rows out as 360 * 90, since 120 pixels
// of 3 bytes make 360 bytes, already a multiple of four and so without padding. A change here must
// be carried into those two sizes.
constexpr int kThumbSide = 120;
// The slider position whose cells hold 120 x 120 thumbnails.
constexpr int kSliderFor120 = 35;

// A 24-bit thumbnail of soft gradients, as a shrunk picture gives.
std::string Thumbnail(int seed)
{
    return packeddib::Make24(kThumbSide, kThumbSide * 3 / 4, [seed](int x, int y, unsigned char* pixel) {
        // The masks wrap each channel into a byte: seed 10 at x = 119 gives 119 * 2 + 10 = 248,
        // and at y = 89 the green is 267 + 70 = 337, stored as 81. The seed counts only modulo
        // 256, so picture 256 has the same pixels as picture 0.
        pixel[0] = static_cast<unsigned char>((x * 2 + seed) & 0xFF);
        pixel[1] = static_cast<unsigned char>((y * 3 + seed * 7) & 0xFF);
        pixel[2] = static_cast<unsigned char>(((x + y) ^ seed) & 0xFF);
    });
}

// The content folder with one album of kEntries pictures.
class AlbumFolder
{
public:
    AlbumFolder()
    {
        // Both folders must exist before the writes below, because QFile creates a file but not
        // its parent folders.
        QDir(m_dir.path()).mkpath(QStringLiteral("illust/big"));
        std::vector<CThumbPackageWriter::Entry> entries;
        for (int i = 0; i < kEntries; ++i) {
            CThumbPackageWriter::Entry entry;
            entry.name = "picture" + std::to_string(i) + ".png";
            entry.data = Thumbnail(i);
            entries.push_back(std::move(entry));
        }
        Write("illust/big/Thumbs.mh3", CThumbPackageWriter::WritePackage(entries));
        // The index row ties the pieces together: its first two fields are the path given to
        // ShowAlbumByPath, and "big" is the folder the package was written to.
        Write("illust/Illust.idx",
              platform::FromUtf8(";===================================================;\r\n"
                                 ";    ペルノバインデックスファイル                   ;\r\n"
                                 ";                               TORVEL Corp. 2010   ;\r\n"
                                 ";===================================================;\r\n"
                                 "素材,大きなアルバム,,big,1\r\n"));
    }
    std::string Content() const { return m_dir.filePath(QStringLiteral("illust")).toStdString(); }
    // Ends in a slash because callers append the package's file name directly.
    std::string Album() const { return Content() + "/big/"; }

private:
    void Write(const char* name, const std::string& bytes)
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // Deletes the folder and its files when destroyed, which for the shared static instance is at
    // program exit.
    QTemporaryDir m_dir;
};

AlbumFolder& Folder()
{
    // Built on the first call and shared from then on, so the package is compressed once however
    // often the benchmarks are entered. Callers fetch it before their timed loop, which keeps that
    // cost out of the figures.
    static AlbumFolder folder;
    return folder;
}

void BM_ReadPackage(benchmark::State& state)
{
    const std::string album = Folder().Album();
    CAlbumContent content(platform::VolumeList::System());
    for (auto _ : state) {
        // Emptied first so that every iteration fills the list from nothing and the counter shows
        // one read's entries, not a running total.
        content.GetEntries().clear();
        content.OpenThumbFile(album, "Thumbs.mh3");
        benchmark::DoNotOptimize(content.GetEntries().size());
    }
    state.counters["entries"] = static_cast<double>(content.GetEntries().size());
}
BENCHMARK(BM_ReadPackage)->Unit(benchmark::kMillisecond);

// What reading cannot be faster than: the file read and its stream inflated into one buffer.
void BM_PlainInflate(benchmark::State& state)
{
    const QString path = QString::fromStdString(Folder().Album() + "Thumbs.mh3");
    // Room for the whole inflated stream: 1000 * (284 + 40 + 32400) + 284 = 32,724,284 bytes. It
    // is allocated outside the loop, so its cost is not timed.
    std::vector<unsigned char> out(static_cast<std::size_t>(kEntries) * (284 + 40 + 360 * 90) + 284);
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        z_stream stream{};
        inflateInit(&stream);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData())) + 284;
        stream.avail_in = static_cast<uInt>(bytes.size() - 284);
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        // A single call with Z_FINISH is enough because the input is all in memory and the output
        // buffer is sized for everything.
        inflate(&stream, Z_FINISH);
        benchmark::DoNotOptimize(stream.total_out);
        inflateEnd(&stream);
    }
}
BENCHMARK(BM_PlainInflate)->Unit(benchmark::kMillisecond);

// The floor of the read, the least it must do: zlib's own inflate of the stream after the header, fed
// from the file in chunks of the reader's size through one reused buffer, into one reused block the
// size of everything the package holds (already in memory, as the read's blocks are after its first
// time).
class PlainInflate
{
public:
    explicit PlainInflate(const QString& path)
        : m_path(path), m_in(kInflateBufferSize), m_out(static_cast<std::size_t>(kEntries) * (284 + 40 + 360 * 90) + 284)
    {
    }
    // Returns true only when zlib reports the end of the stream. A file that ends early leaves the
    // result at Z_OK and a full output block gives Z_BUF_ERROR; both return false.
    bool operator()()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(284))
            return false;
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK)
            return false;
        stream.next_out = m_out.data();
        stream.avail_out = static_cast<uInt>(m_out.size());
        int result = Z_OK;
        while (result == Z_OK) {
            // The zeroed stream starts with no input, so the first pass reads a chunk; later
            // passes read again only once zlib has used up the last one.
            if (stream.avail_in == 0) {
                const qint64 got = file.read(reinterpret_cast<char*>(m_in.data()), static_cast<qint64>(m_in.size()));
                if (got <= 0)
                    break;
                stream.next_in = m_in.data();
                stream.avail_in = static_cast<uInt>(got);
            }
            result = inflate(&stream, Z_NO_FLUSH);
        }
        inflateEnd(&stream);
        return result == Z_STREAM_END;
    }

private:
    QString m_path;
    std::vector<unsigned char> m_in;
    std::vector<unsigned char> m_out;
};

// The read and its floor in turns, by the thread's processor time.
void BM_ReadAgainstInflate(benchmark::State& state)
{
    const std::string album = Folder().Album();
    CAlbumContent content(platform::VolumeList::System());
    PlainInflate plain(QString::fromStdString(album + "Thumbs.mh3"));
    const auto read = [&] {
        content.GetEntries().clear();
        content.OpenThumbFile(album, "Thumbs.mh3");
    };
    // One turn untimed: each side's first time also pays for its fresh memory.
    read();
    bool inflated = plain();
    bench::Turns turns;
    // plain() stands first in the condition so that it runs on every turn, even after a failure,
    // while one failed turn keeps inflated false to the end.
    for (auto _ : state)
        turns.Take(bench::ThreadSeconds, read, [&] { inflated = plain() && inflated; });
    // A ratio means something only if both sides did the full work, so a short read or a failed
    // inflate is reported as an error in place of figures.
    if (!inflated || content.GetEntries().size() != static_cast<std::size_t>(kEntries)) {
        state.SkipWithError("the package was not read whole");
        return;
    }
    bench::ReportAgainstFloor(state, "album of 1,000 thumbnails, read / plain inflate of its stream", turns, 1.25);
}
// The fixed count gives nine turns; being odd, it makes the median the fifth sorted value rather
// than an average of two.
BENCHMARK(BM_ReadAgainstInflate)->Unit(benchmark::kMillisecond)->Iterations(9);

// Counts the thumbnails a paint draws.
class CountingSource : public ThumbSource
{
public:
    // Forwards every query to the page, which must outlive it, so the grid paints as usual while
    // the draws are counted.
    explicit CountingSource(const CViewerAlbumPage& page) : m_page(page) {}
    int GetEntryCount() const override { return m_page.GetEntryCount(); }
    bool IsEntrySelected(int index) const override { return m_page.IsEntrySelected(index); }
    QSize GetEntryThumbSize(int index) const override { return m_page.GetEntryThumbSize(index); }
    void DrawEntryThumb(platform::DeviceContext& dc, int index, const RECT& box) const override
    {
        ++drawn;
        m_page.DrawEntryThumb(dc, index, box);
    }
    std::string GetEntryLabel(int index) const override { return m_page.GetEntryLabel(index); }
    // Mutable because DrawEntryThumb is const in the interface.
    mutable int drawn = 0;

private:
    const CViewerAlbumPage& m_page;
};

// Makes a visible sheet pointed at the temporary album. The settings go into the profile before
// the sheet is constructed, and the folder and index name are set before it is shown.
std::unique_ptr<CViewerSheet> ShownSheet()
{
    platform::AppProfile().WriteProfileInt("Viewer", "BrowsIllustThumbSizePos", kSliderFor120);
    platform::AppProfile().WriteProfileText("Viewer", "Illust_Album", QStringLiteral("素材"));
    auto sheet = std::make_unique<CViewerSheet>(33222, 1, 0);
    sheet->AlbumPage()->m_strContentFolder = Folder().Content();
    sheet->AlbumPage()->m_strIndexFile = "Illust.idx";
    sheet->show();
    sheet->resize(1200, 900);
    // Delivers the pending show and resize events, so that the page's geometry is settled before
    // anything is measured.
    QApplication::processEvents();
    return sheet;
}

// Paints the thumbnail area into an image of its own size: through the grid alone when a source is
// given, otherwise through the page.
QImage PaintArea(CViewerAlbumPage& page, const ThumbSource* source = nullptr)
{
    const QRect area = page.Area()->geometry();
    QImage image(area.size(), QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    // Painting uses the page's coordinates, so the origin is shifted back by the area's corner:
    // with the area at (200, 50), that point lands on the image's (0, 0).
    dc.SetViewportOrg(-area.left(), -area.top());
    if (source)
        page.Grid().Paint(dc, *source);
    else
        page.PaintArea(dc);
    return image;
}

void BM_ShowAlbum(benchmark::State& state)
{
    const std::unique_ptr<CViewerSheet> sheet = ShownSheet();
    CViewerAlbumPage& page = *sheet->AlbumPage();
    for (auto _ : state) {
        page.ShowAlbumByPath("素材,大きなアルバム");
        const QImage image = PaintArea(page);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["entries"] = page.GetEntryCount();
    sheet->EndDialog(2);
}
BENCHMARK(BM_ShowAlbum)->Unit(benchmark::kMillisecond);

void BM_RepaintAtTheEnd(benchmark::State& state)
{
    const std::unique_ptr<CViewerSheet> sheet = ShownSheet();
    CViewerAlbumPage& page = *sheet->AlbumPage();
    page.ShowAlbumByPath("素材,大きなアルバム");
    // Scrolls by sending the bar's own signal, before the loop, so only the repaint is timed.
    emit page.ScrollBar()->scrolled(CScrollBar::SB_BOTTOM, 0);
    CountingSource counting(page);
    for (auto _ : state) {
        // Reset on each pass so that the counter holds the draws of one repaint, to be compared
        // with the columns times rows of the grid.
        counting.drawn = 0;
        const QImage image = PaintArea(page, &counting);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells drawn"] = counting.drawn;
    state.counters["cells shown"] = page.Grid().m_nColumns * page.Grid().m_nRows;
    state.counters["first shown"] = page.Grid().m_nFirstShown;
    sheet->EndDialog(2);
}
BENCHMARK(BM_RepaintAtTheEnd)->Unit(benchmark::kMillisecond);

} // namespace

// The sheets are widgets and need a QApplication; the helper creates it and installs a temporary
// settings file before any benchmark runs.
int main(int argc, char** argv)
{
    return bench::RunWithApplication<QApplication>(argc, argv);
}
