#pragma once

#include <vector>

class CKxParts;
class CPondrelTextParts;

// Calendars, year parts and month parts.
bool IsDatedPart(const CKxParts* part);

// Re-dating a design in one go: the calendars move by whole months so that the earliest of them
// shows (year, month); year parts follow by the same number of years, month parts by the same number
// of months. Without a calendar the base is January 2001. Other parts stay as they are. Answers the
// year and month parts, whose text changed.
std::vector<CPondrelTextParts*> ShiftDatedParts(const std::vector<CKxParts*>& parts, int year, int month);
