/*
 * Times the outlines of 1000 kanji fetched through a device context and CLayFont, from empty glyph
 * caches and from filled ones, and sets the cold time against FreeType loading and decomposing
 * directly. One code list feeds both sides, converted to Unicode for FreeType, so they handle the
 * same characters at the same em size. The glyph caches outlive a single benchmark, so those that
 * fetch through them clear and fill them as needed, with an untimed first fetch before the loop.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/glyphs/FontCache.h"
#include "platform/glyphs/FontFace.h"
#include "platform/memory/GlobalMemory.h"
#include "text/LayFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

// 1,000 distinct kanji fetched as native outlines and turned into integer paths, against FreeType
// loading and decomposing the same glyphs itself.
namespace {

constexpr int kKanji = 1000;
constexpr int kEm = 100;

// The first 1,000 codes of the level-1 kanji (from 0x889F, trail bytes 0x40..0xFC without 0x7F).
std::vector<UINT> KanjiCodes()
{
    std::vector<UINT> codes;
    for (UINT lead = 0x88; codes.size() < kKanji; ++lead) {
        // Lead 0x88 starts at 0x9F and gives 94 codes; a full later lead gives 188, its 189 trail
        // bytes less 0x7F. That makes 94 + 4 * 188 = 846 through lead 0x8C, and the remaining 154
        // end at 0x8DDA. The size test in both loops stops the list at exactly kKanji.
        for (UINT trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC && codes.size() < kKanji; ++trail) {
            if (trail != 0x7F)
                codes.push_back(lead * 256 + trail);
        }
    }
    return codes;
}

// Their Unicode characters, for FreeType's side.
std::vector<char32_t> KanjiCharacters()
{
    std::vector<char32_t> out;
    for (UINT code : KanjiCodes())
        out.push_back(platform::glyphs::UnicodeOfCode(code));
    return out;
}

platform::DeviceContext MinchoContext()
{
    platform::DeviceContext dc;
    dc.CreateDC("DISPLAY");
    platform::Font font;
    // A negative height asks for the em height without internal leading, which matches
    // FT_Set_Pixel_Sizes with kEm on the FreeType side.
    font.CreateFont(-kEm, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH, "IPAMincho");
    dc.SelectObject(font);
    return dc;
}

void FetchAll(platform::DeviceContext& dc, const std::vector<UINT>& codes)
{
    const MAT2 identity = IdentityMat2();
    std::vector<unsigned char> native(1 << 16);
    for (UINT code : codes) {
        GLYPHMETRICS gm;
        benchmark::DoNotOptimize(
            dc.GetGlyphOutline(code, GGO_NATIVE, &gm, DWORD(native.size()), native.data(), &identity));
        const GLYPH_REQUEST request{&dc, code, 0, 0, 0.0, 0.0};
        // CharToPath hands back a global memory block that the caller has to free, here before the
        // next glyph is fetched.
        platform::GlobalFree(CLayFont::CharToPath(&request));
    }
}

std::string MinchoFile(int* index)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAMincho"));
    // Both substitutions have to run before FcFontMatch, which expects a completed pattern; the
    // null configuration stands for the current one.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    std::string path;
    // The string remains the property of match, so it is copied into path before match is
    // destroyed. If nothing is found, path stays empty, which FreeTypeSide tests for.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternGetInteger(match, FC_INDEX, 0, index);
    if (match)
        FcPatternDestroy(match);
    return path;
}

// The four callbacks count outline segments through user. Returning 0 tells FT_Outline_Decompose
// to go on; any other value would stop it.
int Move(const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}
int Line(const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}
int Conic(const FT_Vector*, const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}
int Cubic(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}

// FreeType on its own: the face opened at the same size, and one pass over the characters.
struct FreeTypeSide
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<char32_t> characters = KanjiCharacters();

    // Failure is reported by face staying null. The benchmarks test for that before calling
    // Pass(), which uses face unchecked.
    FreeTypeSide()
    {
        int index = 0;
        const std::string file = MinchoFile(&index);
        if (file.empty() || FT_Init_FreeType(&library) != 0)
            return;
        if (FT_New_Face(library, file.c_str(), index, &face) != 0)
            face = nullptr;
        else
            FT_Set_Pixel_Sizes(face, 0, kEm);
    }
    ~FreeTypeSide()
    {
        // The face goes first: FT_Done_FreeType also discards the faces of its library, so the
        // reverse order would release this one twice.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    FreeTypeSide(const FreeTypeSide&) = delete;
    FreeTypeSide& operator=(const FreeTypeSide&) = delete;

    long Pass() const
    {
        const FT_Outline_Funcs funcs{Move, Line, Conic, Cubic, 0, 0};
        long pieces = 0;
        for (char32_t c : characters) {
            // A glyph that fails to load is passed over and adds nothing to the count.
            if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
                FT_Outline_Decompose(&face->glyph->outline, &funcs, &pieces);
        }
        return pieces;
    }
};

} // namespace

static void BM_FreeTypeLoadAndDecompose(benchmark::State& state)
{
    FreeTypeSide freeType;
    if (!freeType.face) {
        state.SkipWithError("IPAMincho cannot be opened");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(freeType.Pass());
}
BENCHMARK(BM_FreeTypeLoadAndDecompose)->Unit(benchmark::kMillisecond);

// The FreeType side of a cold fetch alone: unscaled outlines copied out of the face.
static void BM_FontFaceLoadOutline(benchmark::State& state)
{
    int index = 0;
    const auto face = platform::glyphs::FontFace::Open(MinchoFile(&index), index);
    if (!face) {
        state.SkipWithError("IPAMincho cannot be opened");
        return;
    }
    const std::vector<char32_t> characters = KanjiCharacters();
    platform::glyphs::UnitOutline outline;
    long points = 0;
    for (auto _ : state) {
        for (char32_t c : characters) {
            face->LoadOutline(face->GlyphIndex(c), 0, outline);
            points += long(outline.points.size());
        }
    }
    // The points add up over all passes, so they are divided by passes and by glyphs: 300000
    // points in 5 passes give 60.
    state.counters["points_per_glyph"] = double(points) / double(state.iterations()) / kKanji;
}
BENCHMARK(BM_FontFaceLoadOutline)->Unit(benchmark::kMillisecond);

// Every iteration starts from empty glyph caches (the face stays open).
static void BM_GlyphPathsCold(benchmark::State& state)
{
    platform::DeviceContext dc = MinchoContext();
    const std::vector<UINT> codes = KanjiCodes();
    // Untimed, so that opening the font does not fall into the first measured pass.
    FetchAll(dc, codes);
    for (auto _ : state) {
        state.PauseTiming();
        platform::glyphs::ClearGlyphCaches();
        state.ResumeTiming();
        FetchAll(dc, codes);
    }
}
BENCHMARK(BM_GlyphPathsCold)->Unit(benchmark::kMillisecond);

// Both sides in one run, alternating, so that the machine's load falls on both alike: the cold
// fetch's time over FreeType's own load and decomposition, against the target of 2.
static void BM_ColdFetchOverFreeType(benchmark::State& state)
{
    FreeTypeSide freeType;
    if (!freeType.face) {
        state.SkipWithError("IPAMincho cannot be opened");
        return;
    }
    platform::DeviceContext dc = MinchoContext();
    const std::vector<UINT> codes = KanjiCodes();
    FetchAll(dc, codes);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        // The library's own timer runs just around FetchAll, while the steady clock times both
        // sides: start to middle is FreeType's pass, and middle to the reading after FetchAll is
        // the cold fetch.
        state.PauseTiming();
        platform::glyphs::ClearGlyphCaches();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(freeType.Pass());
        const auto middle = Clock::now();
        state.ResumeTiming();
        FetchAll(dc, codes);
        state.PauseTiming();
        ours += Clock::now() - middle;
        theirs += middle - start;
        state.ResumeTiming();
    }
    // 30 ms against 20 ms gives 1.5, and a zero divisor gives 0. The target is printed beside the
    // ratio; exceeding it does not fail the run.
    state.counters["ratio"] = theirs.count() > 0 ? double(ours.count()) / double(theirs.count()) : 0.0;
    state.counters["target"] = 2.0;
}
BENCHMARK(BM_ColdFetchOverFreeType)->Unit(benchmark::kMillisecond);

// From the caches: FreeType is not called at all.
static void BM_GlyphPathsWarm(benchmark::State& state)
{
    platform::DeviceContext dc = MinchoContext();
    const std::vector<UINT> codes = KanjiCodes();
    platform::glyphs::ClearGlyphCaches();
    FetchAll(dc, codes);
    // Read after the caches have been filled, so the counter covers the timed passes alone.
    const long before = platform::glyphs::FreeTypeCallCount();
    for (auto _ : state)
        FetchAll(dc, codes);
    state.counters["freetype_calls"] = double(platform::glyphs::FreeTypeCallCount() - before);
}
BENCHMARK(BM_GlyphPathsWarm)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
