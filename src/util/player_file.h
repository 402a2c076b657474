// player_file.h -- the files a player keeps between starts (Setup.ini, scores.dat): read within a size
// cap, damaged ones kept aside rather than overwritten, and saves whose failures are told
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct PlayerFile {
    std::string name;              // the file's name in its folder
    size_t cap = 0;                // bytes read at most; a longer file is kept aside whole
    size_t lineCap = 0;            // lines read at most (0: no limit); a longer file is kept aside whole
    bool savesBlocked = false;     // a damaged file could not be moved aside: nothing is written over it
    std::string blockedReason;
    std::string gameFolderCopy;    // a file kept outside the trees: the game folder's copy, read while it has none

    PlayerFile(std::string fileName, size_t byteCap, size_t lineLimit = 0)
        : name(std::move(fileName)), cap(byteCap), lineCap(lineLimit) {}
};

// Reads the file, after removing the temporary files of a save that was killed; while the player's own
// folder has none, the data tree's copy is read (and, being never written, is only told about when
// damaged). Returns true with the text (whole lines within the cap) when there was something to read. A file that exists but cannot
// be read, or is over the cap, is moved aside to <name>.bad so the next save cannot destroy it; when
// that fails, later saves are skipped for this session. Every such step adds a sentence to problems,
// for the log and for the player.
bool LoadPlayerFile(PlayerFile& file, std::string& text, std::vector<std::string>& problems);
// Writes the lines safely over the file. False, with a sentence in problem, when it was not written.
bool SavePlayerFile(PlayerFile& file, const std::vector<std::string>& lines, std::string& problem);

// The sentences of the saves that failed since the list was last cleared, oldest first: what the
// farewell tells the player, whose last chance to hear it that is.
extern std::vector<std::string> FailedSaves;
