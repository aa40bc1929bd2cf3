/*
 * Turns a content record into the CP932 text that a QR symbol carries. BuildQrPayload picks one of
 * four builders by the record's kind, and each builder then picks a format by purpose: tagged
 * items closed by ";" for DoCoMo, plain lines or bare text for the others. Most fields pass
 * through TrimLeftField, then EscapeField where the format needs it, then AddItem, which drops
 * empty ones. No state is kept between calls.
 */
#include "parts/QrPayload.h"

#include "platform/cp932/Cp932.h"

namespace {

// Bytes of 0x80 and above fail both tests whether char is signed or not, so a double-byte lead
// byte is not taken for white space.
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const std::string& Field(const QRCODE_PARAM& param, int index)
{
    return param.strings[index];
}

// "key" + value + end, left out when the value is empty.
void AddItem(std::string& out, const char* key, const std::string& value, const char* end)
{
    if (value.empty())
        return;
    out += key;
    out += value;
    out += end;
}

} // namespace

std::string TrimLeftField(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && IsSpace(text[start]))
        ++start;
    return text.substr(start);
}

std::string TrimField(const std::string& text)
{
    // Text made up of white space alone is already empty after this call, which the loop's empty()
    // test allows for.
    std::string out = TrimLeftField(text);
    // A trail byte is never below 0x40, so trailing white space is always a character of its own.
    while (!out.empty() && IsSpace(out.back()))
        out.pop_back();
    return out;
}

std::string EscapeField(const std::string& text, bool withComma)
{
    std::string out;
    out.reserve(text.size());
    // Steps by whole characters, so a trail byte equal to "\" (0x5C) is copied with its lead byte
    // and gets no escape. "a;b" becomes "a\;b".
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = platform::CharLength(text, pos);
        if (length == 1) {
            const char c = text[pos];
            if (c == '\\' || c == ';' || c == ':' || (withComma && c == ','))
                out += '\\';
        }
        out.append(text, pos, length);
        pos += length;
    }
    return out;
}

std::string BuildAddressBookData(const QRCODE_PARAM& param)
{
    // Gives a copy without leading white space; trailing white space stays in the payload.
    auto field = [&](int index) { return TrimLeftField(Field(param, index)); };
    std::string out;
    if (param.purpose == QRCODE_PARAM::kPurposeDocomo) {
        out = "MECARD:";
        AddItem(out, "N:", EscapeField(field(QRCODE_PARAM::kName), false), ";");
        AddItem(out, "SOUND:", EscapeField(field(QRCODE_PARAM::kReading), false), ";");
        AddItem(out, "TEL:", field(QRCODE_PARAM::kTel1), ";");
        AddItem(out, "TEL:", field(QRCODE_PARAM::kTel2), ";");
        AddItem(out, "EMAIL:", field(QRCODE_PARAM::kMail1), ";");
        AddItem(out, "EMAIL:", field(QRCODE_PARAM::kMail2), ";");
        // The memo has its commas escaped as well, while the name and reading above keep theirs as
        // typed.
        AddItem(out, "NOTE:", EscapeField(field(QRCODE_PARAM::kMemo), true), ";");
        // A second ";" closes the record after the last item's own: a name "A" alone gives
        // "MECARD:N:A;;".
        out += ";";
        return out;
    }
    // The memo line is written even when the memo is empty, unlike the lines below, which AddItem
    // leaves out.
    out = "MEMORY:" + field(QRCODE_PARAM::kMemo) + "\r\n";
    AddItem(out, "NAME1:", field(QRCODE_PARAM::kName), "\r\n");
    AddItem(out, "NAME2:", field(QRCODE_PARAM::kReading), "\r\n");
    AddItem(out, "MAIL1:", field(QRCODE_PARAM::kMail1), "\r\n");
    AddItem(out, "MAIL2:", field(QRCODE_PARAM::kMail2), "\r\n");
    AddItem(out, "TEL1:", field(QRCODE_PARAM::kTel1), "\r\n");
    AddItem(out, "TEL2:", field(QRCODE_PARAM::kTel2), "\r\n");
    return out;
}

std::string BuildMailData(const QRCODE_PARAM& param)
{
    const std::string to = TrimLeftField(Field(param, QRCODE_PARAM::kRecipient));
    // Tested after trimming, so a recipient of blanks counts as empty.
    if (to.empty())
        return std::string();
    const std::string subject = TrimLeftField(Field(param, QRCODE_PARAM::kSubject));
    const std::string body = TrimLeftField(Field(param, QRCODE_PARAM::kBody));
    std::string out;
    if (param.purpose == QRCODE_PARAM::kPurposeDocomo) {
        out = "MATMSG:";
        AddItem(out, "TO:", EscapeField(to, true), ";");
        AddItem(out, "SUB:", EscapeField(subject, true), ";");
        AddItem(out, "BODY:", EscapeField(body, true), ";");
        out += ";";
        return out;
    }
    AddItem(out, "MAILTO:", to, "\r\n");
    AddItem(out, "BODY:", body, "\r\n");
    AddItem(out, "SUBJECT:", subject, "\r\n");
    return out;
}

std::string BuildBookmarkData(const QRCODE_PARAM& param)
{
    const std::string url = TrimLeftField(Field(param, QRCODE_PARAM::kUrl));
    if (url.empty())
        return std::string();
    // Other purposes carry the bare URL, and the title is dropped.
    if (param.purpose != QRCODE_PARAM::kPurposeDocomo)
        return url + "\r\n";
    std::string out = "MEBKM:";
    AddItem(out, "TITLE:", EscapeField(TrimLeftField(Field(param, QRCODE_PARAM::kTitle)), true), ";");
    AddItem(out, "URL:", EscapeField(url, true), ";");
    out += ";";
    return out;
}

std::string BuildTextData(const QRCODE_PARAM& param)
{
    // Free text is not trimmed: leading blanks are part of the content.
    const std::string& text = Field(param, QRCODE_PARAM::kText);
    if (param.purpose == QRCODE_PARAM::kPurposeDocomo)
        return EscapeField(text, true);
    return text;
}

std::string BuildQrPayload(const QRCODE_PARAM& param)
{
    switch (param.kind) {
    case QRCODE_PARAM::kKindAddress:
        return BuildAddressBookData(param);
    case QRCODE_PARAM::kKindMail:
        return BuildMailData(param);
    case QRCODE_PARAM::kKindBookmark:
        return BuildBookmarkData(param);
    case QRCODE_PARAM::kKindText:
        return BuildTextData(param);
    default:
        return std::string();
    }
}
