/*
 * Takes text and times to their stored bytes and back. Text becomes CP932 when that can hold every
 * character and UTF-8 otherwise; times pass through an Archive, in a 12-byte form or an older
 * 4-byte one.
 */
#include "platform/archive/Archive.h"
#include "platform/archive/Time.h"
#include "platform/cp932/Cp932.h"
#include "platform/cp932/StoredText.h"

#include <gtest/gtest.h>

TEST(StoredText, Cp932WhereItCanUtf8ElsewhereAndBothReadBack)
{
    struct Case
    {
        std::string text;
        bool storedAsCp932;
    };
    const std::vector<Case> cases{
        {"plain/ascii.png", true}, {"/illust/動物/ねこ.png", true},
        {"①～ソ表", true}, // NEC extension, the Windows tilde, trail bytes 0x5C
        {"snow☃.png", false},      {"ℵ-𝒜.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string stored = platform::EncodeStoredText(c.text);
        EXPECT_EQ(stored == platform::FromUtf8(c.text), c.storedAsCp932);
        EXPECT_EQ(platform::DecodeStoredText(stored), c.text);
    }
    // Bytes that are neither: the bad sequences become "?".
    EXPECT_EQ(platform::DecodeStoredText("a\x81"), "a?");
}

TEST(StoredTime, MarkerFormRoundTripsAndTheOldFormIsASigned32BitCount)
{
    for (const std::int64_t seconds : {0LL, 1700000000LL, -1LL, 0x7FFFFFFFFFFFLL}) {
        platform::Archive out;
        CTime(seconds).Store(out);
        ASSERT_EQ(out.bytes().size(), 12);
        platform::Archive in(out.bytes());
        EXPECT_EQ(CTime::Load(in).GetTime(), seconds);
    }
    // Little-endian FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed 32-bit number.
    platform::Archive old(QByteArray("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(CTime::Load(old).GetTime(), -2);
    // Five bytes are too few for the 12-byte form, so Load must throw instead of returning a
    // partial time.
    platform::Archive cut(QByteArray("\x0A\x00\x00\x80\x01", 5));
    EXPECT_THROW(CTime::Load(cut), platform::ArchiveException);
}
