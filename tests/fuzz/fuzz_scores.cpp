// fuzz_scores.cpp -- scores.dat of any bytes: LoadScores reads it, SaveScores writes the list, and a
// second LoadScores must give the same records in the same order
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "scores/score_file.h"
#include "shell/startup.h"

namespace {

// Compares every field that the save and reload must keep; Best is checked from index 1 up to
// ScoreBestCount, so Best[0] is not compared.
bool SameRecord(const Scores& a, const Scores& b)
{
    if (a.Score != b.Score || a.Timestamp != b.Timestamp || a.Badges != b.Badges || a.Name != b.Name ||
        a.Level != b.Level || a.GameMode != b.GameMode || a.GameFlags != b.GameFlags || a.Quit != b.Quit)
        return false;
    for (int i = 1; i < ScoreBestCount; ++i)
        if (a.Best[i] != b.Best[i])
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStart("scores");
    CreateTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each input starts from a folder without scores.dat or the .bad copies left beside it by an
    // earlier input.
    FuzzRemoveFile("scores.dat");
    FuzzWriteFile("scores.dat", data, size);
    // Cleared before each load, so the list holds only what that load reads.
    ScoreList.clear();
    LoadScores();
    // A copy, because the second load replaces ScoreList.
    std::vector<Scores> first(ScoreList.begin(), ScoreList.end());

    // SaveScores writes the first load's list back to scores.dat, which the second LoadScores then
    // reads.
    FuzzCheck(SaveScores(), "the list is saved");
    ScoreList.clear();
    LoadScores();
    std::vector<Scores> second(ScoreList.begin(), ScoreList.end());
    FuzzCheck(first.size() == second.size(), "as many records come back as were saved");
    for (size_t i = 0; i < first.size(); ++i)
        FuzzCheck(SameRecord(first[i], second[i]), "every record comes back the same, in the same place");
    return 0;
}
