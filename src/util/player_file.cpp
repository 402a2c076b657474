// player_file.cpp -- the files a player keeps between starts: capped reading, keeping damaged files
// aside, and saves that never destroy what they cannot read
#include "util/player_file.h"

#include "platform/system.h"

namespace {

std::string SizeText(size_t bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MB";
    return std::to_string(bytes / 1024) + " kB";
}

// Moves the file out of the way of the next save, or blocks the saves when it cannot.
void KeepAside(PlayerFile& file, const std::string& why, std::vector<std::string>& problems)
{
    std::string movedTo, reason;
    if (SysMoveAside(file.name, movedTo, reason)) {
        size_t slash = movedTo.rfind('/');
        problems.push_back(file.name + " " + why + ": kept as " +
                           (slash == std::string::npos ? movedTo : movedTo.substr(slash + 1)));
        return;
    }
    file.savesBlocked = true;
    file.blockedReason = why + ", and could not be moved aside (" + reason + ")";
    problems.push_back(file.name + " " + file.blockedReason + ": it is not saved this session");
}

}  // namespace

bool LoadPlayerFile(PlayerFile& file, std::string& text, std::vector<std::string>& problems)
{
    text.clear();
    // Every load looks afresh: the player may have mended the file since the last one.
    std::string blockedBefore = file.savesBlocked ? file.blockedReason : "";
    file.savesBlocked = false;
    file.blockedReason.clear();
    SysRemoveStaleTemporaryFiles(file.name);
    // Until the player's folder has its own copy, the one in the game's folder is read (a game folder
    // that became read-only keeps the player's runs and settings). That copy is never written: saves go
    // to the player's folder, so a damaged one needs neither moving aside nor blocking the saves.
    std::string readPath = SysReadPath(file.name);
    SysTextFile read = SysReadTextCapped(readPath, file.cap);
    if (!read.exists && readPath == file.name && !file.gameFolderCopy.empty()) {
        readPath = file.gameFolderCopy;
        read = SysReadTextCapped(readPath, file.cap);
    }
    const bool inGameFolder = readPath != file.name;
    if (!read.exists)
        return false;
    std::vector<std::string> found;
    bool usable = false;
    auto damaged = [&](const std::string& why) {
        if (inGameFolder)
            found.push_back(file.name + " in the game's folder " + why);
        else
            KeepAside(file, why, found);
    };
    if (read.folder && inGameFolder) {
        found.push_back(file.name + " in the game's folder is a folder: it is not read");
    } else if (read.folder) {
        // A folder holds whatever someone put there: it is left alone, and nothing is saved over it.
        file.savesBlocked = true;
        file.blockedReason = "is a folder";
        found.push_back(file.name + " is a folder: it is not saved this session");
    } else if (!read.readable) {
        damaged("could not be read (" + read.reason + ")");
    } else {
        usable = true;
        text = std::move(read.text);
        size_t lines = 0, at = 0;
        bool tooLong = false;
        while (file.lineCap > 0 && (at = text.find('\n', at)) != std::string::npos) {
            ++at;
            if (++lines == file.lineCap) {
                tooLong = at < text.size();
                text.resize(at);
                break;
            }
        }
        if (read.oversized)
            damaged("is over " + SizeText(file.cap) + ", only its start was read");
        else if (tooLong)
            damaged("has over " + std::to_string(file.lineCap) + " lines, only the first were read");
    }
    // Saves blocked for the same reason as before were reported then.
    if (!(file.savesBlocked && file.blockedReason == blockedBefore))
        problems.insert(problems.end(), found.begin(), found.end());
    return usable;
}

std::vector<std::string> FailedSaves;

bool SavePlayerFile(PlayerFile& file, const std::vector<std::string>& lines, std::string& problem)
{
    if (file.savesBlocked) {
        problem = "Not saving " + file.name + ": it " + file.blockedReason;
        FailedSaves.push_back(problem);
        return false;
    }
    std::string reason;
    if (SysWriteLinesSafely(file.name, lines, &reason))
        return true;
    problem = "Could not save " + file.name + " (" + reason + ")";
    FailedSaves.push_back(problem);
    return false;
}
