// system.h -- files and folders, the clock, sleeping, the random source, dates, memory figures, exit
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game_trees.h"   // the game's two trees, which every file and folder function here follows

void SysEnterProgramFolder();                     // makes the executable's own folder current
void SysChangeDir(const std::string& path);       // relative or absolute; failure leaves the folder
std::string SysCurrentDir();
bool SysFileExists(const std::string& path);      // a file or a folder
bool SysCreateDir(const std::string& path);
bool SysCreateFile(const std::string& path);      // empty file, closed at once
bool SysDeleteFile(const std::string& path);

// Text files: one byte per character; readers end a line at LF and drop CR; writers end lines with CR LF.
bool SysReadLines(const std::string& path, std::vector<std::string>& lines);   // false when it cannot be read
// Writes the whole file through a temporary file beside it, flushed to disk and renamed over the old
// one, so the old file survives any failure. A symbolic link is written through to its target, and
// the file keeps its mode. False when nothing was replaced; reason then says why.
bool SysWriteLinesSafely(const std::string& path, const std::vector<std::string>& lines,
                         std::string* reason = nullptr);
// The same for bytes written as they are.
bool SysWriteBytesSafely(const std::string& path, const std::string& data, std::string* reason = nullptr);

// A file the player may have damaged, read whole but never more than a cap.
struct SysTextFile {
    bool exists = false;      // something is there under that name (a folder too)
    bool folder = false;      // it is a folder, not a file
    bool readable = false;    // opened and read to its end, or to the cap
    bool oversized = false;   // longer than the cap: text holds the lines within the cap only
    std::string reason;       // why it could not be read (the system's error text)
    std::string text;         // the bytes read
};
SysTextFile SysReadTextCapped(const std::string& path, size_t maxBytes);
// Calls lineFn for every line of text: lines end at LF, every CR is dropped, and a last line
// without LF counts. Stops early when lineFn returns false.
void SysForEachLine(const std::string& text, const std::function<bool(const std::string& line)>& lineFn);
// Renames a file (or link, or folder) to <path>.bad, or <path>.bad2 ... .bad9 when those names are
// taken; never replaces anything. The new name, or false and the reason.
bool SysMoveAside(const std::string& path, std::string& movedTo, std::string& reason);
// Removes the temporary files SysWriteLinesSafely left beside path (or its link's target) when its
// process was killed half-way; those of a process still running stay.
void SysRemoveStaleTemporaryFiles(const std::string& path);
// The same for every file of a folder whose name ends in extension (".rpl": x.rpl.tmp<pid>).
void SysRemoveStaleTemporaryFilesIn(const std::string& folder, const std::string& extension);
// The first maxBytes bytes of a plain file (all of a shorter one), without reading the rest.
SysTextFile SysReadFileStart(const std::string& path, size_t maxBytes);
// The last maxBytes bytes of a plain file (all of a shorter one); fileSize is its whole size.
SysTextFile SysReadFileEnd(const std::string& path, size_t maxBytes, uint64_t& fileSize);
// Adds the bytes at the end of a plain file (made when missing, a link followed to its target) and
// flushes them to disk; what the file held stays as it was. False, with the reason, when it could not.
bool SysAppendBytes(const std::string& path, const std::string& data, std::string* reason = nullptr);

// A log-style file kept open: each line is flushed as it is written.
int SysOpenLog(const std::string& path);          // creates or empties the file; 0 on failure
void SysLogLine(int file, const std::string& text);
void SysCloseLog(int file);

int SysClock();                                   // milliseconds since start-up
// Real microseconds on a steady clock, also on the headless platform: for measuring costs only, never
// for the game's own timing.
int64_t SysMicroseconds();
void SysSleep(int ms);

void SysSeedRandom(int seed);
int SysRandInt(int a, int b);                     // inclusive; a > b is swapped
float SysRandReal(float a, float b);              // [a, b)
// The whole state of the random source, so a recorded run can be played again from the same draws.
uint64_t SysRandomState();
void SysSetRandomState(uint64_t state);           // 0 is not a state the source can hold: it takes its start value

std::string SysDateText();                        // "%d %b %Y", English month names
std::string SysTimeText();                        // "%H:%M:%S"

int64_t SysMemoryAllocated();                     // bytes in use by the program
int SysCollectMemory();                           // one collection pass; the number it reports

[[noreturn]] void SysExit(int code);

// The player's pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), with $HOME filled in. "" when
// neither names an absolute folder, or it names the home folder itself (the XDG way to say "none").
// In a page: a folder in memory, from which the browser downloads the pictures (SysOfferDownload).
std::string SysPicturesFolder();

// In a page, a file the player may want outside the browser (a screenshot, a replay) is handed to the
// browser as a download under that name; true when it was. On the desktop the player's folders hold
// such files already: false, and nothing happens.
bool SysOffersDownloads();
bool SysOfferDownload(const std::string& path, const std::string& name, const std::string& mimeType);

// Takes an exclusive lock on a file of that name in the current folder (made if missing), held until
// the process ends, however it ends: a crashed game leaves no stale lock. Busy when another process
// holds it; Unavailable when the lock cannot be taken for another reason (a folder that cannot be
// written, something other than a file under that name), which reason then names.
enum class SysLockResult { Locked, Busy, Unavailable };
SysLockResult SysLockFile(const std::string& name, std::string* reason = nullptr);

// Ends the program before anything was written: the message on stderr and in a message box, exit 1.
[[noreturn]] void SysFatal(const std::string& title, const std::string& message);

// ---- Termination signals -----------------------------------------------------------------------
// SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C) are caught and answered at the next input poll
// by this hook, which should save and end the process.
void SysCatchQuitSignals(void (*hook)());
void SysAnswerQuitSignal();                       // called by every input poll; runs the hook once
void SysRaiseQuitSignal();                        // as if a signal had arrived (tests)
