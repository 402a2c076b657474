// debug_log.h -- Debug.txt, the progress record of a start
#pragma once
#include <string>

extern std::string DebugLogPath;        // "Debug.txt" (in the data folder), or the installed game's absolute path

void OpenDebugLog();                    // creates DebugLogPath (data folder current) and writes the header
void LogLine(const std::string& text);  // one line, flushed at once
void CloseDebugLog();
