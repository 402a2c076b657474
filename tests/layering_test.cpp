// layering_test.cpp -- every include of src/ points down: no folder includes a floor above its own
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The README's floors, from the bottom: 1 platform; 2 util and input; 3 frame; 4 scores, game,
// settings_menu and music; 5 the shell and the song player. A folder may include its own floor and
// the floors below it; the song player, a program of its own, only the floors below the shell's.
const std::vector<std::string> AboveFloor3 = {"game/", "scores/", "settings_menu/", "music/", "shell/"};
const std::vector<std::string> AboveFloor2 = {"frame/", "game/", "scores/", "settings_menu/", "music/", "shell/"};
const std::vector<std::string> AboveFloor1 = {"util/", "input/", "frame/", "game/", "scores/", "settings_menu/", "music/", "shell/"};

struct FloorRule {
    std::string folder;                   // below src/
    std::vector<std::string> forbidden;   // include prefixes its files must not use
};

const std::vector<FloorRule> FloorRules = {
    {"platform/", AboveFloor1},
    {"util/", AboveFloor2},
    {"input/", AboveFloor2},
    {"frame/", AboveFloor3},
    {"scores/", {"shell/"}},
    {"game/", {"shell/"}},
    {"settings_menu/", {"shell/"}},
    {"music/", {"shell/"}},
    {"song_player/", {"shell/"}},
};

// Every include of the files below src/<folder>, as "path:line: include".
std::vector<std::string> UpwardIncludes(const FloorRule& rule)
{
    static const std::regex IncludeLine(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    std::vector<std::string> found;
    const fs::path root = fs::path(SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(root / rule.folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); number++) {
            std::smatch match;
            if (!std::regex_search(line, match, IncludeLine))
                continue;
            for (const std::string& prefix : rule.forbidden)
                if (match[1].str().rfind(prefix, 0) == 0)
                    found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + ": " +
                                    match[1].str());
        }
    }
    return found;
}

}  // namespace

TEST(Layering, NoFloorIncludesAFloorAboveIt)
{
    for (const FloorRule& rule : FloorRules) {
        SCOPED_TRACE(rule.folder);
        ASSERT_TRUE(fs::is_directory(fs::path(SOURCE_DIR) / "src" / rule.folder));
        EXPECT_EQ(UpwardIncludes(rule), std::vector<std::string>{});
    }
}

// The rules cover every folder of src/ but the shell, which may include anything.
TEST(Layering, EveryFolderHasARule)
{
    for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / "src")) {
        if (!entry.is_directory() || entry.path().filename() == "shell")
            continue;
        const std::string folder = entry.path().filename().string() + "/";
        bool ruled = false;
        for (const FloorRule& rule : FloorRules)
            ruled = ruled || rule.folder == folder;
        EXPECT_TRUE(ruled) << folder;
    }
}

// The scan itself sees includes: the frame routine draws through the platform.
TEST(Layering, TheScanFindsAnInclude)
{
    const std::vector<std::string> found = UpwardIncludes({"frame/", {"platform/"}});
    const std::regex expected(R"(frame/frame_routine\.cpp:\d+: platform/display\.h)");
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& f) { return std::regex_match(f, expected); }));
}
