#pragma once

// The astronomy behind the shipped calendar tables: the Sun's apparent longitude from a truncated
// VSOP87 series with nutation and aberration, new moons from the lunar series of the standard
// new-moon algorithm, and ΔT. Times are Julian days; "TT" marks dynamical time.
namespace calendar_data {

// Apparent geocentric longitude of the Sun in degrees [0, 360) at a Julian day in TT.
double SunApparentLongitude(double jdeTT);
// The TT instant near jdeTT (within a few days) at which the Sun's apparent longitude is degrees.
double SunReachesLongitude(double degrees, double jdeTT);
// The TT instant of the new moon of lunation k (k = 0 near 6 January 2000).
double NewMoon(double k);
// ΔT = TT − UT in seconds for a decimal year.
double DeltaT(double year);
// Julian day of the Japan civil day (JST) that holds the TT instant: the day's JDN.
long JstDayNumber(double jdeTT);

// Julian day numbers of Gregorian dates and back.
long DayNumber(int year, int month, int day);
void FromDayNumber(long jdn, int& year, int& month, int& day);
// 0 Sunday .. 6 Saturday.
int Weekday(long jdn);
// Decimal year of a Julian day, for ΔT.
double DecimalYear(double jd);

} // namespace calendar_data
