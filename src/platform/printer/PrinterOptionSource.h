#pragma once

#include <string>
#include <vector>

// The printers of the print system with what they offer, for the printer setup. Texts are UTF-8 as the
// print system gives them.
namespace platform {

// One value of a printer option with the name the print system shows for it.
struct PrinterChoice
{
    std::string value;
    std::string label;

    bool operator==(const PrinterChoice&) const = default;
};

struct PrinterDescription
{
    std::string name;
    std::string status;
    std::string type; // make and model
    std::string location;
    std::string comment;
    bool isDefault = false;
};

// The options a printer's jobs may carry: the paper sizes ("media"), sources ("media-source") and the
// settings of the printer's own sheet.
inline constexpr char kMediaOption[] = "media";
inline constexpr char kMediaSourceOption[] = "media-source";
inline constexpr char kMediaTypeOption[] = "media-type";
inline constexpr char kPrintQualityOption[] = "print-quality";
inline constexpr char kColorModeOption[] = "print-color-mode";
inline constexpr char kSidesOption[] = "sides";

class PrinterOptionSource
{
public:
    virtual ~PrinterOptionSource() = default;

    // Every printer of the print system; empty when there is none or the print system cannot be
    // reached.
    virtual std::vector<PrinterDescription> ListPrinters() = 0;
    // The values the printer supports for an option, in the print system's order; empty when it
    // offers none.
    virtual std::vector<PrinterChoice> GetChoices(const std::string& printer, const std::string& option) = 0;
    // The printer's default value of an option; empty when it has none.
    virtual std::string GetDefault(const std::string& printer, const std::string& option) = 0;
};

// The size in millimetres that a self-describing paper name carries ("iso_a4_210x297mm",
// "na_letter_8.5x11in"); false for a name without one.
bool ParseMediaSize(const std::string& name, double& widthMm, double& heightMm);

} // namespace platform
