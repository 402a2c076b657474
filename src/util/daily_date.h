// daily_date.h -- the daily tower's day: its date as "YYYY-MM-DD", as a number, and the random start it gives
//
// Every copy of the game builds the same tower on the same day: the run's random source starts from the
// date alone, never from the clock or from anything played before.
#pragma once
#include <cstdint>
#include <string>

constexpr int DailyFirstYear = 2000, DailyLastYear = 9999;   // the years a daily date may name

// A valid calendar date "YYYY-MM-DD" (exactly that shape) gives its number YYYYMMDD; anything else 0.
int DailyDateNumber(const std::string& date);
std::string DailyDateText(int number);   // the "YYYY-MM-DD" of a valid number; "" for anything else
std::string TodayDailyDate();            // the player's local date now, "YYYY-MM-DD"

// The run's random source at its start and the seed it reseeds it with, both from the date only.
uint64_t DailyRandomStart(int dateNumber);
int DailySeed(int dateNumber);
