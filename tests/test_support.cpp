// test_support.cpp -- fixtures shared by the test programs
#include "test_support.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "frame/display_state.h"
#include "platform/display.h"
#include "platform/headless_script.h"
#include "platform/system.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

// Scratch folders live under the folder the test program started in, whatever folder a test has
// entered since.
static const fs::path StartFolder = fs::current_path();

// The static flag starts the platform and installs the exit hook only once per test program; later
// calls skip straight to resetting the tables.
void UseHeadlessPlatform()
{
    static bool started = false;
    if (!started) {
        started = true;
        HeadlessStart();
        TestSetExitHook([](int code) { throw ProgramExit{code}; });
    }
    // Outside the flag, so each test begins from the start values even after an earlier test
    // changed the global tables.
    CreateTables();
}

std::string MakeScratchDir(const std::string& name)
{
    // ctest runs test cases as parallel processes: each case gets folders of its own.
    fs::path dir = StartFolder / "test-scratch";
    // Outside a running test there is no test info, and the folder is just test-scratch/<name>.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        dir /= std::string(test->test_suite_name()) + "." + test->name();
    dir /= name;
    std::error_code ec;
    // Clearing with an error code means a folder that does not exist yet is not a failure.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir.string();
}

std::string MakeGameTree(const std::string& name)
{
    std::string root = MakeScratchDir(name);
    // The target was just emptied, so Files does not exist yet and the recursive copy creates it.
    fs::copy(fs::path(SOURCE_DIR) / "data" / "Files", fs::path(root) / "Files", fs::copy_options::recursive);
    SysChangeDir(root + "/Files/252");
    return root;
}

bool OpenTestDisplay(int width, int height)
{
    VidSelectEngine(EngineSoftware);
    return VidOpen(width, height, 0, 60);
}

bool OpenTestDisplay(int width, int height, int virtualWidth, int virtualHeight)
{
    if (!OpenTestDisplay(width, height))
        return false;
    // The platform's mapping and the frame's globals are both set, because drawing code reads
    // VirtualWidth and VirtualHeight.
    VidSetVirtualResolution(virtualWidth, virtualHeight);
    VirtualWidth = virtualWidth;
    VirtualHeight = virtualHeight;
    return true;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open compares equal to the end iterator at once, so the result is
    // "".
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    SysReadLines(path, lines);
    return lines;
}

std::vector<std::string> LogLines(const std::string& folder)
{
    return ReadLines(folder + "/Debug.txt");
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void WriteTestWav(const std::string& path, int rate, int bits, const std::vector<int>& samples)
{
    // Any depth other than 16 is written as 8 bits, one byte per sample.
    const uint32_t bytesPerSample = bits == 16 ? 2 : 1;
    const uint32_t dataBytes = uint32_t(samples.size()) * bytesPerSample;
    std::string wav;
    auto u32 = [&](uint32_t v) { wav += {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [&](uint32_t v) { wav += {char(v), char(v >> 8)}; };
    wav += "RIFF";
    // 36 counts "WAVE", the 24-byte fmt chunk and the 8-byte data header; 8000 samples at 8 bits
    // give 8036.
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);   // PCM
    u16(1);   // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate) * bytesPerSample);   // bytes per second
    u16(bytesPerSample);                    // block size
    u16(uint32_t(bits));
    wav += "data";
    u32(dataBytes);
    for (int sample : samples) {
        if (bytesPerSample == 2)
            u16(uint32_t(uint16_t(int16_t(sample))));
        else
            wav += char(sample);
    }
    WriteFile(path, wav);
}
