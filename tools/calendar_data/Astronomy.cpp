/*
 * Computes when the Sun reaches a given longitude and when new moons fall, and turns such instants
 * into calendar days in Japan. SunReachesLongitude corrects a guess by asking SunApparentLongitude
 * again and again, while NewMoon evaluates a direct formula. Both give Julian dates in Terrestrial
 * Time (TT), which JstDayNumber shifts by DeltaT and the zone offset before rounding down to a
 * day. DayNumber, FromDayNumber and Weekday work on the same whole day numbers. Angles are degrees
 * between functions and radians inside the trigonometry.
 */
#include "Astronomy.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace calendar_data {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
// The Julian date of noon TT on 1 January 2000, from which the series count time.
constexpr double kJ2000 = 2451545.0;

// One term A cos(B + C τ) of a VSOP87 series.
struct Term
{
    double a;
    double b;
    // Radians per thousand Julian years: 6283.07585 is about one turn a year.
    double c;
};

// Earth's heliocentric ecliptic longitude of date (VSOP87D), units of 1e-8 radian, terms with an
// amplitude down to about 0.25 arc second kept.
constexpr Term kL0[] = {
    {175347046, 0, 0},
    {3341656, 4.6692568, 6283.0758500},
    {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},
    {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},
    {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},
    {990, 5.233, 5884.927},
    {902, 2.045, 26.298},
    {857, 3.508, 398.149},
    {780, 1.179, 5223.694},
    {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},
    {492, 4.205, 775.523},
    {357, 2.920, 0.067},
    {317, 5.849, 11790.629},
    {284, 1.899, 796.298},
    {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},
    {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},
    {202, 2.458, 6069.777},
    {156, 0.833, 213.299},
    {132, 3.411, 2942.463},
    {126, 1.083, 20.775},
    {115, 0.645, 0.980},
    {103, 0.636, 4694.003},
    {102, 0.976, 15720.839},
    {102, 4.267, 7.114},
    {99, 6.21, 2146.17},
    {98, 0.68, 155.42},
    {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},
    {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},
    {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},
    {74, 3.50, 3154.69},
    {74, 4.68, 801.82},
    {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},
    {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},
    {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},
    {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},
    {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},
    {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},
    {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},
    {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},
    {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},
    {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
constexpr Term kL1[] = {
    {628331966747, 0, 0},       {206059, 2.678235, 6283.075850},
    {4303, 2.6351, 12566.1517}, {425, 1.590, 3.523},
    {119, 5.796, 26.298},       {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},       {72, 1.14, 529.69},
    {68, 1.87, 398.15},         {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},        {56, 2.17, 155.42},
    {45, 0.40, 796.30},         {36, 0.47, 775.52},
    {29, 2.65, 7.11},           {21, 5.34, 0.98},
    {19, 1.85, 5486.78},        {19, 4.97, 213.30},
    {17, 2.99, 6275.96},        {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},        {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},        {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},        {12, 2.08, 4694.00},
    {11, 0.77, 553.57},         {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},        {9, 2.70, 242.73},
    {9, 5.64, 951.72},          {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},         {6, 4.67, 4690.48},
};
constexpr Term kL2[] = {
    {52919, 0, 0},     {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.30}, {16, 3.68, 155.42},        {10, 0.76, 18849.23},    {9, 2.06, 77713.77},
    {7, 0.83, 775.52}, {5, 4.66, 1577.34},        {4, 1.03, 7.11},         {4, 3.44, 5573.14},
    {3, 5.14, 796.30}, {3, 6.05, 5507.55},        {3, 1.19, 242.73},       {3, 6.12, 529.69},
    {3, 0.31, 398.15}, {3, 2.28, 553.57},         {2, 4.38, 5223.69},      {2, 3.75, 0.98},
};
constexpr Term kL3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},          {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52},        {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
constexpr Term kL4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr Term kL5[] = {{1, 3.14, 0}};

template <std::size_t N> double Series(const Term (&terms)[N], double tau)
{
    double sum = 0;
    for (const Term& t : terms)
        sum += t.a * std::cos(t.b + t.c * tau);
    return sum;
}

// Brings an angle into 0 to 360. std::fmod keeps the sign of its argument, so -30 stays -30 and
// needs the added turn to become 330.
double Normalize(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Nutation in longitude in degrees (the short series, good to about half a second of arc).
double NutationInLongitude(double t)
{
    const double omega = (125.04452 - 1934.136261 * t) * kDegree;
    const double sunMean = (280.4665 + 36000.7698 * t) * kDegree;
    const double moonMean = (218.3165 + 481267.8813 * t) * kDegree;
    // Amplitudes in arc seconds. The largest, 17.2, shifts the moment the Sun reaches a longitude
    // by about seven minutes, enough to move an event near midnight to another day.
    const double arcSeconds = -17.20 * std::sin(omega) - 1.32 * std::sin(2 * sunMean) -
                              0.23 * std::sin(2 * moonMean) + 0.21 * std::sin(2 * omega);
    return arcSeconds / 3600.0;
}

// Sun–Earth distance in astronomical units, from the Sun's mean anomaly; enough for the aberration.
double SunDistance(double t)
{
    const double m = (357.52911 + 35999.05029 * t) * kDegree;
    const double e = 0.016708634 - 0.000042037 * t;
    const double centre = (1.914602 - 0.004817 * t) * std::sin(m) + 0.019993 * std::sin(2 * m);
    // The equation of the centre is in degrees but m is in radians, hence the conversion before
    // they are added.
    const double v = m + centre * kDegree;
    return 1.000001018 * (1 - e * e) / (1 + e * std::cos(v));
}

} // namespace

double SunApparentLongitude(double jdeTT)
{
    // The VSOP87 series take millennia from J2000, the nutation and distance formulas centuries;
    // mixing up tau and t would make the slow terms wrong by a factor of ten.
    const double tau = (jdeTT - kJ2000) / 365250.0;
    const double t = tau * 10;
    // Nested multiplication by tau gives L0 + L1 τ + L2 τ² and so on without computing powers.
    const double l =
        (Series(kL0, tau) +
         tau * (Series(kL1, tau) +
                tau * (Series(kL2, tau) +
                       tau * (Series(kL3, tau) + tau * (Series(kL4, tau) + tau * Series(kL5, tau)))))) /
        1e8;
    // Seen from the Earth, the Sun stands opposite to the Earth's heliocentric direction.
    double sun = l / kDegree + 180.0;
    sun -= 0.09033 / 3600.0; // VSOP to FK5
    sun += NutationInLongitude(t);
    // Aberration: the Sun appears about 20.5 arc seconds behind its geometric place, slightly more
    // when it is nearer.
    sun -= 20.4898 / 3600.0 / SunDistance(t);
    return Normalize(sun);
}

// Finds the crossing nearest to the starting date jdeTT, so the guess has to lie well within half
// a year of the wanted one.
double SunReachesLongitude(double degrees, double jdeTT)
{
    double jd = jdeTT;
    for (int i = 0; i < 20; ++i) {
        // Wraps the difference into -180 to 180. With a target of 0 and the Sun at 350 it is 10, a
        // step of about 10.1 days forward; the plain difference of -350 would go back almost a
        // year.
        double diff = Normalize(degrees - SunApparentLongitude(jd) + 180.0) - 180.0;
        const double step = diff * 365.2422 / 360.0;
        jd += step;
        // 1e-7 day is under a hundredth of a second. The step assumes the Sun's mean speed, which
        // is a few percent off, so the error shrinks quickly.
        if (std::abs(step) < 1e-7)
            break;
    }
    return jd;
}

// k counts lunations from the new moon of 6 January 2000, negative before it, and has to be whole
// for the result to be a new moon. The mean date comes first, then the periodic corrections, in
// days.
double NewMoon(double k)
{
    const double t = k / 1236.85;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * t2 - 0.000000150 * t3 + 0.00000000073 * t4;
    // Scales terms containing the Sun's anomaly m, since the eccentricity of the Earth's orbit
    // slowly shrinks; the term in 2m takes it squared.
    const double e = 1 - 0.002516 * t - 0.0000074 * t2;
    const double m = (2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3) * kDegree;
    const double mm =
        (201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4) * kDegree;
    const double f =
        (160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4) * kDegree;
    const double omega = (124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3) * kDegree;
    jde += -0.40720 * std::sin(mm) + 0.17241 * e * std::sin(m) + 0.01608 * std::sin(2 * mm) +
           0.01039 * std::sin(2 * f) + 0.00739 * e * std::sin(mm - m) - 0.00514 * e * std::sin(mm + m) +
           0.00208 * e * e * std::sin(2 * m) - 0.00111 * std::sin(mm - 2 * f) -
           0.00057 * std::sin(mm + 2 * f) + 0.00056 * e * std::sin(2 * mm + m) - 0.00042 * std::sin(3 * mm) +
           0.00042 * e * std::sin(m + 2 * f) + 0.00038 * e * std::sin(m - 2 * f) -
           0.00024 * e * std::sin(2 * mm - m) - 0.00017 * std::sin(omega) - 0.00007 * std::sin(mm + 2 * m) +
           0.00004 * std::sin(2 * mm - 2 * f) + 0.00004 * std::sin(3 * m) +
           0.00003 * std::sin(mm + m - 2 * f) + 0.00003 * std::sin(2 * mm + 2 * f) -
           0.00003 * std::sin(mm + m + 2 * f) + 0.00003 * std::sin(mm - m + 2 * f) -
           0.00002 * std::sin(mm - m - 2 * f) - 0.00002 * std::sin(3 * mm + m) + 0.00002 * std::sin(4 * mm);
    // The planetary arguments.
    const double a[14] = {299.77 + 0.107408 * k - 0.009173 * t2,
                          251.88 + 0.016321 * k,
                          251.83 + 26.651886 * k,
                          349.42 + 36.412478 * k,
                          84.66 + 18.206239 * k,
                          141.74 + 53.303771 * k,
                          207.14 + 2.453732 * k,
                          154.84 + 7.306860 * k,
                          34.52 + 27.261239 * k,
                          207.19 + 0.121824 * k,
                          291.34 + 1.844379 * k,
                          161.72 + 24.198154 * k,
                          239.56 + 25.513099 * k,
                          331.55 + 3.592518 * k};
    // Amplitudes in days, paired by index with the angles in a, which are in degrees.
    const double w[14] = {0.000325, 0.000165, 0.000164, 0.000126, 0.000110, 0.000062, 0.000060,
                          0.000056, 0.000047, 0.000042, 0.000040, 0.000037, 0.000035, 0.000023};
    for (int i = 0; i < 14; ++i)
        jde += w[i] * std::sin(a[i] * kDegree);
    return jde;
}

// TT minus Universal Time in seconds, about 63.9 for 2000. A year outside the fitted spans gets an
// extrapolated value.
double DeltaT(double year)
{
    // The polynomials of Espenak and Meeus for 1986–2005 and 2005–2050.
    const double t = year - 2000;
    if (year < 2005)
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * t * t * t * t +
               0.00002373599 * t * t * t * t * t;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
}

// Uses the mean Gregorian year, so it can differ from the calendar by a day or so, which hardly
// changes DeltaT.
double DecimalYear(double jd)
{
    return 2000.0 + (jd - kJ2000) / 365.2425;
}

long JstDayNumber(double jdeTT)
{
    const double ut = jdeTT - DeltaT(DecimalYear(jdeTT)) / 86400.0;
    // Julian days begin at noon UT: 0.5 moves the boundary to midnight and 9/24 to midnight in
    // Japan. UT 2451545.0 is 21:00 there and stays day 2451545; 2451545.125 is midnight and gives
    // 2451546.
    return static_cast<long>(std::floor(ut + 0.5 + 9.0 / 24.0));
}

long DayNumber(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day last. January and February become
    // months 10 and 11 of the year before: 1 January 2000 has a = 1, y = 6799, m = 10 and gives
    // 2451545.
    const int a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// The inverse of DayNumber, with b the century, d the year in it, e the day since 1 March and m
// the month from March. 2451545 gives b = 67, d = 99, e = 306 and m = 10, which is 1 January 2000.
void FromDayNumber(long jdn, int& year, int& month, int& day)
{
    const long a = jdn + 32044;
    const long b = (4 * a + 3) / 146097;
    const long c = a - 146097 * b / 4;
    const long d = (4 * c + 3) / 1461;
    const long e = c - 1461 * d / 4;
    const long m = (5 * e + 2) / 153;
    day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    month = static_cast<int>(m + 3 - 12 * (m / 10));
    year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

int Weekday(long jdn)
{
    // Sunday is 0: 2451545 gives 6, a Saturday.
    return static_cast<int>((jdn + 1) % 7);
}

} // namespace calendar_data
