// system.cpp -- files and folders, the clock, sleeping, the random source, dates, memory figures, exit
#include "system.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <malloc.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include "headless.h"
#include "platform_internal.h"
#include "platform_state.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include "web_files.h"
#endif

// ---- System state ------------------------------------------------------------------------------

static std::chrono::steady_clock::time_point ClockZero = std::chrono::steady_clock::now();
static uint64_t RandomState = 0x853c49e6748fea9bULL;
static int LogFiles[LogFileCount + 1];  // file descriptors by handle 1..LogFileCount; 0 is a free slot

static const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// ---- Folders and files -------------------------------------------------------------------------

void SysEnterProgramFolder()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return;
    path[n] = 0;
    std::string exe(path);
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return;
    SysChangeDir(slash == 0 ? "/" : exe.substr(0, slash));
}

void SysChangeDir(const std::string& path)
{
    if (path.empty())
        return;
    if (ChangeDirInTrees(path))
        return;
    (void)chdir(path.c_str());
}

std::string SysCurrentDir()
{
    char path[PATH_MAX];
    if (!getcwd(path, sizeof(path)))
        return "";
    return path;
}

bool SysFileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(SysReadPath(path).c_str(), &st) == 0;
}

bool SysCreateDir(const std::string& path)
{
    if (path.empty())
        return false;
    if (mkdir(path.c_str(), 0755) == 0)
        return true;
    struct stat st;
    return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SysCreateFile(const std::string& path)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool SysDeleteFile(const std::string& path)
{
    return !path.empty() && std::remove(path.c_str()) == 0;
}

// ---- Text files --------------------------------------------------------------------------------

bool SysReadLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    int fd = open(SysReadPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    std::string line;
    bool pending = false;  // bytes read since the last LF
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            lines.clear();
            return false;
        }
        if (n == 0)
            break;
        for (ssize_t i = 0; i < n; i++) {
            char c = buffer[i];
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
                pending = false;
            } else {
                pending = true;
                if (c != '\r')
                    line += c;
            }
        }
    }
    close(fd);
    if (pending)
        lines.push_back(line);
    return true;
}

static bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

static std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

static std::string ErrorText(int error)
{
    return std::strerror(error);
}

// The file a path names once symbolic links are followed: the path itself when it is no link, and
// where a dangling link points. False for a loop of links.
static bool FollowLinks(const std::string& path, std::string& target)
{
    std::string at = path;
    for (int depth = 0; depth < 40; ++depth) {
        char link[PATH_MAX];
        ssize_t n = readlink(at.c_str(), link, sizeof(link) - 1);
        if (n <= 0) {
            target = at;
            return true;
        }
        link[n] = 0;
        std::string next(link);
        if (next[0] != '/' && at.find('/') != std::string::npos)
            next = at.substr(0, at.rfind('/') + 1) + next;
        at = next;
    }
    errno = ELOOP;
    return false;
}

// A new name must reach the disk with the folder, or a power cut could bring back the old one.
static void SyncFolder(const std::string& folder)
{
#ifdef __EMSCRIPTEN__
    WebFlushFiles();  // in a page the player's folder reaches its store (IndexedDB) only when told
#endif
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
}

bool SysWriteLinesSafely(const std::string& path, const std::vector<std::string>& lines, std::string* reason)
{
    std::string data;
    size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 2;
    data.reserve(total);
    for (const std::string& line : lines) {
        data += line;
        data += "\r\n";
    }
    return SysWriteBytesSafely(path, data, reason);
}

bool SysWriteBytesSafely(const std::string& path, const std::string& data, std::string* reason)
{
    auto fail = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (path.empty() || path.back() == '/')
        return fail(ErrorText(EINVAL));
    // A link is written through: the new file replaces the link's target, and the link stays.
    std::string target;
    if (!FollowLinks(path, target))
        return fail(ErrorText(errno));
    struct stat old;
    bool hadOld = stat(target.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode))
        return fail("it is a folder");

    std::string temp = target + ".tmp" + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(ErrorText(errno));
    if (hadOld) {
        // The new file keeps the old one's mode (and owner, where we may set it).
        (void)fchmod(fd, old.st_mode & 07777);
        if (geteuid() == 0)
            (void)!fchown(fd, old.st_uid, old.st_gid);
    }
    int error = 0;
    if (!WriteAll(fd, data) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return fail(ErrorText(error));
    }
    SyncFolder(FolderOf(target));
    return true;
}

SysTextFile SysReadTextCapped(const std::string& path, size_t maxBytes)
{
    SysTextFile file;
    struct stat st;
    if (path.empty())
        return file;
    if (stat(path.c_str(), &st) != 0) {
        int error = errno;
        // Absent (a dangling link included), or there but out of reach.
        if (error != ENOENT && error != ENOTDIR) {
            file.exists = true;
            file.reason = ErrorText(error);
        }
        return file;
    }
    file.exists = true;
    if (S_ISDIR(st.st_mode)) {
        file.folder = true;
        file.reason = "it is a folder";
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.reason = "it is not a plain file";
        return file;
    }
    int fault = HeadlessFileFault(path, 0);
    int fd = fault ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.reason = ErrorText(fault ? fault : errno);
        return file;
    }
    // Read one byte past the cap, to know whether there is more.
    size_t expected = st.st_size > 0 ? size_t(st.st_size) : 0;
    file.text.reserve(std::min(expected, maxBytes) + 1);
    char buffer[65536];
    while (file.text.size() <= maxBytes) {
        size_t want = std::min(sizeof(buffer), maxBytes + 1 - file.text.size());
        fault = HeadlessFileFault(path, 1);
        ssize_t n = fault ? (errno = fault, -1) : read(fd, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.reason = ErrorText(errno);
            file.text.clear();
            file.text.shrink_to_fit();
            close(fd);
            return file;
        }
        if (n == 0)
            break;
        file.text.append(buffer, size_t(n));
    }
    close(fd);
    file.readable = true;
    if (file.text.size() > maxBytes) {
        // Only whole lines within the cap count: a line cut in two would be read as damage.
        file.oversized = true;
        size_t lastLf = file.text.rfind('\n', maxBytes - 1);
        file.text.resize(lastLf == std::string::npos ? 0 : lastLf + 1);
    }
    return file;
}

void SysForEachLine(const std::string& text, const std::function<bool(const std::string& line)>& lineFn)
{
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t lf = text.find('\n', at);
        size_t end = lf == std::string::npos ? text.size() : lf;
        line.assign(text, at, end - at);
        if (line.find('\r') != std::string::npos)
            line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (!lineFn(line))
            return;
        at = end + 1;
    }
}

bool SysMoveAside(const std::string& path, std::string& movedTo, std::string& reason)
{
    int error = EEXIST;
    for (int n = 1; n <= 9; ++n) {
        std::string aside = path + ".bad" + (n == 1 ? "" : std::to_string(n));
#ifdef __EMSCRIPTEN__
        errno = ENOSYS;  // the browser's file system has no no-replace rename
        int result = -1;
#else
        int result = renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
#endif
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: look first, then rename.
            struct stat st;
            if (lstat(aside.c_str(), &st) == 0) {
                errno = EEXIST;
            } else {
                result = rename(path.c_str(), aside.c_str());
            }
        }
        if (result == 0) {
            SyncFolder(FolderOf(path));
            movedTo = aside;
            return true;
        }
        error = errno;
        if (error != EEXIST && error != ENOTEMPTY)
            break;
    }
    reason = error == EEXIST || error == ENOTEMPTY ? "every name for a copy is taken" : ErrorText(error);
    return false;
}

// Removes folder/<name>.tmp<pid> for every name that fits, when no process <pid> runs any more (a writer
// that still runs may be about to rename its file into place).
static void RemoveStaleTemporaryFiles(const std::string& folder, const std::function<bool(const std::string&)>& fits)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        size_t mark = name.rfind(".tmp");
        if (mark == std::string::npos || mark == 0 || name.size() <= mark + 4 || name.size() > mark + 4 + 9)
            continue;
        std::string digits = name.substr(mark + 4);
        if (digits.find_first_not_of("0123456789") != std::string::npos || !fits(name.substr(0, mark)))
            continue;
        pid_t pid = pid_t(std::stol(digits));
        bool running = pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
        if (pid == getpid() || running)
            continue;
        unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

void SysRemoveStaleTemporaryFiles(const std::string& path)
{
    std::string target;
    if (path.empty() || !FollowLinks(path, target))
        return;
    size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    RemoveStaleTemporaryFiles(FolderOf(target), [&](const std::string& name) { return name == base; });
}

void SysRemoveStaleTemporaryFilesIn(const std::string& folder, const std::string& extension)
{
    if (folder.empty() || extension.empty())
        return;
    RemoveStaleTemporaryFiles(folder, [&](const std::string& name) {
        return name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    });
}

// Opens a plain file for reading, or says in file why it is not one that can be read.
static int OpenPlainFile(const std::string& path, SysTextFile& file, struct stat& st)
{
    if (path.empty())
        return -1;
    int fault = HeadlessFileFault(path, 0);
    int fd = fault ? (errno = fault, -1) : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.exists = errno != ENOENT && errno != ENOTDIR;
        file.reason = ErrorText(errno);
        return -1;
    }
    file.exists = true;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.folder = S_ISDIR(st.st_mode);
        file.reason = file.folder ? "it is a folder" : "it is not a plain file";
        close(fd);
        return -1;
    }
    return fd;
}

// Reads up to length bytes from offset into file.text; readable when nothing failed.
static void ReadSpan(int fd, const std::string& path, off_t offset, size_t length, SysTextFile& file)
{
    file.text.resize(length);
    size_t done = 0;
    while (done < length) {
        int fault = HeadlessFileFault(path, 1);
        ssize_t n = fault ? (errno = fault, -1) : pread(fd, file.text.data() + done, length - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.reason = ErrorText(errno);
            file.text.clear();
            return;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    file.text.resize(done);
    file.readable = true;
}

SysTextFile SysReadFileStart(const std::string& path, size_t maxBytes)
{
    SysTextFile file;
    struct stat st = {};
    int fd = OpenPlainFile(path, file, st);
    if (fd < 0)
        return file;
    ReadSpan(fd, path, 0, std::min(size_t(st.st_size), maxBytes), file);
    close(fd);
    return file;
}

SysTextFile SysReadFileEnd(const std::string& path, size_t maxBytes, uint64_t& fileSize)
{
    SysTextFile file;
    fileSize = 0;
    struct stat st = {};
    int fd = OpenPlainFile(path, file, st);
    if (fd < 0)
        return file;
    fileSize = uint64_t(st.st_size);
    size_t length = size_t(std::min<uint64_t>(fileSize, maxBytes));
    ReadSpan(fd, path, off_t(fileSize - length), length, file);
    close(fd);
    return file;
}

bool SysAppendBytes(const std::string& path, const std::string& data, std::string* reason)
{
    auto fail = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    struct stat st;
    bool existed = stat(path.c_str(), &st) == 0;
    // Not blocking: a pipe under that name must not hold the game up.
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return fail(errno == EISDIR ? "it is a folder" : ErrorText(errno));
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail("it is not a plain file");
    }
    int error = 0;
    if (!WriteAll(fd, data) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return fail(ErrorText(error));
    if (!existed) {
        std::string target;
        if (FollowLinks(path, target))
            SyncFolder(FolderOf(target));
    }
    return true;
}

// ---- Log files ---------------------------------------------------------------------------------

int SysOpenLog(const std::string& path)
{
    for (int handle = 1; handle <= LogFileCount; handle++) {
        if (LogFiles[handle] > 0)
            continue;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return 0;
        LogFiles[handle] = fd;
        return handle;
    }
    return 0;
}

void SysLogLine(int file, const std::string& text)
{
    if (file < 1 || file > LogFileCount || LogFiles[file] <= 0)
        return;
    // One write per line: nothing waits in a buffer if the program dies after it.
    WriteAll(LogFiles[file], text + "\r\n");
}

void SysCloseLog(int file)
{
    if (file < 1 || file > LogFileCount || LogFiles[file] <= 0)
        return;
    close(LogFiles[file]);
    LogFiles[file] = 0;
}

void SysCloseAllLogs()
{
    for (int handle = 1; handle <= LogFileCount; handle++)
        SysCloseLog(handle);
}

// ---- Clock and sleep ---------------------------------------------------------------------------

void SysResetClock()
{
    ClockZero = std::chrono::steady_clock::now();
    HeadlessSetClock(0);
}

int64_t SysMicroseconds()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

int SysClock()
{
    if (HeadlessActive())
        return HeadlessClock();
    auto elapsed = std::chrono::steady_clock::now() - ClockZero;
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SysSleep(int ms)
{
    if (ms < 0)
        ms = 0;
    if (HeadlessActive()) {
        HeadlessAdvanceClock(ms);
        return;
    }
#ifdef __EMSCRIPTEN__
    emscripten_sleep(ms);  // hands the browser its turn: it draws the canvas and delivers input only then
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#endif
}

// ---- Random source: xorshift64* ----------------------------------------------------------------

static uint64_t NextRandom()
{
    RandomState ^= RandomState >> 12;
    RandomState ^= RandomState << 25;
    RandomState ^= RandomState >> 27;
    return RandomState * 0x2545F4914F6CDD1DULL;
}

void SysSeedRandom(int seed)
{
    // Spread the seed with splitmix64 so that neighbouring seeds give unrelated sequences; the
    // state must never be 0.
    uint64_t z = uint64_t(uint32_t(seed)) + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    RandomState = z ? z : 0x853c49e6748fea9bULL;
}

uint64_t SysRandomState()
{
    return RandomState;
}

void SysSetRandomState(uint64_t state)
{
    RandomState = state ? state : 0x853c49e6748fea9bULL;
}

int SysRandInt(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    uint64_t span = uint64_t(int64_t(b) - int64_t(a)) + 1;  // 1 .. 2^32
    uint64_t pick = (NextRandom() >> 32) * span >> 32;      // 0 .. span-1 without a division
    return int(int64_t(a) + int64_t(pick));
}

float SysRandReal(float a, float b)
{
    float unit = float(NextRandom() >> 40) * (1.0f / 16777216.0f);  // [0, 1) in 24 bits
    float r = a + (b - a) * unit;
    // Rounding can land on b itself; the range is half-open.
    if (a < b && r >= b)
        r = std::nextafter(b, a);
    return r;
}

// ---- Dates -------------------------------------------------------------------------------------

static struct tm LocalNow()
{
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    return local;
}

std::string SysDateText()
{
    // Built by hand rather than with strftime so the month stays English whatever the locale.
    struct tm t = LocalNow();
    char text[32];
    snprintf(text, sizeof(text), "%02d %s %04d", t.tm_mday, MonthNames[t.tm_mon % 12], t.tm_year + 1900);
    return text;
}

std::string SysTimeText()
{
    struct tm t = LocalNow();
    char text[32];
    snprintf(text, sizeof(text), "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// ---- Memory ------------------------------------------------------------------------------------

int64_t SysMemoryAllocated()
{
#ifdef __EMSCRIPTEN__
    struct mallinfo info = mallinfo();  // the browser's libc has only the older call
#else
    struct mallinfo2 info = mallinfo2();
#endif
    return int64_t(info.uordblks) + int64_t(info.hblkhd);
}

int SysCollectMemory()
{
    // There is no garbage to collect; handing freed heap pages back to the system is the nearest
    // thing. Reports 1 when pages were released, else 0.
#ifdef __EMSCRIPTEN__
    return 0;  // a wasm memory never shrinks
#else
    return malloc_trim(0);
#endif
}

// ---- Exit --------------------------------------------------------------------------------------

void SysExit(int code)
{
    SndShutDown();   // _exit below runs no exit hooks: the sound device is closed here, on every way out
    if (HeadlessActive())
        HeadlessCallExitHook(code);  // a test's hook throws to unwind back into the test
    SysCloseAllLogs();
    if (!HeadlessActive())
        SDL_Quit();
    fflush(nullptr);
    // _exit: the audio thread and static destructors must not run into a half-closed SDL.
    _exit(code);
}

// ---- The player's pictures folder --------------------------------------------------------------

static std::string HomeFolder()
{
    if (const char* env = getenv("HOME"); env && env[0] == '/')
        return env;
    if (const struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "";
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a line XDG_PICTURES_DIR="$HOME/Pictures" or
// with an absolute path; "" when the file has no such line.
static std::string PicturesLine(const std::string& file, const std::string& home)
{
    std::vector<std::string> lines;
    if (!SysReadLines(file, lines))
        return "";
    const std::string key = "XDG_PICTURES_DIR=";
    std::string value;
    for (std::string line : lines) {
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.compare(0, key.size(), key) != 0)
            continue;
        value = line.substr(key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home.empty() ? "" : home + value.substr(5);
    }
    return value;
}

std::string SysPicturesFolder()
{
#ifdef __EMSCRIPTEN__
    return "/tmp/Pictures";   // kept in memory only: each picture is downloaded as it is taken
#endif
    const std::string home = HomeFolder();
    std::string folder;
    if (const char* env = getenv("XDG_PICTURES_DIR"); env && env[0])
        folder = env;
    if (folder.empty()) {
        std::string config;
        if (const char* env = getenv("XDG_CONFIG_HOME"); env && env[0] == '/')
            config = env;
        else if (!home.empty())
            config = home + "/.config";
        if (!config.empty())
            folder = PicturesLine(config + "/user-dirs.dirs", home);
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || folder[0] != '/' || folder == home)
        return "";
    return folder;
}

SysLockResult SysLockFile(const std::string& name, std::string* reason)
{
    auto unavailable = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return SysLockResult::Unavailable;
    };
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return unavailable(errno == EISDIR ? "it is a folder" : ErrorText(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return unavailable("it is not a plain file");
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return SysLockResult::Busy;
        return unavailable(ErrorText(error));
    }
    return SysLockResult::Locked;   // the descriptor stays open: the lock lives as long as the process
}

// The message broken into lines of about 60 characters at spaces, since a message box does not wrap
// its text and a long path would run off the screen.
static std::string WrappedForBox(const std::string& message)
{
    std::string out;
    size_t lineLength = 0;
    for (size_t i = 0; i < message.size(); i++) {
        char c = message[i];
        if (c == ' ' && lineLength >= 60) {
            out += '\n';
            lineLength = 0;
            continue;
        }
        out += c;
        lineLength = c == '\n' ? 0 : lineLength + 1;
    }
    return out;
}

// While the message box waits for its OK, a logout or Ctrl+C must still end the program: nothing is
// left to save, so it ends on the spot, and takes the box along. The box is shown by a process of its
// own group (SDL shows it from a child of its own, which the group holds too).
static volatile pid_t BoxProcess = 0;

static void ExitOnSignal(int)
{
    if (BoxProcess > 0)
        kill(-BoxProcess, SIGKILL);
    _exit(1);
}

static void ShowFatalBox(const std::string& title, const std::string& message)
{
    struct sigaction action = {};
    action.sa_handler = ExitOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigset_t quitSignals, before;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGTERM);
    sigaddset(&quitSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &quitSignals, &before);
    pid_t box = fork();
    if (box == 0) {
        setpgid(0, 0);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
        _exit(0);
    }
    if (box > 0) {
        setpgid(box, box);
        BoxProcess = box;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (box < 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
        return;
    }
    while (waitpid(box, nullptr, 0) < 0 && errno == EINTR) {
    }
    BoxProcess = 0;
}

void SysFatal(const std::string& title, const std::string& message)
{
    fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    fflush(stderr);
    if (!HeadlessActive() && (getenv("DISPLAY") || getenv("WAYLAND_DISPLAY")))
        ShowFatalBox(title, WrappedForBox(message));
    SysExit(1);
}

// ---- Termination signals -----------------------------------------------------------------------

static volatile sig_atomic_t QuitSignalled = 0;
static void (*QuitHook)() = nullptr;

static void OnQuitSignal(int)
{
    QuitSignalled = 1;
}

void SysCatchQuitSignals(void (*hook)())
{
    QuitHook = hook;
    QuitSignalled = 0;
    if (HeadlessActive())
        return;
    // SDL would turn these into a window-close request, which ends in the farewell window waiting
    // for a key; the game answers them itself instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void SysRaiseQuitSignal()
{
    QuitSignalled = 1;
}

void SysAnswerQuitSignal()
{
    if (!QuitSignalled || !QuitHook)
        return;
    QuitSignalled = 0;
    QuitHook();
}
