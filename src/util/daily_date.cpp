// daily_date.cpp -- the daily tower's day and the random start it gives
#include "util/daily_date.h"

#include <cstdio>
#include <ctime>

namespace {

bool IsLeapYear(int year)
{
    // Gregorian rule: 2024 and 2000 are leap years, but 2100 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be in 1..12, since it indexes days[month - 1]; for 2024 and month 2 this
    // gives 29.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool ValidDay(int year, int month, int day)
{
    // The month range is checked before DaysInMonth runs, so the array is never indexed out of
    // range.
    return year >= DailyFirstYear && year <= DailyLastYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

// splitmix64: neighbouring days give unrelated values.
uint64_t Spread(uint64_t z)
{
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr uint64_t DailySalt = 0x6461696c79746f77ULL;   // keeps a day's values apart from the plain seeds

}  // namespace

int DailyDateNumber(const std::string& date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return 0;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; p++)
        for (int i = 0; i < lengths[p]; i++) {
            char c = date[starts[p] + i];
            if (c < '0' || c > '9')
                return 0;
            // For "2024-03-05" the parts become 2024, 3 and 5, and the result is 20240305.
            parts[p] = parts[p] * 10 + (c - '0');
        }
    if (!ValidDay(parts[0], parts[1], parts[2]))
        return 0;
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

std::string DailyDateText(int number)
{
    // For 20240305 this gives year 2024, month 3 and day 5; zero or a negative number is rejected
    // as invalid.
    const int year = number / 10000, month = number / 100 % 100, day = number % 100;
    if (number <= 0 || !ValidDay(year, month, day))
        return "";
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string TodayDailyDate()
{
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    // The player's local time is used, so the day changes at their own midnight.
    localtime_r(&now, &local);
    return DailyDateText((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

uint64_t DailyRandomStart(int dateNumber)
{
    // The date is XORed with the salt, but DailySeed adds it instead, so the two values come from
    // different inputs to Spread.
    uint64_t state = Spread(uint64_t(uint32_t(dateNumber)) ^ DailySalt);
    // A zero result is never returned; it is turned into 1.
    return state ? state : 1;
}

int DailySeed(int dateNumber)
{
    // Only the upper 32 bits are kept and read as an int, so the seed may be negative.
    return static_cast<int>(static_cast<uint32_t>(Spread(uint64_t(uint32_t(dateNumber)) + DailySalt) >> 32));
}
