/*
 * Moves a scanner's option values between the device, a map and one line of text. ReadSettings
 * fills the map that EncodeSettings flattens; DecodeSettings rebuilds it for ApplySettings.
 * SettleOutOfRange and ScanResolution work on the values the device holds at that moment, so call
 * them after ApplySettings if they are to see its result. Loops over options start at 1, as index
 * 0 holds the option count. Nothing is kept here between calls.
 */
#include "platform/scanner/DeviceOptions.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::scanner {

namespace {

// The name test matters as much as the flags: callers use d.name as a map key with no null check
// of their own.
bool IsUserValue(const SANE_Option_Descriptor& d)
{
    return d.type != SANE_TYPE_GROUP && d.type != SANE_TYPE_BUTTON && SANE_OPTION_IS_ACTIVE(d.cap) &&
           SANE_OPTION_IS_SETTABLE(d.cap) && d.name && *d.name;
}

bool IsOneNumber(const SANE_Option_Descriptor& d)
{
    // An option can hold an array of words. GetWord hands the device the address of a single word,
    // so a larger option must not get that far.
    return (d.type == SANE_TYPE_BOOL || d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED) &&
           d.size == static_cast<SANE_Int>(sizeof(SANE_Word));
}

std::optional<SANE_Word> GetWord(ScanDevice& device, int index)
{
    SANE_Word word = 0;
    if (device.GetValue(index, &word) != SANE_STATUS_GOOD)
        return std::nullopt;
    return word;
}

std::optional<SANE_Word> ParseWord(std::string_view text)
{
    SANE_Word word = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), word);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return word;
}

// Compares raw words, so a fixed-point value is held against fixed-point bounds. A range's step is
// not looked at, and an option without a range or word list accepts any word.
bool InConstraint(const SANE_Option_Descriptor& d, SANE_Word word)
{
    if (d.constraint_type == SANE_CONSTRAINT_RANGE && d.constraint.range)
        return word >= d.constraint.range->min && word <= d.constraint.range->max;
    if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list) {
        // Element 0 of a SANE word list is the number of values after it: {3, 100, 200, 300}
        // allows 100, 200 and 300.
        for (SANE_Int i = 1; i <= d.constraint.word_list[0]; ++i)
            if (d.constraint.word_list[i] == word)
                return true;
        return false;
    }
    return true;
}

// The word a value outside the constraint is replaced by.
SANE_Word Settled(const SANE_Option_Descriptor& d, SANE_Word word)
{
    // With a fixed-point range of 50 to 600 (raw 3276800 to 39321600), a raw word of 300 is too
    // small, but SANE_FIX(300) = 19660800 fits and is taken. The 32767 limit keeps the
    // multiplication by 65536 within 32 bits.
    if (d.type == SANE_TYPE_FIXED && std::abs(word) <= 32767 && InConstraint(d, SANE_FIX(word)))
        return SANE_FIX(word);
    // The constraint pointers are used unchecked from here on; SettleOutOfRange has already ruled
    // out null and other constraint types.
    if (d.constraint_type == SANE_CONSTRAINT_RANGE)
        return std::clamp(word, d.constraint.range->min, d.constraint.range->max);
    // Takes the first listed value, not the nearest one. An empty list leaves the word as it is.
    return d.constraint.word_list[0] > 0 ? d.constraint.word_list[1] : word;
}

// The index is meaningful to the caller only when a descriptor is returned; after a failed search
// it is just where the loop stopped.
const SANE_Option_Descriptor* FindOption(ScanDevice& device, const char* name, int& index)
{
    const int count = device.OptionCount();
    for (index = 1; index < count; ++index) {
        const SANE_Option_Descriptor* d = device.Option(index);
        if (d && d->name && std::strcmp(d->name, name) == 0)
            return d;
    }
    return nullptr;
}

// Gives 0 for every reason the option cannot serve as a resolution, which lets ScanResolution fall
// back with a plain comparison.
double Dpi(ScanDevice& device, const char* name)
{
    int index = 0;
    const SANE_Option_Descriptor* d = FindOption(device, name, index);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || d->unit != SANE_UNIT_DPI || !IsOneNumber(*d) ||
        d->type == SANE_TYPE_BOOL)
        return 0;
    const std::optional<SANE_Word> word = GetWord(device, index);
    if (!word)
        return 0;
    // A fixed-point word carries 16 fraction bits: 19660800 / 65536 = 300 dpi.
    const double dpi = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(*word) : *word;
    return dpi > 0 ? dpi : 0;
}

bool IsPlain(char c)
{
    // The last three characters are the line's own syntax. Bytes from 0x80 up fail whether char is
    // signed (they are negative) or unsigned (they exceed 0x7E).
    return c > ' ' && c < 0x7F && c != '%' && c != ';' && c != '=';
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Both hex digits must be there: "%4" at the end of the text is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // The end check catches a half-valid pair such as "%4G", where from_chars succeeds after
        // one digit.
        if (error != std::errc() || end != text.data() + i + 3)
            return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

} // namespace

std::optional<std::string> OptionText(ScanDevice& device, int index, const SANE_Option_Descriptor& d)
{
    // One zeroed byte more than the option's size, so the text ends even if the device fills the
    // whole buffer without a terminator.
    std::vector<char> text(static_cast<std::size_t>(std::max<SANE_Int>(d.size, 1)) + 1, 0);
    if (device.GetValue(index, text.data()) != SANE_STATUS_GOOD)
        return std::nullopt;
    return std::string(text.data());
}

OptionSettings ReadSettings(ScanDevice& device)
{
    OptionSettings settings;
    const int count = device.OptionCount();
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = device.Option(i);
        if (!d || !IsUserValue(*d))
            continue;
        if (d->type == SANE_TYPE_STRING) {
            if (const std::optional<std::string> text = OptionText(device, i, *d))
                settings[d->name] = *text;
        } else if (IsOneNumber(*d)) {
            if (const std::optional<SANE_Word> word = GetWord(device, i))
                settings[d->name] = std::to_string(*word);
        }
    }
    return settings;
}

void ApplySettings(ScanDevice& device, const OptionSettings& settings)
{
    // The count is read anew each time: an option set may change which options there are.
    for (int i = 1; i < device.OptionCount(); ++i) {
        const SANE_Option_Descriptor* d = device.Option(i);
        if (!d || !IsUserValue(*d))
            continue;
        const auto saved = settings.find(d->name);
        if (saved == settings.end())
            continue;
        if (d->type == SANE_TYPE_STRING) {
            const std::size_t room = static_cast<std::size_t>(std::max<SANE_Int>(d->size, 0));
            // The size includes the terminating zero, so an option of size 8 takes at most 7
            // characters. A value already in place is not set again, since a set may change other
            // options.
            if (saved->second.size() >= room || OptionText(device, i, *d) == saved->second)
                continue;
            std::vector<char> text(static_cast<std::size_t>(d->size), 0);
            std::memcpy(text.data(), saved->second.data(), saved->second.size());
            device.SetValue(i, text.data(), nullptr);
        } else if (IsOneNumber(*d)) {
            std::optional<SANE_Word> word = ParseWord(saved->second);
            // An unreadable current value compares unequal to the parsed word, so the saved one is
            // still tried.
            if (word && GetWord(device, i) != word)
                device.SetValue(i, &*word, nullptr);
        }
    }
}

std::string EncodeSettings(const OptionSettings& settings)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const auto& [name, value] : settings) {
        text += name;
        text += '=';
        for (const char c : value) {
            if (IsPlain(c)) {
                text += c;
                continue;
            }
            // Unsigned first, or a negative char would give a negative index into kHex. A space
            // (0x20) becomes "%20".
            const auto byte = static_cast<unsigned char>(c);
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
        text += ';';
    }
    return text;
}

OptionSettings DecodeSettings(std::string_view text)
{
    OptionSettings settings;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::size_t equals = text.find('=');
        // An entry needs a name, an equals sign and a closing semicolon, as in "depth=8;". One
        // malformed entry discards the whole text rather than restoring half of it.
        if (end == std::string_view::npos || equals == std::string_view::npos || equals == 0 || equals > end)
            return {};
        const std::optional<std::string> value = Unescape(text.substr(equals + 1, end - equals - 1));
        if (!value)
            return {};
        settings[std::string(text.substr(0, equals))] = *value;
        text.remove_prefix(end + 1);
    }
    return settings;
}

void SettleOutOfRange(ScanDevice& device)
{
    for (int i = 1; i < device.OptionCount(); ++i) {
        const SANE_Option_Descriptor* d = device.Option(i);
        if (!d || !IsUserValue(*d) || !IsOneNumber(*d) || d->type == SANE_TYPE_BOOL)
            continue;
        if (d->constraint_type != SANE_CONSTRAINT_RANGE && d->constraint_type != SANE_CONSTRAINT_WORD_LIST)
            continue;
        // The constraint is a union, so this null test covers the word list pointer as well.
        if (!d->constraint.range)
            continue;
        const std::optional<SANE_Word> word = GetWord(device, i);
        if (!word || InConstraint(*d, *word))
            continue;
        SANE_Word settled = Settled(*d, *word);
        device.SetValue(i, &settled, nullptr);
    }
}

Resolution ScanResolution(ScanDevice& device)
{
    const double both = Dpi(device, SANE_NAME_SCAN_RESOLUTION);
    const double x = Dpi(device, SANE_NAME_SCAN_X_RESOLUTION);
    const double y = Dpi(device, SANE_NAME_SCAN_Y_RESOLUTION);
    Resolution r;
    r.x = x > 0 ? x : both;
    // Falls back to the horizontal value: x = 600, y = 0 and both = 300 give 600 by 600, not 600
    // by 300.
    r.y = y > 0 ? y : r.x;
    return r;
}

} // namespace platform::scanner
