#pragma once

#include "parts/QrRecords.h"

#include <string>

// The checks the QR page makes before it encodes: the required fields of the purpose and kind (as
// typed), then the characters and lengths of the fields (white space trimmed, lengths in bytes) and
// the module size text. Answers the first refusal's message (UTF-8), empty when everything passes.
std::string CheckQrFields(const QRCODE_PARAM& typed, const std::string& moduleSizeText);

// The number at the start of a text, as the page reads its module size edit; 0 when there is none.
double ParseModuleSize(const std::string& text);
