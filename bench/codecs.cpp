/*
 * Writes one generated picture as a JPEG and a PNG into a temporary folder, then times four
 * decodes: each format through the platform loader into a packed DIB, and through libjpeg or
 * libpng alone into a malloc'd buffer. The two decodes of a format read the same file, so their
 * times can be divided. The reporter collects the times by benchmark name while the console output
 * goes on as usual, and main looks the pairs up by those names after the run. The names in main
 * and the registrations therefore have to change together.
 */
#include "platform/codecs/JpegCodec.h"
#include "platform/codecs/PngCodec.h"
#include "platform/gdi/WinTypes.h"
#include "platform/memory/GlobalMemory.h"

#include <benchmark/benchmark.h>

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Decoding a 12-megapixel JPEG and PNG into a packed DIB, against a plain library decode of the same file
// into a malloc'd buffer. The closing lines give the ratios (target at most 1.5).
namespace {

// 4000 x 3000 is 12 million pixels, or 36,000,000 bytes at three bytes a pixel.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Photo-like content: smooth gradients with a little noise, so both formats compress as photos do.
void FillPhotoRow(int y, BYTE* row)
{
    // The seed depends on the row number alone, so row y gets the same bytes in both files,
    // whatever order the rows are filled in.
    std::uint32_t seed = static_cast<std::uint32_t>(y) * 2654435761u + 1;
    for (int x = 0; x < kWidth; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // The shift keeps the top three bits, so the noise lies between 0 and 7.
        const int noise = static_cast<int>(seed >> 29);
        // At x = 800, y = 1200 with noise 5 the three bytes are 50 + 5 = 55, 100 + 5 = 105 and 71
        // + 5 = 76. The mask matters only at the far end: x = 3999 gives 249, and noise 7 makes
        // that 256, which wraps to 0.
        row[x * 3] = static_cast<BYTE>((x / 16 + noise) & 0xFF);
        row[x * 3 + 1] = static_cast<BYTE>((y / 12 + noise) & 0xFF);
        row[x * 3 + 2] = static_cast<BYTE>(((x + y) / 28 + noise) & 0xFF);
    }
}

struct Files
{
    std::filesystem::path folder;
    std::string jpeg;
    std::string png;

    Files()
    {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("pv2-bench-codecs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        jpeg = (folder / "photo.jpg").string();
        png = (folder / "photo.png").string();
        WriteJpeg();
        WritePng();
    }
    ~Files()
    {
        std::error_code ignored;
        // The overload with an error code does not throw for a file system error; an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(folder, ignored);
    }

    void WriteJpeg() const
    {
        // DIB rows are padded to a multiple of four bytes. A row here is 4000 * 3 = 12000 bytes,
        // which needs no padding, but the offsets below use the stride and so hold for other
        // widths too.
        const DWORD stride = DibRowBytes(kWidth, 24);
        platform::GlobalBlock dib(
            platform::GlobalAlloc(sizeof(BITMAPINFOHEADER) + std::size_t{stride} * kHeight));
        platform::GlobalLockGuard lock(dib.get());
        auto* header = lock.as<BITMAPINFOHEADER>();
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = kWidth;
        // A positive height means the rows are stored bottom-up.
        header->biHeight = kHeight;
        header->biPlanes = 1;
        header->biBitCount = 24;
        // A 24-bit DIB without a colour table has its pixels straight after the header.
        BYTE* bits = lock.as<BYTE>() + sizeof(BITMAPINFOHEADER);
        // Picture row 0 goes to stored row 2999 and row 2999 to stored row 0, to match the
        // bottom-up order.
        for (int y = 0; y < kHeight; ++y)
            FillPhotoRow(y, bits + std::size_t{stride} * (kHeight - 1 - y));
        platform::SaveJPEG(jpeg, dib.get(), 75, 0, 0);
    }

    void WritePng() const
    {
        std::FILE* file = std::fopen(png.c_str(), "wb");
        if (!file)
            return;
        png_structp w = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(w);
        std::vector<BYTE> row(std::size_t{kWidth} * 3);
        // libpng reports an error by jumping back to this point with a non-zero value, which skips
        // the writing and goes on to the clean-up below. The row vector is declared before it, so
        // the jump passes over no destructor.
        if (setjmp(png_jmpbuf(w)) == 0) {
            png_init_io(w, file);
            png_set_compression_level(w, 3);
            png_set_IHDR(w, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(w, info);
            for (int y = 0; y < kHeight; ++y) {
                FillPhotoRow(y, row.data());
                png_write_row(w, row.data());
            }
            png_write_end(w, info);
        }
        png_destroy_write_struct(&w, &info);
        std::fclose(file);
    }
};

const Files& TestFiles()
{
    // The files are written on the first call, shared by all later ones, and removed when the
    // static object is destroyed at normal exit.
    static const Files files;
    return files;
}

void SetPixels(benchmark::State& state)
{
    // The count is widened before it is multiplied: at 12 million pixels a turn, 179 iterations
    // already exceed a 32-bit int.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}

void JpegToDib(benchmark::State& state)
{
    const std::string& path = TestFiles().jpeg;
    for (auto _ : state) {
        platform::HGLOBAL dib = nullptr;
        // The loader returns 0 on success and hands the block over through the pointer, so the
        // caller frees it.
        if (platform::LoadJPEG(path, &dib) != 0)
            state.SkipWithError("LoadJPEG failed");
        benchmark::DoNotOptimize(dib);
        // Freeing stays inside the timed loop, as it does in the plain decode, so both sides pay
        // for getting and giving back their memory.
        platform::GlobalFree(dib);
    }
    SetPixels(state);
}

void JpegPlain(benchmark::State& state)
{
    const std::string& path = TestFiles().jpeg;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr err{};
        // The error manager is set before the decompressor is created, since creation itself can
        // report errors. The standard one ends the process on a fatal error, so no return codes
        // are looked at below.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        // The output sizes are read after jpeg_start_decompress, which is when libjpeg has settled
        // them.
        const std::size_t stride = std::size_t{cinfo.output_width} * cinfo.output_components;
        auto* pixels = static_cast<JSAMPLE*>(std::malloc(stride * cinfo.output_height));
        while (cinfo.output_scanline < cinfo.output_height) {
            // output_scanline counts the rows already delivered, so it doubles as the index of the
            // next free row and moves on by itself with each read.
            JSAMPROW row = pixels + stride * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    SetPixels(state);
}

void PngToDib(benchmark::State& state)
{
    const std::string& path = TestFiles().png;
    for (auto _ : state) {
        platform::HGLOBAL dib = nullptr;
        // A PNG can yield two blocks, the picture and its transparency, and both are released in
        // each iteration.
        platform::HGLOBAL transparency = nullptr;
        if (platform::LoadPNG(path, &dib, &transparency) != 0)
            state.SkipWithError("LoadPNG failed");
        benchmark::DoNotOptimize(dib);
        platform::GlobalFree(dib);
        platform::GlobalFree(transparency);
    }
    SetPixels(state);
}

void PngPlain(benchmark::State& state)
{
    const std::string& path = TestFiles().png;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        png_structp r = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(r);
        BYTE* pixels = nullptr;
        if (setjmp(png_jmpbuf(r)) == 0) {
            png_init_io(r, file);
            png_read_info(r, info);
            // The row length comes from the header just read: 12000 bytes for this 8-bit RGB file.
            const std::size_t stride = png_get_rowbytes(r, info);
            const png_uint_32 height = png_get_image_height(r, info);
            pixels = static_cast<BYTE*>(std::malloc(stride * height));
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(r, pixels + stride * y, nullptr);
            // Reads on to the end of the PNG, so the chunks after the pixel data are part of the
            // plain decode's time as well.
            png_read_end(r, nullptr);
        }
        png_destroy_read_struct(&r, &info, nullptr);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    SetPixels(state);
}

// UseRealTime also adds "/real_time" to the reported name, and main's lookup depends on that
// ending.
BENCHMARK(JpegToDib)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(JpegPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PngToDib)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PngPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per iteration so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Only single runs are kept, not aggregates such as a mean, and their time is already per
    // iteration. When a name is reported again, the later time replaces the earlier. The base call
    // still prints the usual table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Writes the files now; otherwise the first benchmark to ask for them would set them up in its
    // own call.
    TestFiles();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"Jpeg", "Png"}) {
        // A benchmark left out by a command-line filter is not in the map, and its pair then
        // prints no line. With 60 ms for JpegToDib and 50 ms for JpegPlain the line shows 1.20.
        const auto dib = reporter.times.find(std::string(kind) + "ToDib/real_time");
        const auto plain = reporter.times.find(std::string(kind) + "Plain/real_time");
        if (dib != reporter.times.end() && plain != reporter.times.end() && plain->second > 0)
            std::printf("%s to packed DIB / plain decode: %.2f (target <= 1.5)\n", kind,
                        dib->second / plain->second);
    }
    benchmark::Shutdown();
    return 0;
}
