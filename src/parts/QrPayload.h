#pragma once

#include "parts/QrRecords.h"

#include <string>

// The texts a QR code carries, built from its content record (CP932 in, CP932 out). Fields skip over
// double-byte characters, whose trail byte may look like "\" or ";".

// By kind: address book, mail, bookmark or text; empty for any other kind.
std::string BuildQrPayload(const QRCODE_PARAM& param);
std::string BuildAddressBookData(const QRCODE_PARAM& param);
// Empty when the recipient is empty.
std::string BuildMailData(const QRCODE_PARAM& param);
// Empty when the URL is empty.
std::string BuildBookmarkData(const QRCODE_PARAM& param);
std::string BuildTextData(const QRCODE_PARAM& param);
// "\" "\\", ";" "\;", ":" "\:", and with the comma flag "," "\,".
std::string EscapeField(const std::string& text, bool withComma);
// The text without its leading white space (space, tab, line feed, vertical tab, form feed, carriage
// return).
std::string TrimLeftField(const std::string& text);
// The text without white space at either end.
std::string TrimField(const std::string& text);
