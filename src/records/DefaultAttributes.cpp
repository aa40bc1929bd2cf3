/*
 * Passes the default figure and text attributes between their records and the profile through two
 * walkers, WalkFigure and WalkText, templates over a visitor. ProfileReader, ProfileWriter and
 * NameCollector offer the same Value, Word and FaceName calls, so the visitor alone decides
 * whether a field is overwritten, stored or just named. Before a read the record is filled with
 * built-in values, because the reader uses each field's current content as the fallback for a
 * missing name. Writing and name listing walk a local record, since the walkers take it by
 * non-const reference.
 */
#include "records/DefaultAttributes.h"

#include "platform/cp932/Cp932.h"
#include "platform/profile/Profile.h"

#include <cstring>
#include <string_view>

namespace {

// "ＭＳ 明朝" in CP932.
constexpr std::string_view kBuiltInFaceName = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kOutlineGrey = 0x7A7A7A;

// The index is appended in decimal without padding: "FigGradColorPos" and 3 give
// "FigGradColorPos3".
std::string Indexed(std::string_view prefix, int index)
{
    return std::string(prefix) + std::to_string(index);
}

// The value names of one fill block of the character style.
struct TextFillNames
{
    // The first four are complete value names, whereas grad is a stem that WalkTextFill extends to
    // names such as "TextGradShape".
    const char* kind;
    const char* hatch;
    const char* color;
    const char* backColor;
    std::string_view grad; // prefix of the gradient names
};

constexpr TextFillNames kFaceFillNames{"TextDecoFill", "TextHatch", "TextFaceColor", "TextBackColor",
                                       "TextGrad"};
// The shadow names cannot be derived from the face names ("ShadowGrad" beside "TextShadFill"), so
// both sets are spelled out.
constexpr TextFillNames kShadowFillNames{"TextShadFill", "TextShadHatch", "TextShadFColor", "TextShadBColor",
                                         "ShadowGrad"};

// The walkers below name every stored field in stored order; reading, writing and the name lists all
// go through them, so the three cannot drift apart. Io::Value is overloaded on the field's type, which
// decides how the value is widened; Io::Word stores a signed field as an unsigned 16-bit value.

template <class Io> void WalkFigure(Io& io, FIGURE_DEFAULTS& d)
{
    // The strings are the stored keys: after a rename, profiles holding the old name would yield
    // the built-in value.
    io.Value("FigPenStyle", d.line.kind);
    io.Value("FigPenWidth", d.line.width);
    io.Value("FigPenColor", d.line.color);

    io.Value("FigArrowShape", d.arrow.headKind);
    io.Value("FigArrowPos", d.arrow.ends);
    io.Value("FigArrowAngle", d.arrow.angle);
    io.Value("FigArrowAnglePos", d.arrow.angleMode);
    io.Value("FigArrowLength", d.arrow.lengthMode);
    io.Value("FigArrowLengthVal", d.arrow.length);

    FILL_STYLE& f = d.fill;
    io.Value("FigFillMode", f.kind);
    io.Value("FigFillHatch", f.hatchKind);
    io.Value("FigFillFaceColor", f.color);
    io.Value("FigFillBackColor", f.hatchColor);
    io.Value("FigGradShape", f.gradientKind);
    io.Value("FigGradDibSize", f.gradientResolution);
    io.Value("FigGradAngle", f.gradientAngle);
    io.Value("FigGradOffsetX", f.gradientCenter.x);
    io.Value("FigGradOffsetY", f.gradientCenter.y);
    for (int i = 0; i < 5; ++i)
        io.Value(Indexed("FigGradExParam", i), f.gradientExParam[i]);
    io.Value("FigGradColorNum", f.stopCount);
    // All eight stops are walked whatever stopCount holds, so the set of names does not depend on
    // the record.
    for (int i = 0; i < 8; ++i) {
        io.Value(Indexed("FigGradColorPos", i), f.stopPositions[i]);
        // The first colour has always been stored with a lower-case t; existing profiles use that name.
        io.Value(Indexed(i == 0 ? "FigGradColortbl" : "FigGradColorTbl", i), f.stopColors[i]);
    }
    io.Value("FigGradRepCnt", f.repeatCount);

    io.Value("FigRoundnessX", d.shape.roundness.x);
    io.Value("FigRoundnessY", d.shape.roundness.y);
    io.Value("FigIsStar", d.shape.starFlag);
    io.Value("FigPolyNum", d.shape.vertexCount);
    io.Value("FigPolyRatio", d.shape.starRatio);
}

// WalkText runs this once for the face and once for the shadow. Unlike in the figure gradient, all
// eight positions come before the eight colours instead of alternating with them.
template <class Io> void WalkTextFill(Io& io, const TextFillNames& names, TEXT_FILL& f)
{
    io.Value(names.kind, f.kind);
    io.Value(names.hatch, f.hatchKind);
    io.Value(names.color, f.color);
    io.Value(names.backColor, f.backColor);
    // A string_view cannot be joined to a literal with +, hence the string.
    const std::string grad(names.grad);
    io.Value(grad + "Shape", f.gradShape);
    io.Value(grad + "Angle", f.gradAngle);
    io.Value(grad + "OffsetX", f.gradOffsetX);
    io.Value(grad + "OffsetY", f.gradOffsetY);
    for (int i = 0; i < 5; ++i)
        io.Value(Indexed(grad + "ExParam", i), f.gradExParam[i]);
    io.Value(grad + "ColorNum", f.gradColorNum);
    for (int i = 0; i < 8; ++i)
        io.Value(Indexed(grad + "ColorPos", i), f.gradColorPos[i]);
    for (int i = 0; i < 8; ++i)
        io.Value(Indexed(grad + "ColorTbl", i), f.gradColorTbl[i]);
    io.Value(grad + "RepeatCnt", f.gradRepeatCount);
}

// The order is that of the profile, not of the record, where the style lies at offset 0 and the
// frame at 704.
template <class Io> void WalkText(Io& io, TEXT_DEFAULTS& d)
{
    TEXT_FRAME& frame = d.frame;
    io.Value("TextDirection", frame.direction);
    io.Value("TextAlign", frame.alignment);
    io.Value("TextColumSpacing", frame.charSpacing);
    io.Value("TextLineSpacing", frame.lineSpacing);
    // Key spellings such as "Ajust" and "TextColumSpacing" belong to the stored format and must
    // stay as they are.
    io.Value("Ajust", frame.autoSize);
    io.Value("Zenkaku", frame.toFullWidth);
    io.Value("ExptMinus", frame.keepMinus);
    io.Value("KanjiNum", frame.kanjiNumerals);

    TEXT_STYLE& s = d.style;
    io.FaceName("TextFontName", s.faceName);
    io.Value("TextFontSize", s.size);
    io.Value("TextDeco", s.decoration);
    io.Value("TextFontShape", s.glyphShape);
    io.Value("TextTyoutaiRitsu", s.condensedRatio);
    io.Value("TextHeitaiRitsu", s.flattenedRatio);
    WalkTextFill(io, kFaceFillNames, s.faceFill);
    io.Value("TextShadow", s.shadowOn);
    io.Value("TextShadHorzOffset", s.shadowOffsetX);
    io.Value("TextShadVertOffset", s.shadowOffsetY);
    WalkTextFill(io, kShadowFillNames, s.shadowFill);
    io.Value("TextOutline", s.outline);
    io.Value("TextWidthType", s.outlineWidthType);
    io.Value("TextWidth", s.outlineWidth);
    io.Value("TextOtlColor", s.outlineColor);
    io.Value("TextOutlineEx", s.ringFlags);
    io.Value("TextOutlineExLineNum", s.ringCount);
    io.Value("TextOutlineExJoinType", s.ringJoin);
    io.Value("TextOutlineExReserve", s.ringReserved);
    // Widths go through Word and colours through Value, so a negative width is stored as a
    // positive number.
    for (int i = 0; i < kTextOutlineRingCount; ++i)
        io.Word(Indexed("TextOutlineExWidth", i), s.rings[i].width);
    for (int i = 0; i < kTextOutlineRingCount; ++i)
        io.Value(Indexed("TextOutlineExColor", i), s.rings[i].color);
}

// Overwrites each visited field with its profile value. The record must hold usable values before
// the walk, and the profile must outlive the reader, which keeps only a reference.
class ProfileReader
{
public:
    explicit ProfileReader(const platform::Profile& profile) : m_profile(profile) {}

    // Fields bind by non-const reference, so an overload fits only its exact type and no field is
    // narrowed unnoticed.
    void Value(const std::string& name, std::int32_t& field) { field = Int(name, field); }
    void Value(const std::string& name, std::uint32_t& field)
    {
        // The trip through int keeps the bits: 0xFFFFFFFF is passed as -1 and comes back
        // unchanged.
        field = static_cast<std::uint32_t>(Int(name, static_cast<int>(field)));
    }
    // 16-bit fields keep the low 16 bits of whatever integer is stored.
    void Value(const std::string& name, std::int16_t& field)
    {
        // A stored 65535 becomes -1, and 70000 becomes 4464.
        field = static_cast<std::int16_t>(Int(name, field));
    }
    void Value(const std::string& name, std::uint16_t& field)
    {
        field = static_cast<std::uint16_t>(Int(name, field));
    }
    void Value(const std::string& name, double& field)
    {
        field = m_profile.GetProfileDouble(kDefaultAttributesSection, name, field);
    }
    // No special case is needed here, as narrowing already turns the 65535 written for -1 back
    // into -1.
    void Word(const std::string& name, std::int16_t& field) { Value(name, field); }

    void FaceName(const std::string& name, char (&field)[kTextFaceNameSize])
    {
        // The current name is the fallback; strnlen keeps the read inside the array even if no
        // terminator is present.
        const std::string stored = m_profile.GetProfileString(kDefaultAttributesSection, name,
                                                              {field, ::strnlen(field, sizeof field)});
        // Room for the terminator, and never half of a double-byte character.
        std::size_t end = 0;
        while (end < stored.size()) {
            const std::size_t next = platform::NextChar(stored, end);
            // With a field of 32 bytes, a two-byte character starting at 30 would give next = 32,
            // so the name would end at 30.
            if (next >= sizeof field)
                break;
            end = next;
        }
        // Clearing supplies the terminator, since memcpy brings only end bytes, and removes the
        // tail of a longer former name. The fallback is not lost, as stored is a separate string.
        std::memset(field, 0, sizeof field);
        std::memcpy(field, stored.data(), end);
    }

private:
    int Int(const std::string& name, int missing) const
    {
        return m_profile.GetProfileInt(kDefaultAttributesSection, name, missing);
    }

    const platform::Profile& m_profile;
};

class ProfileWriter
{
public:
    explicit ProfileWriter(platform::Profile& profile) : m_profile(profile) {}

    // Integers of every width go out as int: signed ones sign-extended, unsigned ones zero-extended
    // (a 32-bit colour keeps its bits).
    void Value(const std::string& name, std::int32_t field) { Int(name, field); }
    void Value(const std::string& name, std::uint32_t field) { Int(name, static_cast<int>(field)); }
    void Value(const std::string& name, std::int16_t field) { Int(name, field); }
    void Value(const std::string& name, std::uint16_t field) { Int(name, field); }
    void Value(const std::string& name, double field)
    {
        m_profile.WriteProfileDouble(kDefaultAttributesSection, name, field);
    }
    // The cast comes before the widening to int, so -1 is stored as 65535; Value would store -1.
    void Word(const std::string& name, std::int16_t field) { Int(name, static_cast<std::uint16_t>(field)); }

    void FaceName(const std::string& name, const char (&field)[kTextFaceNameSize])
    {
        m_profile.WriteProfileString(kDefaultAttributesSection, name,
                                     {field, ::strnlen(field, sizeof field)});
    }

private:
    void Int(const std::string& name, int value)
    {
        m_profile.WriteProfileInt(kDefaultAttributesSection, name, value);
    }

    platform::Profile& m_profile;
};

// Records the names in walking order and ignores the fields, with one entry per array element.
class NameCollector
{
public:
    template <typename Field> void Value(const std::string& name, Field&) { names.push_back(name); }
    void Word(const std::string& name, std::int16_t&) { names.push_back(name); }
    void FaceName(const std::string& name, char (&)[kTextFaceNameSize]) { names.push_back(name); }

    std::vector<std::string> names;
};

// The values a figure record gets when its value names are missing.
void SetFigureKeyDefaults(FIGURE_DEFAULTS& d)
{
    // Fields are assigned one by one rather than by resetting the record, because the caller's
    // values in fields without a name have to survive.
    d.line.kind = 1;
    d.line.width = 0.0;
    d.line.color = 0;

    d.arrow.headKind = 0;
    d.arrow.ends = 0;
    d.arrow.angle = 30;
    d.arrow.angleMode = 1;
    d.arrow.lengthMode = 1;
    d.arrow.length = 20.0;

    FILL_STYLE& f = d.fill;
    f.kind = 1;
    f.hatchKind = 0;
    f.color = kWhite;
    f.hatchColor = 0;
    f.gradientKind = 0;
    f.gradientResolution = 256;
    f.gradientAngle = 0.0;
    f.gradientCenter = {};
    for (WORD& param : f.gradientExParam)
        param = 0;
    f.stopCount = 2;
    // Stops 0 and 1 run from white at 0 to black at 100. The other six are zeroed too, since the
    // caller's record may hold old values there.
    for (int i = 0; i < 8; ++i) {
        f.stopPositions[i] = i == 1 ? 100 : 0;
        f.stopColors[i] = i == 0 ? kWhite : 0;
    }
    f.repeatCount = 1;

    d.shape.roundness = {};
    d.shape.starFlag = 0;
    d.shape.vertexCount = 5;
    d.shape.starRatio = 38.0;
}

// Colour fill in black on white, a white-to-black gradient of two stops when switched to one.
TEXT_FILL BuiltInTextFill()
{
    TEXT_FILL f;
    f.kind = 1;
    f.backColor = kWhite;
    f.gradColorNum = 2;
    f.gradColorPos[1] = 100;
    f.gradColorTbl[0] = kWhite;
    f.gradRepeatCount = 1;
    return f;
}

} // namespace

TEXT_DEFAULTS BuiltInTextDefaults()
{
    TEXT_DEFAULTS d;

    TEXT_STYLE& s = d.style;
    // The view's length excludes a terminator, so the zero after these nine bytes must already be
    // in faceName.
    std::memcpy(s.faceName, kBuiltInFaceName.data(), kBuiltInFaceName.size());
    // In tenths of a point: 240 is 24 points.
    s.size = 240;
    s.condensedRatio = 75;
    s.flattenedRatio = 75;
    s.faceFill = BuiltInTextFill();
    s.shadowFill = BuiltInTextFill();
    s.outlineColor = kOutlineGrey;
    s.ringCount = 1;
    // Every ring gets the colour, not just the one counted by ringCount, because WalkText visits
    // them all.
    for (TEXT_OUTLINE_RING& ring : s.rings)
        ring.color = kOutlineGrey;

    d.layout.deformPattern = -1;
    d.layout.deformAmount = 100;

    d.frame.direction = 1;
    d.frame.autoSize = 1;
    return d;
}

void ReadFigureDefaults(const platform::Profile& profile, FIGURE_DEFAULTS& defaults)
{
    // Must precede the walk: if "FigArrowAngle" is missing, for example, the reader keeps the 30
    // set here.
    SetFigureKeyDefaults(defaults);
    ProfileReader reader(profile);
    WalkFigure(reader, defaults);
}

void WriteFigureDefaults(platform::Profile& profile, const FIGURE_DEFAULTS& defaults)
{
    // The shared walker needs a modifiable record, so the const one is copied; the writer itself
    // changes nothing.
    FIGURE_DEFAULTS copy = defaults;
    ProfileWriter writer(profile);
    WalkFigure(writer, copy);
}

void ReadTextDefaults(const platform::Profile& profile, TEXT_DEFAULTS& defaults)
{
    // Replaces the whole record, so unlike in ReadFigureDefaults none of the caller's earlier
    // content remains.
    defaults = BuiltInTextDefaults();
    ProfileReader reader(profile);
    WalkText(reader, defaults);
}

void WriteTextDefaults(platform::Profile& profile, const TEXT_DEFAULTS& defaults)
{
    TEXT_DEFAULTS copy = defaults;
    ProfileWriter writer(profile);
    WalkText(writer, copy);
}

// Walks a scratch record whose values do not matter and yields 46 names.
std::vector<std::string> FigureDefaultValueNames()
{
    FIGURE_DEFAULTS scratch;
    NameCollector collector;
    WalkFigure(collector, scratch);
    // A member of a local object is not moved implicitly on return; without std::move the list
    // would be copied.
    return std::move(collector.names);
}

// Yields 87 names plus two for each outline ring.
std::vector<std::string> TextDefaultValueNames()
{
    TEXT_DEFAULTS scratch;
    NameCollector collector;
    WalkText(collector, scratch);
    return std::move(collector.names);
}
