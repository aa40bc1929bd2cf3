/*
 * Compares the CDIB picture effects with separate reference versions, byte by byte. Pictures go
 * from Pixels into a CDIB through ToDib, an effect runs, and FromDib takes the bytes back for the
 * comparison. Parameterised tests do this for a table of operation and reference pairs, then
 * repeat the operations with different thread counts; the other tests check tone tables, edge
 * values, palettes and masks, often on small pictures whose results can be worked out by hand.
 * Bleed depends on a clock set for the whole CDIB class, so tests that need repeatable output set
 * it and put it back.
 */
#include "image/DibTestSupport.h"
#include "image/EffectReference.h"

#include "image/DIB.h"
#include "image/DibFunctions.h"
#include "image/DibView.h"
#include "image/RowBands.h"
#include "records/ImageEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using effectref::Pixels;

namespace {

// A 24-bit CDIB holding the pixels.
std::unique_ptr<CDIB> ToDib(const Pixels& p)
{
    // Channel 0 is blue and goes into the lowest byte, channel 2 is red and goes into the third:
    // the bytes 1, 2, 3 become 0x030201.
    auto block = dibtest::MakeDib(p.width, p.height, 24, [&p](int x, int r) -> std::uint32_t {
        return p.at(x, r, 0) | (p.at(x, r, 1) << 8) | (static_cast<std::uint32_t>(p.at(x, r, 2)) << 16);
    });
    auto dib = std::make_unique<CDIB>();
    // EXPECT instead of ASSERT, because a failing ASSERT returns without a value and so cannot
    // stand in a function that returns one.
    EXPECT_EQ(dib->Attach(block.get()), IMAGE_OK);
    block.release();
    return dib;
}

// Copies only the 3 x width colour bytes of each stored row. At width 53 that is 159 bytes of a
// 160-byte row, so the padding stays out of the comparisons.
Pixels FromDib(const CDIB& dib)
{
    const DibView view(dib.m_hDib, DibView::Bits24);
    Pixels p{view.width(), view.height(), {}};
    for (int r = 0; r < view.height(); ++r)
        p.bytes.insert(p.bytes.end(), view.row(r), view.row(r) + 3 * static_cast<std::size_t>(view.width()));
    return p;
}

// An operation on a CDIB beside the reference calls that must give the same bytes. The name also
// becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct Case
{
    std::string name;
    std::function<void(CDIB&)> operation;
    std::function<void(Pixels&)> reference;
};

std::uint32_t FixedClock()
{
    return 1700000000u;
}

// Bleed varies with the clock, so the cases run at the same fixed time that the references are
// given. Clearing it afterwards keeps that time from reaching other tests.
class EffectsMatchReference : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { CDIB::SetBleedClock(&FixedClock); }
    void TearDown() override { CDIB::SetBleedClock(nullptr); }
};

TEST_P(EffectsMatchReference, ByteForByteOnPhotoAndTinyPictures)
{
    // A photograph-like picture, and pictures too small for some windows and kernels.
    for (const auto& [w, h] : {std::pair{53, 41}, std::pair{1, 1}, std::pair{2, 7}, std::pair{6, 5}}) {
        const Pixels source = effectref::PhotoLike(w, h);
        auto dib = ToDib(source);
        GetParam().operation(*dib);
        // The reference starts from the untouched source, not from the operation's result, so an
        // error on one side cannot carry over to the other.
        Pixels expected = source;
        GetParam().reference(expected);
        EXPECT_EQ(FromDib(*dib).bytes, expected.bytes) << GetParam().name << " at " << w << " x " << h;
    }
}

// The operations split their rows over threads: on an odd-sized picture and a tiny one, any count of
// threads (more than the rows too) gives the one-thread result.
TEST_P(EffectsMatchReference, OnThreadsAsOnOneThread)
{
    for (const auto& [w, h] : {std::pair{53, 41}, std::pair{2, 7}}) {
        const Pixels source = effectref::PhotoLike(w, h);
        auto one = ToDib(source);
        {
            // The inner block ends the one-thread setting before the loop below chooses other
            // counts.
            const rowbands::ScopedThreadCount single(1);
            GetParam().operation(*one);
        }
        for (int threads : {2, 3, 8}) {
            // Eight threads on the 2 x 7 picture is the case with more threads than rows.
            const rowbands::ScopedThreadCount several(threads);
            auto dib = ToDib(source);
            GetParam().operation(*dib);
            EXPECT_EQ(FromDib(*dib).bytes, FromDib(*one).bytes)
                << GetParam().name << " at " << w << " x " << h << " on " << threads << " threads";
        }
    }
}

// The lightness histogram that contrast takes its median from, against a count pixel by pixel: widths
// around the counting steps of five pixels, and their tails, on rows with padding.
TEST(DibHistogram, CountsEveryPixelsLightness)
{
    for (int width = 1; width <= 17; ++width) {
        const Pixels source = effectref::PhotoLike(width, 3, static_cast<std::uint32_t>(width));
        const auto dib = ToDib(source);
        // The array has no starting values: the comparison holds only if GetHistogram writes all
        // 256 entries itself, zeros included.
        int histogram[256];
        ASSERT_TRUE(dib->GetHistogram(histogram));
        std::vector<int> expected(256, 0);
        for (std::size_t i = 0; i < source.bytes.size(); i += 3) {
            const int largest = std::max({source.bytes[i], source.bytes[i + 1], source.bytes[i + 2]});
            const int smallest = std::min({source.bytes[i], source.bytes[i + 1], source.bytes[i + 2]});
            // Lightness is the midpoint of the largest and smallest channel, rounded down: pure
            // red gives (255 + 0) >> 1 = 127.
            ++expected[static_cast<std::size_t>((largest + smallest) >> 1)];
        }
        EXPECT_EQ(std::vector<int>(histogram, histogram + 256), expected) << "width " << width;
    }
}

using namespace effectref;

// Where a case passes an argument outside an effect's range, its reference gets the limit, which
// pins the clamping: a mosaic of 40 must equal one of 32, a soft blur of 80 one of 20, and tone
// values 250, -300 and 9.0 must act as 100, -100 and 5.0. The two Bleed cases with the extremes of
// int must end at 10 and -10, so the limit has to be applied without overflowing on the way. The
// closing lambda supplies the case's name as the test suffix.
INSTANTIATE_TEST_SUITE_P(
    Operations, EffectsMatchReference,
    ::testing::Values(
        Case{"tone_plain", [](CDIB& d) { d.AdjustTone(0, 0, 1.0, 0, 50); },
             [](Pixels& p) { AdjustTone(p, 0, 0, 1.0, false, 50); }},
        Case{"tone_all", [](CDIB& d) { d.AdjustTone(35, -20, 1.8, 1, 30); },
             [](Pixels& p) { AdjustTone(p, 35, -20, 1.8, true, 30); }},
        Case{"tone_contrast_max", [](CDIB& d) { d.AdjustTone(100, 0, 1.0, 0, 0); },
             [](Pixels& p) { AdjustTone(p, 100, 0, 1.0, false, 0); }},
        Case{"tone_flatten", [](CDIB& d) { d.AdjustTone(-100, 0, 1.0, 0, 0); },
             [](Pixels& p) { AdjustTone(p, -100, 0, 1.0, false, 0); }},
        Case{"tone_clamped", [](CDIB& d) { d.AdjustTone(250, -300, 9.0, 0, 0); },
             [](Pixels& p) { AdjustTone(p, 100, -100, 5.0, false, 0); }},
        Case{"tone_gamma_floor", [](CDIB& d) { d.AdjustTone(0, 10, 0.0, 0, 0); },
             [](Pixels& p) { AdjustTone(p, 0, 10, 0.01, false, 0); }},
        Case{"colorize_sepia", [](CDIB& d) { d.Colorize(192, 128, 64); },
             [](Pixels& p) { Colorize(p, 192, 128, 64); }},
        Case{"colorize_mono", [](CDIB& d) { d.Colorize(0, 0, 0); }, [](Pixels& p) { Colorize(p, 0, 0, 0); }},
        Case{"mosaic_8", [](CDIB& d) { d.MosaicBlocks(8); }, [](Pixels& p) { Mosaic(p, 8); }},
        Case{"mosaic_over_32", [](CDIB& d) { d.MosaicBlocks(40); }, [](Pixels& p) { Mosaic(p, 32); }},
        Case{"soft_blur_05", [](CDIB& d) { d.SoftBlur(0.5); }, [](Pixels& p) { SoftBlur(p, 0.5); }},
        Case{"soft_blur_5", [](CDIB& d) { d.SoftBlur(5.0); }, [](Pixels& p) { SoftBlur(p, 5.0); }},
        Case{"soft_blur_over_20", [](CDIB& d) { d.SoftBlur(80.0); }, [](Pixels& p) { SoftBlur(p, 20.0); }},
        Case{"pale", [](CDIB& d) { d.Pale(); }, [](Pixels& p) { Pale(p); }},
        Case{"oil", [](CDIB& d) { d.OilPaint(); }, [](Pixels& p) { OilPaint(p); }},
        Case{"kuwahara_3", [](CDIB& d) { d.Kuwahara(3); }, [](Pixels& p) { Kuwahara(p, 3); }},
        Case{"watercolour", [](CDIB& d) { d.Watercolor(); },
             [](Pixels& p) {
                 // The order counts: the bleed takes the Kuwahara result as its input, not the
                 // source picture.
                 Kuwahara(p, 3);
                 Bleed(p, 2, FixedClock());
             }},
        Case{"blur_1", [](CDIB& d) { d.Blur(1); }, [](Pixels& p) { Blur(p, 1); }},
        Case{"blur_4", [](CDIB& d) { d.Blur(4); }, [](Pixels& p) { Blur(p, 4); }},
        Case{"blur_over_10", [](CDIB& d) { d.Blur(5000); }, [](Pixels& p) { Blur(p, 10); }},
        Case{"bleed_1", [](CDIB& d) { d.Bleed(1); }, [](Pixels& p) { Bleed(p, 1, FixedClock()); }},
        Case{"bleed_7", [](CDIB& d) { d.Bleed(7); }, [](Pixels& p) { Bleed(p, 7, FixedClock()); }},
        Case{"bleed_over_10", [](CDIB& d) { d.Bleed(std::numeric_limits<int>::max()); },
             [](Pixels& p) { Bleed(p, 10, FixedClock()); }},
        Case{"bleed_under_minus_10", [](CDIB& d) { d.Bleed(std::numeric_limits<int>::min()); },
             [](Pixels& p) { Bleed(p, -10, FixedClock()); }},
        Case{"colour_blend", [](CDIB& d) { d.ColorBlend(RGB(10, 200, 90), 37); },
             [](Pixels& p) { ColorBlend(p, RGB(10, 200, 90), 37); }},
        Case{"colour_blend_clamped", [](CDIB& d) { d.ColorBlend(RGB(10, 200, 90), 180); },
             [](Pixels& p) { ColorBlend(p, RGB(10, 200, 90), 100); }},
        Case{"lens", [](CDIB& d) { d.Lens(RGB(0, 255, 0), 40, 17); },
             [](Pixels& p) { Lens(p, RGB(0, 255, 0), 40, 17); }},
        Case{"lens_no_radius", [](CDIB& d) { d.Lens(RGB(200, 0, 30), 60, 0); },
             [](Pixels& p) { Lens(p, RGB(200, 0, 30), 60, 0); }},
        Case{"zoom", [](CDIB& d) { d.ZoomBlur(1.0); }, [](Pixels& p) { ZoomBlur(p, 1.0); }},
        Case{"zoom_small", [](CDIB& d) { d.ZoomBlur(0.3); }, [](Pixels& p) { ZoomBlur(p, 0.3); }},
        Case{"zoom_over_100", [](CDIB& d) { d.ZoomBlur(std::numeric_limits<int>::max() / 100.0); },
             [](Pixels& p) { ZoomBlur(p, 1.0); }},
        Case{"emboss", [](CDIB& d) { d.Emboss(); }, [](Pixels& p) { Emboss(p); }},
        Case{"negative", [](CDIB& d) { d.Negative(); }, [](Pixels& p) { Negative(p); }},
        Case{"posterize_2", [](CDIB& d) { d.Posterize(2); }, [](Pixels& p) { Posterize(p, 2); }},
        Case{"posterize_7", [](CDIB& d) { d.Posterize(7); }, [](Pixels& p) { Posterize(p, 7); }},
        Case{"frosted", [](CDIB& d) { d.FrostedGlass(2, 30); },
             [](Pixels& p) {
                 // Frosted glass is two effects in a row: the blur, then a 30 % blend of the
                 // blurred picture toward the light grey 244.
                 Blur(p, 2);
                 ColorBlend(p, RGB(244, 244, 244), 30);
             }},
        Case{"frosted_over_10", [](CDIB& d) { d.FrostedGlass(99, 50); },
             [](Pixels& p) {
                 Blur(p, 10);
                 ColorBlend(p, RGB(244, 244, 244), 50);
             }},
        Case{"sharpen", [](CDIB& d) { d.Sharpen(); }, [](Pixels& p) { Sharpen(p); }},
        Case{"laplacian", [](CDIB& d) { d.Laplacian8(); }, [](Pixels& p) { Laplacian(p); }},
        Case{"sobel", [](CDIB& d) { d.DetectEdges(); }, [](Pixels& p) { Sobel(p); }},
        Case{"outline", [](CDIB& d) { d.Outline(); }, [](Pixels& p) { Outline(p); }},
        Case{"solarize", [](CDIB& d) { d.Solarize(); }, [](Pixels& p) { Solarize(p); }}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The levels come in stored order, row 0 first, one for each pixel. A level fills all three
// channels, so 200 (0xC8) becomes 0xC8C8C8, and a picture's lightness and median can be read
// straight from the list a test writes.
std::unique_ptr<CDIB> Grey(int w, int h, const std::vector<int>& levels)
{
    auto block = dibtest::MakeDib(w, h, 24, [&](int x, int r) -> std::uint32_t {
        const auto v = static_cast<std::uint32_t>(levels[static_cast<std::size_t>(r * w + x)]);
        return v | v << 8 | v << 16;
    });
    auto dib = std::make_unique<CDIB>();
    EXPECT_EQ(dib->Attach(block.release()), IMAGE_OK);
    return dib;
}

TEST(ToneTable, EdgeCasesOfThePart)
{
    // Median 100: contrast 100 thresholds there.
    auto dib = Grey(4, 1, {100, 100, 100, 200});
    // Three of the four pixels are 100, so the single 200 does not move the median. The step falls
    // between 99 and 100, which puts the median itself on the white side.
    auto table = dib->MakeToneTable(100, 0, 1.0, 0, 0);
    ASSERT_TRUE(table);
    EXPECT_EQ(table[99], 0);
    EXPECT_EQ(table[100], 255);
    // Contrast -100 flattens every level to the median.
    table = dib->MakeToneTable(-100, 0, 1.0, 0, 0);
    for (int i : {0, 50, 255})
        EXPECT_EQ(table[i], 100);
    // Brightness -100 with gamma 0.5: nothing up to 100 gets lighter than 0.
    table = dib->MakeToneTable(0, -100, 0.5, 0, 0);
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(table[i], 0) << i;
    // Fade 100 % whitens every level, 0 % leaves the curve.
    table = dib->MakeToneTable(0, 0, 1.0, 1, 100);
    EXPECT_EQ(table[0], 255);
    table = dib->MakeToneTable(0, 0, 1.0, 1, 0);
    EXPECT_EQ(table[77], 77);
    // Offset 512 begins the third run of 256 entries, so the unchanged curve is checked there as
    // well as in the first run.
    EXPECT_EQ(table[512 + 77], 77);
}

// The dialog's extremes, brightness +100 with gamma 0.01, raise the bright half far past the byte
// range: it saturates to white, with or without a fade.
TEST(ToneTable, TheBrightestTonesSaturateAtTheSlidersExtremes)
{
    auto dib = Grey(4, 1, {100, 100, 100, 200});
    for (int fade : {0, 1}) {
        // The percentage stays at 40 in both passes and only the switch changes, so a saturated
        // level has to remain 255 after a 40 % fade too.
        const auto table = dib->MakeToneTable(0, 100, 0.01, fade, 40);
        ASSERT_TRUE(table);
        for (int i = 155; i < 256; ++i) {
            EXPECT_EQ(table[i], 255) << fade << " " << i;
            EXPECT_EQ(table[512 + i], 255) << fade << " " << i;
        }
    }
    // The channels 250, 200 and 160 all lie above 155, the first level checked in the loop, so
    // each of them must come out as 255.
    EXPECT_EQ(dib->AdjustColor(0, 100, 0.01, 0, RGB(250, 200, 160), 0), RGB(255, 255, 255));
}

TEST(ToneTable, AdjustColorFollowsThePicturesMedian)
{
    auto dib = Grey(4, 1, {100, 100, 100, 200});
    // With the threshold at the median of 100, red 99 falls to 0 while green 100 and blue 250 rise
    // to 255.
    EXPECT_EQ(dib->AdjustColor(100, 0, 1.0, 0, RGB(99, 100, 250), 0), RGB(0, 255, 255));
    // Neutral settings leave the three colour bytes alone, but the top byte 0xFF must be gone from
    // the result.
    EXPECT_EQ(dib->AdjustColor(0, 0, 1.0, 0, 0xFF123456, 0), 0x00123456u);
}

TEST(Colorize, BlackTintGivesTheLightnessAsGrey)
{
    EXPECT_EQ(CDIB::ColorizePixel(0, 0, 0, RGB(255, 0, 0)), RGB(127, 127, 127));
    int c[3];
    // The reference fills c in the order blue, green, red, hence the reversed indices in the RGB
    // below. The grey 140 has lightness 140, which is the value handed to the reference.
    effectref::Colorized(192, 128, 64, 140, c);
    EXPECT_EQ(CDIB::ColorizePixel(192, 128, 64, RGB(140, 140, 140)), RGB(c[2], c[1], c[0]));
}

TEST(Colorize, PaletteEntriesOfAnEightBitPicture)
{
    auto block = dibtest::MakeDib(3, 1, 8, [](int x, int) { return static_cast<std::uint32_t>(x); },
                                  {0xFF0000, 0x00FF00, 0x808080});
    CDIB dib;
    ASSERT_EQ(dib.Attach(block.release()), IMAGE_OK);
    // The pixels are the palette indices 0, 1 and 2, so the new colours are looked up through
    // them. Red becomes (255 + 0) >> 1 = 127, while the grey 0x80 stays at (128 + 128) >> 1 = 128.
    ASSERT_TRUE(dib.Colorize(0, 0, 0));
    EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(127, 127, 127));
    EXPECT_EQ(dib.GetPixelColor(2, 0), RGB(128, 128, 128));
}

TEST(Mosaic, PartialBlocksAtTheFarEdges)
{
    std::vector<int> levels(100);
    for (int i = 0; i < 100; ++i)
        levels[static_cast<std::size_t>(i)] = i;
    // A pixel's level equals 10 x stored row + column, so the mean of a block reflects which
    // pixels went into it.
    auto dib = Grey(10, 10, levels);
    ASSERT_TRUE(dib->MosaicBlocks(8));
    // Stored rows 0..7 x columns 8..9: mean of those 16 values.
    int sum = 0;
    // Row r adds 20r + 17, which makes 696 over the eight rows. 696 / 16 is 43.5, and the integer
    // division expects 43.
    for (int r = 0; r < 8; ++r)
        sum += r * 10 + 8 + r * 10 + 9;
    const DibView view(dib->m_hDib, DibView::Bits24);
    EXPECT_EQ(view.row(3)[3 * 9], sum / 16);
    // Stored rows 8 and 9 across columns 0 to 7 are the partial block on the other edge. The sum
    // is 1416, and 1416 / 16 = 88.5 is expected as 88.
    EXPECT_EQ(view.row(9)[0],
              (80 + 81 + 82 + 83 + 84 + 85 + 86 + 87 + 90 + 91 + 92 + 93 + 94 + 95 + 96 + 97) / 16);
    // A block of a single pixel has nothing to average, and the call must report false for it.
    EXPECT_FALSE(dib->MosaicBlocks(1));
}

TEST(Faded, WashesOrDarkensByTheMedianOfNonWhitePixels)
{
    // Mostly white with dark content: washed toward white.
    auto light = Grey(6, 1, {255, 255, 40, 40, 40, 40});
    // GlobalBlock takes over the returned handle and frees it. The two white pixels do not count,
    // so the median is 40 and the picture is washed: level 40 moves to 128 plus 127 x 40 / 255,
    // which is close to 148.
    const platform::GlobalBlock washed(CDIB::MakeFaded(light->m_hDib, 50, true));
    ASSERT_TRUE(washed);
    EXPECT_EQ(dibtest::PixelAt(washed.get(), 3, 0) & 0xFF,
              static_cast<std::uint32_t>(128 + effectref::MulDiv(127, 40, 255)));
    // Non-white median above 128: darkened to p % of each value.
    auto bright = Grey(3, 1, {200, 210, 255});
    // Without the white pixel the levels are 200 and 210, both above 128, so this picture takes
    // the darkening branch. Level 200 is expected at 128 x 200 / 255, about 100.
    const platform::GlobalBlock dark(CDIB::MakeFaded(bright->m_hDib, 50, true));
    EXPECT_EQ(dibtest::PixelAt(dark.get(), 0, 0) & 0xFF,
              static_cast<std::uint32_t>(effectref::MulDiv(128, 200, 255)));
    // Only 24-bit pictures.
    auto eight = dibtest::MakeDib(2, 2, 8, dibtest::Pattern(8));
    EXPECT_EQ(CDIB::MakeFaded(eight.get(), 50, false), nullptr);
}

TEST(Effects, PartsEdgeCases)
{
    // Kind 16 maps 64 and 191 to 129; 0 and 255 to 0; 127 and 128 to 255.
    auto dib = Grey(6, 1, {64, 191, 0, 255, 127, 128});
    // The six levels form pairs that add up to 255 (64 and 191, 0 and 255, 127 and 128), so the
    // equal results within each pair also show that the curve is symmetric.
    dib->Solarize();
    const DibView view(dib->m_hDib, DibView::Bits24);
    const int expected[6] = {129, 129, 0, 0, 255, 255};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(view.row(0)[3 * x], expected[x]) << x;

    // Kind 7, 100 x 100, radius 25: the centre keeps its value, far pixels get the full tint.
    auto lens = Grey(100, 100, std::vector<int>(10000, 200));
    // The tint is black at 50 %, so a pixel that receives all of it falls from 200 to 100, as the
    // corner must.
    lens->Lens(RGB(0, 0, 0), 50, 25);
    const DibView lensView(lens->m_hDib, DibView::Bits24);
    EXPECT_EQ(lensView.row(50)[3 * 50], 200);
    EXPECT_EQ(lensView.row(0)[0], 100);

    // Kind 8 at 1 %: nothing closer than 2000 pixels to the centre changes.
    const Pixels photo = effectref::PhotoLike(40, 30);
    auto zoom = ToDib(photo);
    // The farthest corner of a 40 x 30 picture is about 25 pixels from its centre, so the whole
    // photo has to come through unchanged.
    zoom->ZoomBlur(0.01);
    EXPECT_EQ(FromDib(*zoom).bytes, photo.bytes);
}

TEST(Effects, EightBitPicturesChangeOnlyByTheNegative)
{
    for (int kind = 1; kind <= 17; ++kind) {
        auto block = dibtest::MakeDib(9, 9, 8, dibtest::Pattern(8));
        CDIB dib;
        ASSERT_EQ(dib.Attach(block.release()), IMAGE_OK);
        platform::GlobalBlock before;
        {
            // A duplicate is needed because the effect works on the picture itself. This view goes
            // out of scope before the effect runs, and the comparison opens a new one from the
            // handle the picture holds afterwards.
            const DibView view(dib.m_hDib, DibView::Bits8);
            before = platform::GlobalBlock(DuplicateDib(view.header()));
        }
        IMAGE_EFFECT effect = DefaultImageEffect();
        effect.effectKind = kind;
        dib.ApplySpecialEffect(effect);
        const DibView view(dib.m_hDib, DibView::Bits8);
        const DibView old(before.get(), DibView::Bits8);
        // The comparison starts at the header and takes in the palette too, so an effect that
        // touches only palette entries still counts as a change.
        const bool same = std::memcmp(view.header(), old.header(), old.totalSize()) == 0;
        EXPECT_EQ(same, kind != 11) << kind;
        if (kind == 11)
            EXPECT_EQ(view.colors()[5].rgbRed, 255 - old.colors()[5].rgbRed);
    }
}

TEST(Effects, BleedFollowsTheClockAndStaysNearby)
{
    const Pixels photo = effectref::PhotoLike(30, 20);
    // Pictures a and b run at clock 7 and c at clock 8: the same time must repeat the result, and
    // another time must change it.
    CDIB::SetBleedClock([] { return 7u; });
    auto a = ToDib(photo);
    a->Bleed(3);
    auto b = ToDib(photo);
    b->Bleed(3);
    CDIB::SetBleedClock([] { return 8u; });
    auto c = ToDib(photo);
    c->Bleed(3);
    CDIB::SetBleedClock(nullptr);
    EXPECT_EQ(FromDib(*a).bytes, FromDib(*b).bytes);
    EXPECT_NE(FromDib(*a).bytes, FromDib(*c).bytes);
}

} // namespace

// Pictures of two or three levels make windows whose counts tie: the lowest tied level wins, as in the
// reference, at every size where the window meets the edges.
TEST(Effects, OilPaintTakesTheLowestOfTiedLevels)
{
    const BYTE levels[3] = {0x35, 0x92, 0xF0};
    for (int w = 1; w <= 9; ++w) {
        for (int h = 1; h <= 6; ++h) {
            Pixels source{w, h, {}};
            // An odd w + h uses two levels and an even one three: 2 x 1 holds only 0x35 and 0x92,
            // while 3 x 1 also has 0xF0. Both kinds of picture therefore occur along each
            // dimension.
            for (int i = 0; i < w * h * 3; ++i)
                source.bytes.push_back(levels[(i * 7 + i / 5) % ((w + h) % 2 ? 2 : 3)]);
            auto dib = ToDib(source);
            dib->OilPaint();
            Pixels expected = source;
            effectref::OilPaint(expected);
            EXPECT_EQ(FromDib(*dib).bytes, expected.bytes) << w << " x " << h;
        }
    }
}

namespace {

// A 29 x 23 logo as a PNG file brings it: a ring with soft edges and a bar along the bottom edge are
// drawn (mask above 0), the rest stores the hidden colour under a mask of 0.
BYTE LogoAlpha(int x, int r)
{
    // The bar is tested first and covers six pixels of stored row 0, so some drawn pixels lie
    // right on the picture's edge, where an effect's window is cut off.
    if (r == 0 && x < 6)
        return 255;
    const double d = std::hypot(x - 14.0, r - 11.0);
    if (d < 3.0 || d >= 8.8)
        return 0;
    // The ring is opaque from distance 3.8 up to 8 and softer on either side. Along stored row 11,
    // column 17 is at distance 3 and gets 90, column 20 at 6 gets 255, and column 22 at 8 gets 40.
    return d < 3.8 ? 90 : d < 8.0 ? 255 : 40;
}

// The logo's drawn pixels from drawn (PhotoLike when empty), the others hidden.
std::unique_ptr<CDIB> Logo(const std::vector<BYTE>& drawn, const std::array<BYTE, 3>& hidden,
                           BYTE (*alpha)(int, int) = LogoAlpha)
{
    Pixels p = effectref::PhotoLike(29, 23);
    for (int r = 0; r < p.height; ++r)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) {
                // Only a mask value of exactly 0 hides a pixel; the soft edges at 90 and 40 are
                // filled as drawn ones.
                if (alpha(x, r) == 0)
                    p.at(x, r, c) = hidden[static_cast<std::size_t>(c)];
                else if (!drawn.empty())
                    p.at(x, r, c) = drawn[static_cast<std::size_t>(c)];
            }
    auto dib = ToDib(p);
    const platform::HGLOBAL mask = CreateMaskDib(p.width, p.height, false);
    {
        const DibView view(mask, DibView::Bits8);
        for (int r = 0; r < p.height; ++r)
            for (int x = 0; x < p.width; ++x)
                view.row(r)[x] = alpha(x, r);
    }
    // The mask is put straight into the picture's record, with its byte count read from the memory
    // block. The view above has gone out of scope by then.
    dib->m_mask = MASK_INFO{mask, static_cast<DWORD>(platform::GlobalSize(mask)), p.width, p.height};
    return dib;
}

// Takes 29 of the 32 bytes in each of the logo's mask rows, so padding cannot make equal masks
// differ. The result is a copy, which keeps the old values while an effect runs on the picture.
std::vector<BYTE> MaskBytes(const CDIB& dib)
{
    const DibView view(dib.m_mask.handle, DibView::Bits8);
    std::vector<BYTE> bytes;
    for (int r = 0; r < view.height(); ++r)
        bytes.insert(bytes.end(), view.row(r), view.row(r) + view.width());
    return bytes;
}

} // namespace

// A displayed copy made with its effect reading the stored picture is the copy the effect would make in
// place: every kind, a picture with a mask drawing part of it, one whose mask drawing ignores, a level
// that changes nothing and a depth the filters refuse; the stored picture stays as it was.
TEST(Effects, AnEffectReadingTheStoredPictureGivesTheCopyMadeInPlace)
{
    // A failed ASSERT leaves the test at once. The destructor still puts the clock back then,
    // which a plain call at the end of the test would not.
    struct FixedBleed
    {
        FixedBleed() { CDIB::SetBleedClock(&FixedClock); }
        ~FixedBleed() { CDIB::SetBleedClock(nullptr); }
    } fixedBleed;
    auto masked = ToDib(effectref::PhotoLike(37, 23));
    const platform::HGLOBAL mask = CreateMaskDib(37, 23, true);
    masked->m_mask = MASK_INFO{mask, static_cast<DWORD>(platform::GlobalSize(mask)), 37, 23};
    // This picture has a mask that is to be ignored, the logo has one that is used, and the 8-bit
    // picture has none. Together they cover the three mask states that a copy must carry over.
    masked->m_noMask = 1;
    const auto logo = Logo({}, {0, 255, 0});
    auto eight = std::make_unique<CDIB>();
    ASSERT_EQ(eight->Attach(dibtest::MakeDib(9, 9, 8, dibtest::Pattern(8)).release()), IMAGE_OK);
    // The loops make 18 kinds x 2 parameters x 3 sources = 108 comparisons, and the trace message
    // tells which of them failed.
    for (int kind = 0; kind <= 17; ++kind) {
        for (int param : {0, 3}) {
            IMAGE_EFFECT effect = DefaultImageEffect();
            effect.effectKind = static_cast<WORD>(kind);
            effect.effectParam = param;
            effect.effectStrength = 40;
            for (const CDIB* source :
                 {static_cast<const CDIB*>(logo.get()), static_cast<const CDIB*>(masked.get()),
                  static_cast<const CDIB*>(eight.get())}) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << kind << " param " << param << " bits " << source->m_bitCount);
                // Taken before either copy is made, so that the last check in the loop can show
                // that the source kept its pixels.
                const platform::GlobalBlock before(
                    DuplicateDib(DibView(source->m_hDib, DibView::Any).header()));
                // This picture is copied first and then changed, while read gets both steps in one
                // call. Both begin from the same source, so a difference can only come from the
                // route taken.
                CDIB inPlace;
                ASSERT_TRUE(inPlace.Copy(*source));
                inPlace.ApplySpecialEffect(effect);
                CDIB read;
                ASSERT_TRUE(read.CopyWithSpecialEffect(*source, effect));
                EXPECT_TRUE(dibtest::SamePixels(read.m_hDib, inPlace.m_hDib));
                EXPECT_EQ(read.m_imageSize, inPlace.m_imageSize);
                EXPECT_EQ(read.m_noMask, source->m_noMask);
                EXPECT_EQ(read.m_mask.size, source->m_mask.size);
                EXPECT_EQ(read.m_mask.handle != nullptr, source->m_mask.handle != nullptr);
                // The copy needs a mask block of its own, since a shared handle would leave two
                // pictures relying on the same memory. The first operand lets the 8-bit source
                // pass, where both handles are null.
                EXPECT_FALSE(read.m_mask.handle && read.m_mask.handle == source->m_mask.handle);
                // A pointer left here would tie the finished copy to the lifetime of another
                // picture.
                EXPECT_EQ(read.m_effectSource, nullptr);
                EXPECT_TRUE(dibtest::SamePixels(source->m_hDib, before.get()));
            }
        }
    }
}

// The effects that gather colour from their neighbours take it from drawn pixels only: the colour a file
// stores under a mask of 0 reaches no drawn pixel (the result is the same whatever it is), a logo of one
// colour keeps exactly that colour, and the mask stays. (The displayed copy is the copy made in place,
// above.)
TEST(Effects, NeighbourEffectsGatherOnlyDrawnPixels)
{
    CDIB::SetBleedClock(&FixedClock);
    // Inside this test the local type hides the file-level Case; it needs only plain values, as
    // all its entries go through ApplySpecialEffect.
    struct Case
    {
        const char* name;
        int kind;
        int param;
    };
    const Case cases[] = {
        {"bleed 5", 5, 5},   {"bleed 10", 5, 10}, {"mosaic 8", 10, 8},
        {"mosaic 3", 10, 3}, {"oil paint", 2, 0}, {"watercolour", 3, 0},
    };
    const std::vector<BYTE> one{0xA0, 0x30, 0x40}; // oil paint keeps levels of 16 as they are
    for (const Case& c : cases) {
        IMAGE_EFFECT effect = DefaultImageEffect();
        effect.effectKind = static_cast<WORD>(c.kind);
        effect.effectParam = c.param;
        // The same number goes into both fields, so a single table column serves the kinds
        // whichever of the two they read.
        effect.effectBlock = c.param;
        // The lambda takes the picture by value, so it is freed on return and only the copied
        // pixels remain. The mask bytes are copied before the effect runs; reading them only
        // afterwards could not reveal a change.
        const auto applied = [&effect](std::unique_ptr<CDIB> dib) {
            const std::vector<BYTE> mask = MaskBytes(*dib);
            dib->ApplySpecialEffect(effect);
            EXPECT_EQ(MaskBytes(*dib), mask);
            return FromDib(*dib);
        };
        // Green and magenta are opposite in every channel, 0 against 255. If hidden colour leaks
        // into a drawn pixel, the two runs pull it in different directions and the results part.
        const Pixels overGreen = applied(Logo({}, {0, 255, 0}));
        const Pixels overMagenta = applied(Logo({}, {255, 0, 255}));
        const Pixels single = applied(Logo(one, {0, 255, 0}));
        int differing = 0;
        int notTheLogosColour = 0;
        for (int r = 0; r < single.height; ++r)
            for (int x = 0; x < single.width; ++x) {
                // Hidden pixels are left out because the runs start with different colours there,
                // and nothing is promised about what an effect makes of them.
                if (LogoAlpha(x, r) == 0)
                    continue;
                for (int ch = 0; ch < 3; ++ch) {
                    // A true comparison adds 1, so the totals count channels, and a case reports
                    // one number instead of a failure for each pixel.
                    differing += overGreen.at(x, r, ch) != overMagenta.at(x, r, ch);
                    notTheLogosColour += single.at(x, r, ch) != one[static_cast<std::size_t>(ch)];
                }
            }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_EQ(notTheLogosColour, 0) << c.name;
    }
    CDIB::SetBleedClock(nullptr);
}

// Where every pixel is drawn the effects are those of a picture without a mask: a mask drawing every
// pixel, and one that drawing ignores.
TEST(Effects, NeighbourEffectsOfAWhollyDrawnPictureAreThoseWithoutAMask)
{
    CDIB::SetBleedClock(&FixedClock);
    const std::array<BYTE, 3> green{0, 255, 0};
    for (const int kind : {2, 3, 5, 10}) {
        IMAGE_EFFECT effect = DefaultImageEffect();
        effect.effectKind = static_cast<WORD>(kind);
        effect.effectParam = 4;
        effect.effectBlock = 5;
        // Builds its pixels through Logo like the picture it is compared with, then frees the mask
        // block and resets the record. Without the reset the picture would still name freed memory
        // when the effect runs.
        const auto withoutMask = [&](BYTE (*alpha)(int, int)) {
            auto dib = Logo({}, green, alpha);
            platform::GlobalFree(dib->m_mask.handle);
            dib->m_mask = MASK_INFO{};
            dib->ApplySpecialEffect(effect);
            return dib;
        };
        // With 255 everywhere no pixel takes the hidden green, so this picture is photo-like
        // throughout.
        BYTE (*const everyPixel)(int, int) = [](int, int) -> BYTE { return 255; };
        auto opaque = Logo({}, green, everyPixel);
        opaque->ApplySpecialEffect(effect);
        // Here the hidden green is in the pixels, and with the mask ignored it takes part like any
        // other colour. Its partner must therefore be built with LogoAlpha as well, or the two
        // would start from different pictures.
        auto ignored = Logo({}, green);
        ignored->m_noMask = 1;
        ignored->ApplySpecialEffect(effect);
        EXPECT_TRUE(dibtest::SamePixels(opaque->m_hDib, withoutMask(everyPixel)->m_hDib)) << kind;
        EXPECT_TRUE(dibtest::SamePixels(ignored->m_hDib, withoutMask(LogoAlpha)->m_hDib)) << kind;
    }
    CDIB::SetBleedClock(nullptr);
}
