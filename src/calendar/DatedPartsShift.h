#pragma once

#include <vector>

class CKxParts;
class CPondrelTextParts;

namespace platform {
class DeviceContext;
}

// Calendars, year parts and month parts.
bool IsDatedPart(const CKxParts* part);

// Re-dating a design in one go: the calendars move by whole months so that the earliest of them
// shows (year, month); year parts follow by the same number of years, month parts by the same number
// of months. Without a calendar the base is January 2001. Other parts stay as they are. Answers the
// year and month parts, whose text changed.
std::vector<CPondrelTextParts*> ShiftDatedParts(const std::vector<CKxParts*>& parts, int year, int month);
// The texts whose frame follows their text take their new text's size.
void FitShiftedTexts(const std::vector<CPondrelTextParts*>& texts, platform::DeviceContext& dc);
