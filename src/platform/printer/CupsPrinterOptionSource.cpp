/*
 * Answers printer queries by asking CUPS afresh on each call, with nothing cached in between.
 * Listing walks the whole destination array, while the option queries open one named destination
 * with its capabilities and look the option up there. CUPS objects are held by small owners that
 * free them on every return path, and results are copied into strings before that happens.
 */
#include "platform/printer/CupsPrinterOptionSource.h"

#include <cups/cups.h>

#include <memory>

namespace platform {

namespace {

// Owns the array CUPS allocates. The count stays with the pointer because freeing needs both, and
// copying is barred since two owners would free the same array.
struct DestList
{
    DestList() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
    ~DestList() { cupsFreeDests(count, dests); }
    DestList(const DestList&) = delete;
    DestList& operator=(const DestList&) = delete;

    cups_dest_t* dests = nullptr;
    int count = 0;
};

struct DestFree
{
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree
{
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoFree>;

std::string OptionOf(const cups_dest_t& dest, const char* name)
{
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? std::string(value) : std::string();
}

// IPP reports the state as a number: 3 idle, 4 processing, 5 stopped. Anything else, including the
// empty text of a missing option, passes through unchanged.
std::string StatusText(const std::string& state)
{
    if (state == "3")
        return "待機中";
    if (state == "4")
        return "印刷中";
    if (state == "5")
        return "停止";
    return state;
}

// Keywords as they stand; enums (print-quality) by their number, which is also what a job option
// takes.
std::string ValueText(ipp_attribute_t* attr, int index)
{
    switch (ippGetValueTag(attr)) {
    case IPP_TAG_INTEGER:
    case IPP_TAG_ENUM:
        return std::to_string(ippGetInteger(attr, index));
    default: {
        // Values that are neither numbers nor text, such as ranges or collections, give null here
        // and so an empty string, which GetChoices skips.
        const char* text = ippGetString(attr, index, nullptr);
        return text ? std::string(text) : std::string();
    }
    }
}

// The destination and its capabilities; both null when the printer is unknown or unreachable.
std::pair<DestPtr, InfoPtr> OpenDest(const std::string& printer)
{
    DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr));
    if (!dest)
        return {};
    InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return {};
    return {std::move(dest), std::move(info)};
}

} // namespace

std::vector<PrinterDescription> CupsPrinterOptionSource::ListPrinters()
{
    const DestList list;
    std::vector<PrinterDescription> printers;
    for (int i = 0; i < list.count; ++i) {
        const cups_dest_t& dest = list.dests[i];
        // Instances are option sets of a printer, not printers of their own.
        if (dest.instance)
            continue;
        PrinterDescription d;
        d.name = dest.name;
        d.status = StatusText(OptionOf(dest, "printer-state"));
        d.type = OptionOf(dest, "printer-make-and-model");
        d.location = OptionOf(dest, "printer-location");
        d.comment = OptionOf(dest, "printer-info");
        d.isDefault = dest.is_default != 0;
        printers.push_back(std::move(d));
    }
    return printers;
}

std::vector<PrinterChoice> CupsPrinterOptionSource::GetChoices(const std::string& printer,
                                                               const std::string& option)
{
    auto [dest, info] = OpenDest(printer);
    // OpenDest gives both objects or neither, so testing info covers dest too.
    if (!info)
        return {};
    ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), option.c_str());
    if (!attr)
        return {};
    std::vector<PrinterChoice> choices;
    const int count = ippGetCount(attr);
    for (int i = 0; i < count; ++i) {
        std::string value = ValueText(attr, i);
        if (value.empty())
            continue;
        const char* label =
            cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest.get(), info.get(), option.c_str(), value.c_str());
        // A missing or empty label falls back to the value, which is not empty at this point, so
        // each choice has something to show.
        choices.push_back({value, label && *label ? std::string(label) : value});
    }
    return choices;
}

std::string CupsPrinterOptionSource::GetDefault(const std::string& printer, const std::string& option)
{
    auto [dest, info] = OpenDest(printer);
    if (!info)
        return {};
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), option.c_str());
    // The count is checked before index 0 is read; of several default values just the first is
    // returned.
    return attr && ippGetCount(attr) > 0 ? ValueText(attr, 0) : std::string();
}

} // namespace platform
