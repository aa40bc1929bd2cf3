#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the font list learns which font families are installed. The fontconfig source reads the
// system; tests feed their own families.
namespace platform {

// The longest face name a logical font holds (its 32-byte field less the terminator).
constexpr std::size_t kMaxFaceNameBytes = 31;

struct FamilyName
{
    std::string name; // UTF-8
    std::string lang; // as fontconfig gives it ("en", "ja", ...), empty when unknown
};

// One family as an installed face reports it. A family with several faces (regular, bold, ...) may be
// reported once per face, so the same names can come more than once.
struct FontFamily
{
    std::vector<FamilyName> names; // in the order the font gives them
    bool scalable = false;         // outline glyphs (not a bitmap strike)
    bool trueType = false;         // TrueType or OpenType, the formats the program draws
    bool japanese = false;         // covers the Japanese character repertoire
    bool fixedPitch = false;       // monospaced or dual-width (full- and half-width cells)
};

class FontSource
{
public:
    virtual ~FontSource() = default;
    virtual std::vector<FontFamily> Families() const = 0;
};

// True when the family is a vertical-writing variant (a name beginning with "@").
bool IsVerticalFamily(const FontFamily& family);

// The CP932 face name the family is listed under: the Japanese name when the font has one, else its
// English or unlabelled name, else any other; among names of one language the last (the per-style
// family name, which the font gives after the shared one). A name that CP932 cannot hold or that is
// longer than kMaxFaceNameBytes is passed over; nullopt when no name fits.
std::optional<std::string> FaceNameOf(const FontFamily& family);
// Every name of the family that can be a face name, CP932, in the font's order.
std::vector<std::string> FaceNamesOf(const FontFamily& family);

// True when one of the family's names equals the UTF-8 text exactly.
bool HasFamilyName(const FontFamily& family, std::string_view utf8);

} // namespace platform
