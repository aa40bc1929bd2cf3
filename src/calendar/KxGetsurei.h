#pragma once

// The age of the moon (days since the last new moon) for a date and time of 1987 to 2037, and the
// moon picture of that age. Holds no data.
class CKxGetsurei
{
public:
    static constexpr int kFirstYear = 1987;
    static constexpr int kLastYear = 2037;
    static constexpr int kPictures = 30;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    // With japanTime the time is JST (nine hours ahead of UT).
    static double JulianDay(int year, int month, int day, int hour, int minute, bool japanTime);
    static double NewMoonBefore(double julianDay);
    // The age in days, or -1.0 for a date outside the range. When out is given it receives the age cut
    // toward zero (wholeDays) or the picture number of that age.
    static double GetMoonAge(int year, int month, int day, int* out, bool wholeDays, int hour, int minute,
                             bool japanTime);
    // The picture of an age cut toward zero; ages of 30 or more take the last picture, below 0 the first.
    static int PhaseBitmapId(double age);
};
