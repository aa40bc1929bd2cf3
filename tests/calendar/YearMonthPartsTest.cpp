/*
 * Checks the texts that the year and month parts make from a number and a format, the sample lists
 * offered for those formats, and the stored form. Formatted texts are in code page 932 and are
 * converted to UTF-8 before they are compared with the literals here. Setting the year writes the
 * formatted text into the part, while loading brings back the stored text as it was.
 */
#include "calendar/PondrelMonthParts.h"
#include "calendar/PondrelYearParts.h"
#include "platform/archive/Archive.h"
#include "platform/cp932/Cp932.h"

#include <gtest/gtest.h>

namespace {

std::string Year(int format, int year)
{
    return platform::ToUtf8(CPondrelYearParts::FormatYear(format, year));
}

std::string Month(int format, int month)
{
    return platform::ToUtf8(CPondrelMonthParts::FormatMonth(format, month));
}

} // namespace

TEST(YearParts, FormatsByTable)
{
    struct Case
    {
        int format, year;
        const char* text;
    };
    // Formats outside 0 to 8 fall back to the plain four-digit year. The whole of 2019 counts as
    // 令和, and its first year is written 元 after the era name but 1 as a bare number. The counts
    // are 2007 - 1988 = 19 and 2020 - 2018 = 2.
    const Case cases[] = {
        {0, 2007, "2007"},
        {1, 2007, "07"},
        {2, 2007, "2007年"},
        {3, 2007, "07年"},
        {4, 2007, "19"},
        {5, 2007, "19年"},
        {6, 2007, "平成19年"},
        {7, 2007, "亥年"},
        {8, 2007, "平成19年・亥年"},
        {7, 2004, "申年"},
        {9, 2007, "2007"},
        {-1, 2007, "2007"},
        {6, 2020, "令和2年"},
        {6, 2019, "令和元年"},
        {4, 2019, "1"},
        {5, 2019, "1年"},
        {8, 2019, "令和元年・亥年"},
        {6, 2018, "平成30年"},
        {6, 1989, "平成元年"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Year(c.format, c.year), c.text) << c.format << " " << c.year;
    // The samples write what the formats write for the year shown: no 平成 sample in a 令和 year.
    for (int year : {2007, 2026}) {
        std::vector<std::string> samples;
        CPondrelYearParts::FillFormatList(samples, year);
        ASSERT_EQ(samples.size(), 9u);
        for (int format = 0; format < 9; ++format)
            EXPECT_EQ(samples[format], CPondrelYearParts::FormatYear(format, year)) << format;
    }
    std::vector<std::string> reiwa;
    CPondrelYearParts::FillFormatList(reiwa, 2026);
    EXPECT_EQ(platform::ToUtf8(reiwa[6]), "令和8年");
}

TEST(MonthParts, FormatsByTableAndClamping)
{
    struct Case
    {
        int format, month;
        const char* text;
    };
    // Unlike the year, values out of range go to the nearest end: format 20 becomes 14 and month
    // 13 becomes 12, while format -3 becomes 0 and month 0 becomes 1.
    const Case cases[] = {
        {0, 1, "1"},
        {1, 1, "1月"},
        {2, 1, "January"},
        {3, 1, "january"},
        {4, 1, "JANUARY"},
        {5, 1, "Jan"},
        {6, 1, "jan"},
        {7, 1, "JAN"},
        {8, 1, "睦月"},
        {9, 1, "1 January"},
        {10, 1, "1 Jan"},
        {11, 1, "1 JAN"},
        {12, 1, "1月･January"},
        {13, 1, "1月･Jan"},
        {14, 1, "1月･JAN"},
        {20, 13, "12月･DEC"},
        {-3, 0, "1"},
        {5, 5, "May"},
        {2, 5, "May"},
        {8, 10, "神無月"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Month(c.format, c.month), c.text) << c.format << " " << c.month;
    std::vector<std::string> samples;
    CPondrelMonthParts::FillFormatList(samples);
    ASSERT_EQ(samples.size(), 15u);
    EXPECT_EQ(platform::ToUtf8(samples[9]), "1 January, 2 February, 3 March, ...");
    EXPECT_EQ(platform::ToUtf8(samples[12]), "1月･January, 2月･February, 3月･March, ...");
}

TEST(YearMonthParts, StoredFormKeepsValueFormatAndTheStoredText)
{
    CPondrelMonthParts month;
    month.m_nFormat = 8;
    month.SetMonth(3);
    // The text differs from what format 8 gives for March, so reading it back shows that loading
    // does not format it again.
    month.SetText("custom");
    platform::Archive out;
    month.Serialize(out);
    const QByteArray stored = out.bytes();
    platform::Archive textOnly;
    // The qualified call bypasses the override and writes only the text part's share, which gives
    // the length before the added values.
    static_cast<CPondrelTextParts&>(month).CPondrelTextParts::Serialize(textOnly);
    ASSERT_EQ(stored.size(), textOnly.bytes().size() + 8);
    // Two little-endian 32-bit values follow the text, first the month 3 and then the format 8.
    EXPECT_EQ(stored.right(8), QByteArray("\x03\0\0\0\x08\0\0\0", 8));

    CPondrelMonthParts loaded;
    platform::Archive in(stored);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.m_nValue, 3);
    EXPECT_EQ(loaded.m_nFormat, 8);
    EXPECT_EQ(loaded.GetText(), "custom");
    EXPECT_TRUE(loaded.IsDateDependent());

    CPondrelYearParts year;
    // The format is set first because SetYear makes the text with it.
    year.m_nFormat = 6;
    year.SetYear(2020);
    EXPECT_EQ(platform::ToUtf8(year.GetText()), "令和2年");
    platform::Archive yearOut;
    year.Serialize(yearOut);
    const QByteArray yearBytes = yearOut.bytes();
    for (int size = 0; size < yearBytes.size(); ++size) {
        CPondrelYearParts partial;
        platform::Archive ar(yearBytes.left(size));
        EXPECT_THROW(partial.Serialize(ar), platform::ArchiveException) << size;
    }
    auto clone = year.Clone(true);
    // The cast checks that the clone is a year part, not merely a text part.
    auto* copy = dynamic_cast<CPondrelYearParts*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_nValue, 2020);
    EXPECT_EQ(copy->m_nFormat, 6);
}
