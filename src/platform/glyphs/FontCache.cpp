/*
 * Turns a logical font into a RealisedFont for the device and keeps it for the next request.
 * RealiseFont looks the request up by its bytes; on a miss Realise has MatchFace pick a face
 * through fontconfig and OpenFace open or share it, then works out size, width and synthetic
 * styles from its metrics. The maps sit in one Caches object whose mutex RealiseFont and
 * ClearGlyphCaches take; the helpers take no lock and count on the caller holding it.
 */
#include "platform/glyphs/FontCache.h"

#include "platform/fonts/FaceResolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <tuple>

namespace platform::glyphs {
namespace {

// Device ems are kept where glyph points fit the 16.16 records.
constexpr double kMaxEm = 8000.0;
// The height of a font asked with height 0.
constexpr double kDefaultEm = 16.0;
constexpr std::size_t kMaxFonts = 256;

struct MatchedFace
{
    std::shared_ptr<FontFace> face;
    bool bold = false;   // the face itself is bold
    bool italic = false; // the face itself is italic or oblique
};

struct Caches
{
    std::mutex mutex;
    std::map<std::tuple<std::string, bool, bool>, MatchedFace> matches;
    // Weak, so this map only finds a face still in use; matches and the realised fonts own it.
    // Families that resolve to the same file and index share one FontFace.
    std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>> faces;
    std::map<std::string, std::shared_ptr<RealisedFont>> fonts;
};

Caches& TheCaches()
{
    static Caches caches;
    return caches;
}

std::shared_ptr<FontFace> OpenFace(Caches& caches, const std::string& file, int index)
{
    auto& slot = caches.faces[{file, index}];
    if (auto face = slot.lock())
        return face;
    auto face = FontFace::Open(file, index);
    slot = face;
    return face;
}

MatchedFace MatchFace(Caches& caches, const std::string& family, bool bold, bool italic)
{
    const auto key = std::make_tuple(family, bold, italic);
    if (auto it = caches.matches.find(key); it != caches.matches.end())
        return it->second;
    MatchedFace result;
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &status);
    FcPatternDestroy(pattern);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The string belongs to match, so the face is opened before match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            result.face = OpenFace(caches, reinterpret_cast<const char*>(file), index);
        // Asked by the face itself: fontconfig's synthesis rules report the weight and slant asked.
        if (result.face) {
            result.bold = result.face->Metrics().weight >= 600;
            result.italic = result.face->Metrics().italic;
        }
        FcPatternDestroy(match);
    }
    // A result without a face is stored too, so a family that failed is not asked of fontconfig
    // again.
    caches.matches[key] = result;
    return result;
}

std::string KeyOf(const LOGFONT& lf, bool pixels, double scaleX, double scaleY)
{
    std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    key.append(reinterpret_cast<const char*>(&scaleX), sizeof scaleX);
    key.append(reinterpret_cast<const char*>(&scaleY), sizeof scaleY);
    key.push_back(pixels ? 1 : 0);
    return key;
}

Realisation Realise(Caches& caches, const LOGFONT& lf, bool pixels, double scaleX, double scaleY)
{
    Realisation how;
    how.logFont = lf;
    // The length is bounded because a name may fill all of lfFaceName without a terminator.
    const std::string_view face(lf.lfFaceName, ::strnlen(lf.lfFaceName, LF_FACESIZE));
    how.vertical = face.starts_with('@');
    const bool bold = lf.lfWeight >= 600;
    const bool italic = lf.lfItalic != 0;
    MatchedFace matched = MatchFace(caches, ResolveFaceName(face).toStdString(), bold, italic);
    if (!matched.face)
        matched = MatchFace(caches, "IPAGothic", bold, italic);
    how.face = matched.face;
    if (!how.face)
        return how;
    const FaceMetrics& fm = how.face->Metrics();
    // In pixels the height is the em, its sign ignored. Otherwise a negative height is the em and
    // a positive one the whole cell, ascent plus descent: height 20 at scaleY 1 with 2048 units
    // per em, ascent 1950 and descent 610 gives 20 * 2048 / 2560 = 16.
    if (pixels)
        how.em = std::abs(double(lf.lfHeight));
    else if (lf.lfHeight < 0)
        how.em = -double(lf.lfHeight) * scaleY;
    else if (lf.lfHeight > 0)
        how.em = double(lf.lfHeight) * scaleY * fm.unitsPerEm / (fm.ascent + fm.descent);
    else
        how.em = kDefaultEm;
    how.em = std::min(how.em, kMaxEm);
    // In font units: a synthetic bold at 2048 units per em adds 85.33. A face that is bold itself
    // gets none.
    how.emboldening = bold && !matched.bold ? fm.unitsPerEm / 24.0 : 0.0;
    how.slanted = italic && !matched.italic;
    if (lf.lfWidth != 0) {
        const double average =
            std::max(1.0, std::round((fm.averageWidth + how.emboldening) * how.em / fm.unitsPerEm));
        const double wanted = std::abs(double(lf.lfWidth)) * (pixels ? 1.0 : scaleX);
        // A wanted width of 12 against an average of 8 stretches by 1.5. The cap holds em times
        // widthScale to kMaxEm, so an em of 2000 stretches at most 4 times.
        how.widthScale = std::min(wanted / average, kMaxEm / std::max(how.em, 1.0));
    }
    // Tenths of a degree to radians: 900 becomes pi / 2.
    how.escapement = lf.lfEscapement / 10.0 * std::numbers::pi / 180.0;
    return how;
}

} // namespace

std::shared_ptr<RealisedFont> RealiseFont(const LOGFONT& logFont, bool heightInPixels, double scaleX,
                                          double scaleY)
{
    Caches& caches = TheCaches();
    std::lock_guard lock(caches.mutex);
    const std::string key = KeyOf(logFont, heightInPixels, scaleX, scaleY);
    if (auto it = caches.fonts.find(key); it != caches.fonts.end())
        return it->second;
    const Realisation how = Realise(caches, logFont, heightInPixels, scaleX, scaleY);
    if (!how.face)
        return nullptr;
    // Dropped whole at the limit; fonts that callers still hold live on through their own
    // pointers.
    if (caches.fonts.size() >= kMaxFonts)
        caches.fonts.clear();
    auto font = std::make_shared<RealisedFont>(how);
    caches.fonts.emplace(key, font);
    return font;
}

void ClearGlyphCaches()
{
    Caches& caches = TheCaches();
    std::lock_guard lock(caches.mutex);
    caches.fonts.clear();
}

} // namespace platform::glyphs
