/*
 * Checks the text that BuildQrPayload makes from the QR fields, and the escaping and trimming it
 * rests on. The purpose selects the notation and the kind selects the record. Purpose 0 puts a
 * backslash before reserved characters, while the records of purpose 1 are lines ended by CR LF
 * without escapes. A record that lacks its key field, or has an unknown kind, gives an empty
 * payload.
 */
#include "parts/QrPartsTestSupport.h"
#include "parts/QrPayload.h"

#include <gtest/gtest.h>

namespace {

using qrtest::Sjis;

// Purpose and kind are stored unchecked, which lets the table ask for a kind that does not exist.
QRCODE_PARAM Param(int purpose, int kind, std::initializer_list<std::pair<int, std::string>> fields)
{
    QRCODE_PARAM p;
    p.purpose = purpose;
    p.kind = kind;
    for (const auto& [index, text] : fields)
        p.strings[index] = text;
    return p;
}

} // namespace

TEST(QrPayloadTest, PayloadsByPurposeAndKind)
{
    using P = QRCODE_PARAM;
    const struct
    {
        const char* what;
        QRCODE_PARAM param;
        // The record fixes the order of its fields: for purpose 1 the memo comes first and the
        // body precedes the subject. Its MEMORY line stays even when empty, while other empty
        // fields are left out. In the closing ";;" the first semicolon ends the last field and the
        // second the record. Names lose their leading blank, but free text keeps it.
        std::string expected;
    } cases[] = {
        {"DoCoMo address book", Param(0, 0, {{P::kName, "A;B"}, {P::kReading, "C"}, {P::kTel1, "012-345"}}),
         "MECARD:N:A\\;B;SOUND:C;TEL:012-345;;"},
        {"SoftBank address book",
         Param(1, 0, {{P::kName, "A;B"}, {P::kReading, "C"}, {P::kTel1, "012-345"}, {P::kMemo, "x"}}),
         "MEMORY:x\r\nNAME1:A;B\r\nNAME2:C\r\nTEL1:012-345\r\n"},
        {"SoftBank address book without memo", Param(1, 0, {{P::kMail1, "a@b"}}), "MEMORY:\r\nMAIL1:a@b\r\n"},
        {"DoCoMo address book, every field",
         Param(0, 0,
               {{P::kName, " N"},
                {P::kReading, "R"},
                {P::kTel1, "1"},
                {P::kTel2, "2"},
                {P::kMail1, "m1"},
                {P::kMail2, "m2"},
                {P::kMemo, "a,b:c"}}),
         "MECARD:N:N;SOUND:R;TEL:1;TEL:2;EMAIL:m1;EMAIL:m2;NOTE:a\\,b\\:c;;"},
        {"DoCoMo mail", Param(0, 1, {{P::kRecipient, "ab"}, {P::kSubject, "s"}}), "MATMSG:TO:ab;SUB:s;;"},
        {"SoftBank mail", Param(1, 1, {{P::kRecipient, "ab"}, {P::kSubject, "s"}, {P::kBody, "b"}}),
         "MAILTO:ab\r\nBODY:b\r\nSUBJECT:s\r\n"},
        {"mail without recipient", Param(0, 1, {{P::kSubject, "s"}}), ""},
        {"DoCoMo bookmark without title", Param(0, 2, {{P::kUrl, "abc"}}), "MEBKM:URL:abc;;"},
        {"DoCoMo bookmark", Param(0, 2, {{P::kUrl, "http://x"}, {P::kTitle, "t"}}),
         "MEBKM:TITLE:t;URL:http\\://x;;"},
        {"SoftBank bookmark", Param(1, 2, {{P::kUrl, "abc"}, {P::kTitle, "t"}}), "abc\r\n"},
        {"bookmark without URL", Param(0, 2, {{P::kTitle, "t"}}), ""},
        {"DoCoMo text", Param(0, 3, {{P::kText, " a;b\\"}}), " a\\;b\\\\"},
        {"general text", Param(2, 3, {{P::kText, " a;b"}}), " a;b"},
        {"unknown kind", Param(0, 4, {{P::kText, "a"}}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildQrPayload(c.param), c.expected) << c.what;
}

TEST(QrPayloadTest, DoubleByteTrailBytesAreNotBackslashes)
{
    // "表" and "ソ" end in 0x5C, the byte of "\".
    const std::string hyou = Sjis("表");
    const std::string so = Sjis("ソ");
    // These hold the premise of the test: without a 0x5C trail byte the expectations below would
    // prove nothing.
    ASSERT_EQ(hyou[1], '\\');
    ASSERT_EQ(so[1], '\\');
    const QRCODE_PARAM p =
        Param(0, 0, {{QRCODE_PARAM::kName, hyou + ";" + so}, {QRCODE_PARAM::kReading, "x"}});
    EXPECT_EQ(BuildQrPayload(p), "MECARD:N:" + hyou + "\\;" + so + ";SOUND:x;;");
    // Only the real backslash and the comma gain an escape. A scan byte by byte would also double
    // the second byte of both characters and spoil them.
    EXPECT_EQ(EscapeField(so + "\\" + hyou + ",", true), so + "\\\\" + hyou + "\\,");
    EXPECT_EQ(EscapeField("a,b", false), "a,b");
    // Blanks, tabs and line ends go from both sides, and the trail byte next to them stays.
    EXPECT_EQ(TrimField(" \t" + so + " \r\n"), so);
}
