/*
 * Checks how paper names turn into millimetre sizes and what the CUPS option source answers when
 * its server cannot be reached. The first test feeds a table of names to the parser. The second
 * points the process environment at a missing socket before asking for printers, choices and a
 * default.
 */
#include "platform/printer/CupsPrinterOptionSource.h"
#include "platform/printer/PrinterOptionSource.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(PrinterOptionSourceTest, PaperNamesCarryTheirSizeInMillimetresOrInches)
{
    const struct
    {
        const char* name;
        bool parsed;
        double width;
        double height;
    } cases[] = {
        {"iso_a4_210x297mm", true, 210.0, 297.0},
        {"na_letter_8.5x11in", true, 215.9, 279.4},
        {"jpn_hagaki_100x148mm", true, 100.0, 148.0},
        {"oe_photo-l_3.5x5in", true, 88.9, 127.0},
        {"custom_min_25.4x25.4mm", true, 25.4, 25.4},
        {"iso_a4", false, 0, 0},
        {"iso_a4_210x297", false, 0, 0},
        {"iso_a4_210x297cm", false, 0, 0},
        {"iso_a4_x297mm", false, 0, 0},
        {"iso_a4_0x297mm", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        double w = 0.0;
        double h = 0.0;
        EXPECT_EQ(platform::ParseMediaSize(c.name, w, h), c.parsed) << c.name;
        // Inch sizes are scaled by 25.4, so 8.5 x 11 becomes 215.9 x 279.4. For refused names only
        // the return value is checked.
        if (c.parsed) {
            EXPECT_NEAR(w, c.width, 1e-9) << c.name;
            EXPECT_NEAR(h, c.height, 1e-9) << c.name;
        }
    }
}

TEST(PrinterOptionSourceTest, AnUnreachablePrintServerHasNoPrintersAndNoOptions)
{
    // Set before the source is built, and it stays set for later tests in this process.
    ASSERT_EQ(setenv("CUPS_SERVER", "/nonexistent/pv2-no-cups.sock", 1), 0);
    platform::CupsPrinterOptionSource source;
    EXPECT_TRUE(source.ListPrinters().empty());
    EXPECT_TRUE(source.GetChoices("Office", platform::kMediaSourceOption).empty());
    EXPECT_EQ(source.GetDefault("Office", platform::kMediaOption), "");
}

} // namespace
