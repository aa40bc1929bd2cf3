/*
 * Checks what was typed for a QR code and answers with the first problem found as a message, or
 * with an empty string when there is none. CheckQrFields goes in stages: the fields the kind
 * requires, then the characters and lengths of the fields, then the cell size. A stage runs only
 * when the one before it found nothing. Since missing input is dealt with first, the phone and
 * mail checks let an empty field pass. Lengths are counted in bytes of the trimmed text.
 */
#include "parts/QrFieldCheck.h"

#include "parts/QrPayload.h"
#include "platform/cp932/Cp932.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

using P = QRCODE_PARAM;

constexpr const char* kEnterData = "データを入力して下さい。";

bool OnlyPhoneCharacters(const std::string& text)
{
    return text.find_first_not_of("0123456789-#*()") == std::string::npos;
}

bool IsMailCharacters(const std::string& text)
{
    // The unsigned type makes double-byte text fall above 0x7E and be refused. The range test must
    // come first, because strchr also finds the terminating zero and would match a zero byte.
    for (unsigned char c : text) {
        if (c < 0x21 || c > 0x7E || std::strchr("`|#<>{}[]()\"\\'", c))
            return false;
    }
    return true;
}

bool IsPrintableAscii(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 0x21 || c > 0x7E)
            return false;
    }
    return true;
}

bool HasDoubleByte(const std::string& text)
{
    // Moves by whole characters, so the second byte of a pair is never taken for the start of
    // another one.
    for (std::size_t pos = 0; pos < text.size(); pos = platform::NextChar(text, pos)) {
        if (platform::CharLength(text, pos) == 2)
            return true;
    }
    return false;
}

std::string Required(const P& p)
{
    auto typed = [&](int index) { return !p.strings[index].empty(); };
    // A mail needs only one of recipient, subject and body, so a mail without an address is
    // accepted.
    const bool mail = typed(P::kRecipient) || typed(P::kSubject) || typed(P::kBody);
    const bool docomo = p.purpose == P::kPurposeDocomo;
    switch (p.kind) {
    case P::kKindAddress:
        if (docomo) {
            if (!typed(P::kName) || !typed(P::kReading) || !typed(P::kTel1))
                return "名前、フリガナ、TEL1は必ず入力して下さい。";
            return {};
        }
        // Relies on the address fields having consecutive indexes from kName to kMemo. A field
        // placed outside that run would not count as input.
        for (int i = P::kName; i <= P::kMemo; ++i) {
            if (typed(i))
                return {};
        }
        return kEnterData;
    case P::kKindMail:
        return mail ? std::string() : kEnterData;
    case P::kKindBookmark:
        if (typed(P::kUrl))
            return {};
        return docomo ? "URLは必ず入力して下さい。" : kEnterData;
    case P::kKindText:
        return typed(P::kText) ? std::string() : kEnterData;
    default:
        return {};
    }
}

std::string CheckPhone(const std::string& tel, const char* badCharacters, const char* badLength)
{
    if (tel.empty())
        return {};
    if (!OnlyPhoneCharacters(tel))
        return badCharacters;
    // The characters were checked first, so one byte is one character here. The separators count
    // towards the limits too: "1-2" has length 3 and passes.
    if (tel.size() < 3 || tel.size() > 36)
        return badLength;
    return {};
}

std::string CheckMail(const std::string& address, const char* badCharacters, const char* tooLong)
{
    if (address.empty())
        return {};
    if (!IsMailCharacters(address))
        return badCharacters;
    if (address.size() > 60)
        return tooLong;
    return {};
}

std::string CheckAddressBook(const P& p)
{
    auto field = [&](int index) { return TrimField(p.strings[index]); };
    std::string message =
        CheckPhone(field(P::kTel1), "電話番号1に使用出来る文字は0～9と-*#()の記号のみです。",
                   "電話番号1は3桁～36桁で指定して下さい。");
    if (message.empty())
        message = CheckPhone(field(P::kTel2), "電話番号2に使用出来る文字は0～9と-*#()の記号のみです。",
                             "電話番号2は3桁～36桁で指定して下さい。");
    if (!message.empty())
        return message;
    // The limit is in bytes, so a name of double-byte characters may have 12 of them.
    if (field(P::kName).size() > 24)
        return "名前の文字数が多すぎます。";
    const std::string reading = field(P::kReading);
    if (reading.size() > 24)
        return "ふりがなの文字数が多すぎます。";
    // Single-byte kana pass this test, since only characters two bytes long are refused.
    if (HasDoubleByte(reading))
        return "ふりがなには全角文字は使用できません。";
    message = CheckMail(field(P::kMail1), "メールアドレス1に不正な文字があります。",
                        "メールアドレス１の文字数が多すぎます。");
    if (message.empty())
        message = CheckMail(field(P::kMail2), "メールアドレス２に不正な文字があります。",
                            "メールアドレス２の文字数が多すぎます。");
    return message;
}

std::string CheckMailFields(const P& p)
{
    const std::string message =
        CheckMail(TrimField(p.strings[P::kRecipient]), "メールアドレスに不正な文字があります。",
                  "メールアドレスの文字数が多すぎます。");
    if (!message.empty())
        return message;
    if (TrimField(p.strings[P::kSubject]).size() > 100)
        return "件名の文字数が多すぎます。";
    if (TrimField(p.strings[P::kBody]).size() > 10000)
        return "本文が長すぎます。";
    return {};
}

std::string CheckKindFields(const P& p)
{
    switch (p.kind) {
    case P::kKindAddress:
        return CheckAddressBook(p);
    case P::kKindMail:
        return CheckMailFields(p);
    case P::kKindBookmark:
        return IsPrintableAscii(TrimField(p.strings[P::kUrl])) ? std::string()
                                                               : "URLに不正な文字があります。";
    // Plain text and unknown kinds have no character or length rule here.
    default:
        return {};
    }
}

} // namespace

double ParseModuleSize(const std::string& text)
{
    const std::string trimmed = TrimLeftField(text);
    double value = 0;
    // from_chars reads the longest number at the start and ignores the rest, so "0.5mm" gives 0.5.
    // It uses the point as decimal sign whatever the locale. It also accepts "inf" and "nan",
    // hence the isfinite test. Text without a number gives 0, which CheckQrFields then refuses as
    // too small.
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    (void)end;
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

std::string CheckQrFields(const QRCODE_PARAM& typed, const std::string& moduleSizeText)
{
    std::string message = Required(typed);
    if (message.empty())
        message = CheckKindFields(typed);
    if (!message.empty())
        return message;
    // Digits past the second decimal are dropped before the range test: 0.349 becomes 34 and is
    // refused, while 1.009 becomes 100 and passes.
    const double hundredths = std::trunc(ParseModuleSize(moduleSizeText) * 100);
    if (hundredths < 35 || hundredths > 100)
        return "セルサイズは0.35から1.00の間で指定して下さい";
    return {};
}
