/*
 * Checks which message CheckQrFields answers for a set of QR fields and a module size given as
 * text; an empty message means they are accepted. One table drives it, and its rows are built by
 * two helpers. Rows that test the rule of a single address field start from a complete address
 * book, so that the required fields are there and only the changed one can be refused.
 */
#include "parts/QrFieldCheck.h"
#include "parts/QrPartsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qrtest::Sjis;
using P = QRCODE_PARAM;

// Fields that are not listed keep what a new QRCODE_PARAM holds, and the rows count on that being
// empty. The labels in the table tell which purpose and kind the numbers select.
P Fields(int purpose, int kind, std::initializer_list<std::pair<int, std::string>> fields)
{
    P p;
    p.purpose = purpose;
    p.kind = kind;
    for (const auto& [index, text] : fields)
        p.strings[index] = text;
    return p;
}

// Fills the three fields this address book demands, then lays the given ones over them. A pair for
// kTel1 with "01" thus replaces the valid "012", while a pair for kMail1 adds a field.
P DocomoAddress(std::initializer_list<std::pair<int, std::string>> more)
{
    P p = Fields(0, 0, {{P::kName, "n"}, {P::kReading, "r"}, {P::kTel1, "012"}});
    for (const auto& [index, text] : more)
        p.strings[index] = text;
    return p;
}

} // namespace

TEST(QrFieldCheckTest, TheFirstRefusalIsAnswered)
{
    // The length rows sit just outside or near a limit: a telephone number takes 3 to 36 digits,
    // so 2 and 37 are refused. Blanks around a number are dropped before its characters are
    // checked. A half-width kana is one byte in code page 932 and passes as a reading, while a
    // full-width one takes two bytes and is refused.
    const struct
    {
        const char* what;
        P param;
        // Both ends of the range are allowed: 0.35 and 1.00 pass, 0.34 and 1.01 do not. Text that
        // is no number gets the same message as a number out of range.
        const char* module;
        const char* message;
    } cases[] = {
        {"DoCoMo address book complete", DocomoAddress({}), "0.38", ""},
        {"DoCoMo address book without reading", Fields(0, 0, {{P::kName, "n"}, {P::kTel1, "012"}}), "0.38",
         "名前、フリガナ、TEL1は必ず入力して下さい。"},
        {"SoftBank address book, memo only", Fields(1, 0, {{P::kMemo, "m"}}), "0.38", ""},
        {"SoftBank address book empty", Fields(1, 0, {}), "0.38", "データを入力して下さい。"},
        {"mail without anything", Fields(0, 1, {}), "0.38", "データを入力して下さい。"},
        {"DoCoMo bookmark without URL", Fields(0, 2, {{P::kTitle, "t"}}), "0.38",
         "URLは必ず入力して下さい。"},
        {"general bookmark without URL", Fields(2, 2, {}), "0.38", "データを入力して下さい。"},
        {"text", Fields(2, 3, {}), "0.38", "データを入力して下さい。"},
        {"two-digit telephone", DocomoAddress({{P::kTel1, "01"}}), "0.38",
         "電話番号1は3桁～36桁で指定して下さい。"},
        {"telephone with a letter", DocomoAddress({{P::kTel1, "01a"}}), "0.38",
         "電話番号1に使用出来る文字は0～9と-*#()の記号のみです。"},
        {"telephone trimmed", DocomoAddress({{P::kTel1, " (03)*#-1 "}}), "0.38", ""},
        {"second telephone", DocomoAddress({{P::kTel2, std::string(37, '1')}}), "0.38",
         "電話番号2は3桁～36桁で指定して下さい。"},
        {"long name", DocomoAddress({{P::kName, std::string(25, 'n')}}), "0.38",
         "名前の文字数が多すぎます。"},
        {"double-byte reading", DocomoAddress({{P::kReading, Sjis("ソ")}}), "0.38",
         "ふりがなには全角文字は使用できません。"},
        {"half-width reading", DocomoAddress({{P::kReading, Sjis("ｿﾌﾄ")}}), "0.38", ""},
        {"bad mail character", DocomoAddress({{P::kMail1, "a(b)@c"}}), "0.38",
         "メールアドレス1に不正な文字があります。"},
        {"long second mail", DocomoAddress({{P::kMail2, std::string(61, 'm')}}), "0.38",
         "メールアドレス２の文字数が多すぎます。"},
        {"bad recipient", Fields(0, 1, {{P::kRecipient, "a b@c"}}), "0.38",
         "メールアドレスに不正な文字があります。"},
        {"long subject", Fields(0, 1, {{P::kSubject, std::string(101, 's')}}), "0.38",
         "件名の文字数が多すぎます。"},
        {"URL with a double-byte character", Fields(0, 2, {{P::kUrl, "http://" + Sjis("表")}}), "0.38",
         "URLに不正な文字があります。"},
        {"module size 0.34", DocomoAddress({}), "0.34", "セルサイズは0.35から1.00の間で指定して下さい"},
        {"module size 0.35", DocomoAddress({}), "0.35", ""},
        {"module size 1.00", DocomoAddress({}), "1.00", ""},
        {"module size 1.01", DocomoAddress({}), "1.01", "セルサイズは0.35から1.00の間で指定して下さい"},
        {"module size text", DocomoAddress({}), "abc", "セルサイズは0.35から1.00の間で指定して下さい"},
    };
    // The expected messages are compared as they stand in the source, without Sjis, unlike the
    // double-byte field contents, which are converted to code page 932.
    for (const auto& c : cases)
        EXPECT_EQ(CheckQrFields(c.param, c.module), c.message) << c.what;
}
