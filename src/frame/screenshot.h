// screenshot.h -- the back buffer saved as a PNG file where the player keeps pictures
#pragma once
#include <string>

struct GameTrees;

void TakeScreenshot();
// Where F11 saves, ending in "/": a copy run from its build folder beside its data; an installed game
// in vodod-pilko/ of the player's pictures folder, else in the player's folder. "" without trees.
std::string ScreenshotFolder(const GameTrees& trees, const std::string& picturesFolder);
std::string CleanFileName(const std::string& text);   // without the characters a file name cannot hold
// "<game> <subtitle> (Screenshot_<date>_<time>)" cleaned, plus ".png"
std::string ScreenshotFileName(const std::string& date, const std::string& time);
// The name itself, or with " 2", " 3" ... before ".png" when a file of that name is already there.
std::string UnusedScreenshotName(const std::string& name);
