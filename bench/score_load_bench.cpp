// score_load_bench.cpp -- loading a scores.dat at its size cap: time and peak memory, per kind of file
//
//   score_load_bench
//
// Writes four files of 4 MB (the cap) in a scratch folder: real records, lines of nothing but "|",
// bare line feeds, and one line without end; loads each with LoadScores in a process of its own and
// prints its wall time and the growth of the process's peak resident memory.
//
// Prints: RESULT bench=score_load kind=<..> ms=<..> peak_mb=<..> records=<..>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/headless.h"
#include "platform/system.h"
#include "scores/score_file.h"

namespace {

constexpr size_t Cap = 4 * 1024 * 1024;

long PeakKb()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string Fill(const std::string& unit)
{
    std::string out;
    out.reserve(Cap);
    while (out.size() + unit.size() <= Cap)
        out += unit;
    return out;
}

std::string RealRecords()
{
    std::string out;
    for (int n = 0; out.size() < Cap - 200; ++n) {
        Scores record;
        record.Score = 1000 + n % 9000;
        record.Timestamp = 748000000000LL + n;
        record.Name = "Climber " + std::to_string(n % 97);
        for (int i = 1; i <= 30; ++i)
            record.Best[i] = (n + i) % 5;
        out += ScoreLine1(record) + "\r\n" + ScoreLine2(record) + "\r\n";
    }
    return out;
}

}  // namespace

int main()
{
    HeadlessStart();
    char folder[] = "/tmp/vp-score-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    SysChangeDir(folder);
    const std::pair<const char*, std::string> kinds[] = {
        {"records", RealRecords()}, {"bars", Fill("|\n")}, {"linefeeds", Fill("\n")}, {"one_line", std::string(Cap, '7')}};
    for (const auto& [kind, bytes] : kinds) {
        {
            std::ofstream out("scores.dat", std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        pid_t child = fork();
        if (child == 0) {
            long before = PeakKb();
            auto began = std::chrono::steady_clock::now();
            LoadScores();
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            std::printf("RESULT bench=score_load kind=%s ms=%.1f peak_mb=%.1f records=%zu\n", kind, ms,
                        (PeakKb() - before) / 1024.0, ScoreList.size());
            std::fflush(stdout);
            _exit(0);
        }
        waitpid(child, nullptr, 0);
        unlink("scores.dat");
        unlink("scores.dat.bad");
    }
    rmdir(folder);
    return 0;
}
