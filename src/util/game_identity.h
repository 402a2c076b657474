// game_identity.h -- the game's names and number, and its folder in the data tree
#pragma once
#include <string>

// ---- Identity ----------------------------------------------------------------
constexpr int WeekNumber = 252;
extern const std::string GameName;          // "Vodod Pilko"
extern const std::string GameSubtitle;      // "devuze the Vornspires"
extern std::string GameTitleText;           // "#252 : Vodod Pilko devuze the Vornspires"
extern const std::string GameFolder;        // "252/"
extern const std::string UserFolderName;    // the per-user tree's folder name, "vodod-pilko"

void ResetGameIdentity();   // the start values (the title text)
void EnterGameFolder();     // from the data folder into 252/

// A round trip out of the game folder: into the data folder (no subfolder) or one of its folders such
// as "Common/", and back into the game folder when the trip goes out of scope, whatever way it leaves.
class FolderTrip {
public:
    explicit FolderTrip(const std::string& dataSubfolder = "");
    ~FolderTrip();
    FolderTrip(const FolderTrip&) = delete;
    FolderTrip& operator=(const FolderTrip&) = delete;

private:
    bool inSubfolder;
};
