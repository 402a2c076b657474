// test_support.h -- fixtures shared by the test programs
#pragma once
#include <string>
#include <vector>

// Starts the headless platform once per test program and creates every global table with its
// start values, as start-up would. Safe to call from every test.
void UseHeadlessPlatform();

// A fresh, empty folder for one test under build/test-scratch/<name>; returns its absolute path.
std::string MakeScratchDir(const std::string& name);

// Lays out <root>/Files/252 (and Common) as the program expects, copying the real data tree, and
// makes <root>/Files/252 the current folder. Returns the root.
std::string MakeGameTree(const std::string& name);

// A software display of width x height (a window) on the platform already started. With a virtual
// area, drawing coordinates are mapped onto it and the frame's VirtualWidth and VirtualHeight say so.
// False when the display cannot be opened.
bool OpenTestDisplay(int width, int height);
bool OpenTestDisplay(int width, int height, int virtualWidth, int virtualHeight);

// Files, byte for byte
std::string ReadFile(const std::string& path);                      // the whole file; "" when it cannot be read
void WriteFile(const std::string& path, const std::string& bytes);  // creates or replaces the file
std::vector<std::string> ReadLines(const std::string& path);        // its lines as the game reads them; none when missing

// The game's log, Debug.txt in a folder
std::vector<std::string> LogLines(const std::string& folder);           // its lines; none when there is no log
bool HasLine(const std::vector<std::string>& lines, const std::string& line);  // one line is exactly this

// A mono PCM WAV at rate with these samples: 8 bits (0..255, 128 silent) or 16 bits (signed).
void WriteTestWav(const std::string& path, int rate, int bits, const std::vector<int>& samples);

// Thrown by the headless platform's exit hook, so a test can run code that ends the program.
struct ProgramExit {
    int code;
};
