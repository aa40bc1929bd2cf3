#pragma once

#include "platform/scanner/ScanDevice.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::scanner {

// A device's settings by option name: a string option's text, a number's word in decimal (a
// fixed-point word as its raw value, so that it comes back exactly).
using OptionSettings = std::map<std::string, std::string>;

// The text of string option index (descriptor d); nothing when the device does not give it.
std::optional<std::string> OptionText(ScanDevice& device, int index, const SANE_Option_Descriptor& d);

// The values of the active options a user can set that hold one value or a string; buttons and
// lists of numbers are left out.
OptionSettings ReadSettings(ScanDevice& device);
// Sets the values back in the device's option order, so that a mode goes before what it enables; an
// option the device no longer has, or whose value it refuses, keeps its own.
void ApplySettings(ScanDevice& device, const OptionSettings& settings);
// One line of text and back; text that is not such a line gives no settings.
std::string EncodeSettings(const OptionSettings& settings);
OptionSettings DecodeSettings(std::string_view text);

// Brings a number that lies outside its option's own constraint inside it, so that what a dialog shows
// is what the device scans with. A fixed-point option that holds a whole number as a plain word (a
// device that forgot to convert its default) gets that number.
void SettleOutOfRange(ScanDevice& device);

struct Resolution
{
    double x = 0; // dots per inch; 0 when the device does not tell
    double y = 0;
};
// The resolution the next scan is made with: the separate horizontal and vertical ones where the
// device has them active, else its one resolution.
Resolution ScanResolution(ScanDevice& device);

} // namespace platform::scanner
