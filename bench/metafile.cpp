// Playing a 10,000-record enhanced metafile at 300 dpi.
#include "platform/gdi/DeviceContext.h"
#include "platform/metafile/EmfPlayer.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 32 bits, lowest byte first, as metafiles store them. The 64-bit parameter takes
// signed coordinates and unsigned colours alike without narrowing.
void Put32(Bytes& b, std::int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void Record(Bytes& b, std::uint32_t type, std::initializer_list<std::int64_t> values)
{
    Put32(b, type);
    // A record's size counts its own type and size words, so a rectangle with four values is 8 +
    // 16 = 24 bytes.
    Put32(b, static_cast<std::int64_t>(8 + 4 * values.size()));
    for (std::int64_t v : values)
        Put32(b, v);
}

// A 100 x 100 mm picture of 10,000 records: brushes and pens made, selected and deleted, rectangles,
// ellipses, polygons and lines spread over the frame.
Bytes TenThousandRecords()
{
    Bytes records;
    int count = 0;
    std::uint32_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        // Gives 0 to range - 1, dropping the low eight bits, which vary least in this generator.
        // Braced lists are evaluated left to right, so the draws keep their order and the picture
        // is the same on every run.
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    while (count < 10000) {
        const std::uint32_t colour = static_cast<std::uint32_t>(next(0xFFFFFF));
        Record(records, 39, {1, 0, colour, 0});
        Record(records, 37, {1});
        Record(records, 38, {2, 0, next(10), 0, colour ^ 0xFFFFFF});
        Record(records, 37, {2});
        const int x = next(900);
        const int y = next(900);
        Record(records, 43, {x, y, x + 10 + next(90), y + 10 + next(90)});
        Record(records, 42, {y, x, y + 10 + next(90), x + 10 + next(90)});
        // Four words of bounds, the point count 3, then the corners of a right-angled triangle
        // with legs of 50 units.
        Record(records, 3, {0, 0, 0, 0, 3, x, y, x + 50, y, x, y + 50});
        Record(records, 27, {x, y});
        Record(records, 54, {next(1000), next(1000)});
        Record(records, 40, {1});
        // Must match the number of Record calls in the loop, since the header's record count is
        // taken from it. A thousand rounds make the 10,000.
        count += 10;
    }
    Bytes out;
    Put32(out, 1);
    // The header's size in bytes: 27 words, counting the type and this one. Adding or dropping a
    // field below means changing it here and in the total size.
    Put32(out, 108);
    // Bounds in device units, then the frame in hundredths of a millimetre, where 10,000 is 100
    // mm.
    for (int v : {0, 0, 1000, 1000, 0, 0, 10000, 10000})
        Put32(out, v);
    Put32(out, 0x464D4520);
    Put32(out, 0x10000);
    Put32(out, static_cast<std::int64_t>(108 + records.size() + 20));
    // The header and the closing record count too, which makes 10,002.
    Put32(out, count + 2);
    Put32(out, 4);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int v : {1000, 1000, 100, 100, 0, 0, 0, 100000, 100000})
        Put32(out, v);
    out.insert(out.end(), records.begin(), records.end());
    // The end record is 20 bytes long and repeats its size in its last word; the 20 in the
    // header's total stands for it.
    for (int v : {14, 20, 0, 0, 20})
        Put32(out, v);
    return out;
}

void BM_PlayEmf300Dpi(benchmark::State& state)
{
    const Bytes emf = TenThousandRecords();
    // 100 mm at 300 dpi.
    QImage image(1181, 1181, QImage::Format_RGB32);
    for (auto _ : state) {
        // Each round starts from a white image, and the fill is part of the time.
        image.fill(Qt::white);
        platform::DeviceContext dc(image);
        platform::metafile::PlayEnhancedMetafile(dc, emf.data(), emf.size(), RECT{0, 0, 1181, 1181});
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlayEmf300Dpi)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
