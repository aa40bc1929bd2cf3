#pragma once

#include <string>

// How a QR-code part is encoded and sized, copied whole between the part, its page and the view.
struct QRCODE_SETTING
{
    int binaryInput = 0; // non-zero: the payload is a list of hexadecimal bytes
    int symbolType = 1;  // 1 QR Code, 2 Micro QR
    int errorLevel = 1;  // 0 L, 1 M, 2 Q, 3 H
    int version = 6;
    int sizePreset = 0;       // 0 small, 1 medium, 2 large, 3 custom
    double moduleSize = 0.38; // millimetres
    int quietZone = 3;        // modules
    int autoFit = 1;
    int whiteMargin = 0; // non-zero: the quiet zone belongs to the symbol
};
static_assert(sizeof(QRCODE_SETTING) == 48);

// What a QR-code part says.
struct QRCODE_PARAM
{
    enum
    {
        kPurposeDocomo = 0,
        kPurposeSoftbank = 1,
        kPurposeGeneral = 2,
    };
    enum
    {
        kKindAddress = 0,
        kKindMail = 1,
        kKindBookmark = 2,
        kKindText = 3,
    };
    enum
    {
        kName,
        kReading,
        kTel1,
        kTel2,
        kMail1,
        kMail2,
        kMemo,
        kRecipient,
        kSubject,
        kBody,
        kTitle,
        kUrl,
        kText,
        kStringCount
    };
    int purpose = kPurposeDocomo;
    int kind = kKindAddress;
    std::string strings[kStringCount]; // CP932
};
