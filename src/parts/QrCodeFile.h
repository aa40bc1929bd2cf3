#pragma once

#include "parts/QrRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class CQRmakerPro;
namespace platform {
class DeviceContext;
}

// What the QR-code control answers and the generator adds of its own.
constexpr int kQrCellSizeChanged = -9;
constexpr int kQrVersionChanged = -11;

// Lets the control encode the payload into a temporary metafile to learn whether it fits as set:
// 0, the control's status, -5 when no temporary file can be made, -9 when the cell size or -11 when
// the version had to change (both only with auto-fit clear). The file is "QrTmp%d.wmf", or
// "QrTmpPrn%d.wmf" on a printing device context, numbered from the process-wide counter, made
// afresh in the temporary folder and gone when the call returns; the counter ends where it began.
int GenerateQrCodeFile(platform::DeviceContext& dc, CQRmakerPro& control, const QRCODE_SETTING& settings,
                       int resolution, const std::string& payload);
// "0A,FF" gives 0x0A and 0xFF: digits and capital A to F, bytes split at commas, always one byte more
// than there are commas.
void ParseHexByteList(const std::string& text, std::vector<std::uint8_t>& out);
// The message (CP932) of a control or generator code; empty for any other code.
std::string GetQrErrorMessage(int code);
// True when the file was not there or was removed; otherwise false, after a message when asked.
bool DeleteWorkFile(const std::string& path, bool showMessage);
// The counter the temporary names are numbered from.
int GetQrWorkFileCounter();
