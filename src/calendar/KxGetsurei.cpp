/*
 * Computes the age of the moon in days for a date and time, and picks the picture that goes with
 * it. GetMoonAge checks the date, converts it to a Julian day, subtracts the latest new moon and,
 * on request, reports whole days or a picture number. No state is kept between calls.
 */
#include "calendar/KxGetsurei.h"

#include <cmath>

namespace {

constexpr double kDegree = 0.017453292519943;
constexpr double kEpoch = 2451550.09765;
constexpr double kSynodicMonth = 29.530589;

constexpr int kPictureIds[CKxGetsurei::kPictures] = {
    7832, 7805, 7806, 7807, 7822, 7823, 7830, 7808, 7809, 7810, 7833, 7811, 7834, 7812, 7825,
    7813, 7814, 7815, 7816, 7817, 7818, 7819, 7826, 7820, 7827, 7828, 7821, 7829, 7831, 7835};

} // namespace

bool CKxGetsurei::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int CKxGetsurei::DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

double CKxGetsurei::JulianDay(int year, int month, int day, int hour, int minute, bool japanTime)
{
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // last. Noon on 1 January 2000 becomes month 13 of 1999 and gives 2451545.0.
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    const double a = std::floor(year / 100.0);
    const double b = std::floor(year * 365.25);
    double jd = std::floor((month + 1) * 30.6001) + day + hour / 24.0 + minute / 1440.0 + 1720996.5 +
                (b - a) + std::floor(a * 0.25);
    // Nine hours, 9 / 24 of a day, from Japan time to universal time.
    if (japanTime)
        jd -= 0.375;
    return jd;
}

double CKxGetsurei::NewMoonBefore(double julianDay)
{
    const double k = std::floor((julianDay - kEpoch) / kSynodicMonth);
    const double t = k / 1236.85;
    const double m = (2.5534 + 29.1054 * k) * kDegree;
    const double mm = (201.5643 + 385.8169 * k) * kDegree;
    return kEpoch + kSynodicMonth * k + 0.0001337 * t * t - 0.4072 * std::sin(mm) + 0.17241 * std::sin(m);
}

double CKxGetsurei::GetMoonAge(int year, int month, int day, int* out, bool wholeDays, int hour, int minute,
                               bool japanTime)
{
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return -1.0;
    const double jd = JulianDay(year, month, day, hour, minute, japanTime);
    double newMoon = NewMoonBefore(jd);
    // The sine terms can shift the new moon by over half a day, past jd itself; starting a day
    // earlier then selects the previous cycle and keeps the age from going negative.
    if (newMoon > jd)
        newMoon = NewMoonBefore(jd - 1);
    const double age = jd - newMoon;
    if (out)
        *out = wholeDays ? static_cast<int>(age) : PhaseBitmapId(age);
    return age;
}

int CKxGetsurei::PhaseBitmapId(double age)
{
    if (!(age >= 0))
        return kPictureIds[0];
    if (age >= kPictures)
        return kPictureIds[kPictures - 1];
    return kPictureIds[static_cast<int>(age)];
}
