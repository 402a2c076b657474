// screenshot.h -- the back buffer saved as a PNG file in the data folder
#pragma once
#include <string>

void TakeScreenshot();
std::string CleanFileName(const std::string& text);   // without the characters a file name cannot hold
// "<game> <subtitle> (Screenshot_<date>_<time>)" cleaned, plus ".png"
std::string ScreenshotFileName(const std::string& date, const std::string& time);
// The name itself, or with " 2", " 3" ... before ".png" when a file of that name is already there.
std::string UnusedScreenshotName(const std::string& name);
