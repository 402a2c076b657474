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

#include "platform_internal.h"
#include "platform_state.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include "web_files.h"
#endif

// ---- System state ------------------------------------------------------------------------------
bool PlatformIsHeadless = false;
int VirtualClockMs = 0;
std::function<void(int code)> TestExitHook;
std::function<int(const std::string& path, int step)> TestFileFault;

static std::chrono::steady_clock::time_point ClockZero = std::chrono::steady_clock::now();
static uint64_t RandomState = 0x853c49e6748fea9bULL;
static int LogFiles[LogFileCount + 1];  // file descriptors by handle 1..LogFileCount; 0 is a free slot

static const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool PlatformHeadless()
{
    return PlatformIsHeadless;
}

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

static bool ChangeDirInTrees(const std::string& path);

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
    int fault = TestFileFault ? TestFileFault(path, 0) : 0;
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
        fault = TestFileFault ? TestFileFault(path, 1) : 0;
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

void SysRemoveStaleTemporaryFiles(const std::string& path)
{
    std::string target;
    if (path.empty() || !FollowLinks(path, target))
        return;
    std::string folder = FolderOf(target);
    size_t slash = target.rfind('/');
    std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name.size() > prefix.size() + 9)
            continue;
        std::string digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = pid_t(std::stol(digits));
        // A writer that still runs may be about to rename its file into place.
        bool running = pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
        if (pid == getpid() || running)
            continue;
        unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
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
    VirtualClockMs = 0;
}

int64_t SysMicroseconds()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

int SysClock()
{
    if (PlatformIsHeadless)
        return VirtualClockMs;
    auto elapsed = std::chrono::steady_clock::now() - ClockZero;
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SysSleep(int ms)
{
    if (ms < 0)
        ms = 0;
    if (PlatformIsHeadless) {
        VirtualClockMs += ms;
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
    if (PlatformIsHeadless && TestExitHook)
        TestExitHook(code);  // a test's hook throws to unwind back into the test
    SysCloseAllLogs();
    if (!PlatformIsHeadless)
        SDL_Quit();
    fflush(nullptr);
    // _exit: the audio thread and static destructors must not run into a half-closed SDL.
    _exit(code);
}

// ---- The game's two trees ----------------------------------------------------------------------

#ifndef INSTALLED_DATA_FROM_PROGRAM
#define INSTALLED_DATA_FROM_PROGRAM "../share/games/vodod-pilko"
#endif

static GameTrees Trees;          // empty data: plain folders, no tree rules
static std::string TreeFolder;   // the current folder inside the trees, "" at the root, "252/music" below

const char* SysInstalledDataFromProgram()
{
    return INSTALLED_DATA_FROM_PROGRAM;
}

static bool IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string ProgramFolder()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "";
    path[n] = 0;
    std::string exe(path);
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : (slash == 0 ? "/" : exe.substr(0, slash));
}

static std::string Canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Splits a folder path into its names, dropping empty ones and ".".
static std::vector<std::string> PathNames(const std::string& path)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string name = path.substr(start, end - start);
        if (!name.empty() && name != ".")
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

static std::string JoinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : "/") + name;
    return joined;
}

// Applies a relative path to the folder names inside the trees; false when it would climb above the
// root of the trees.
static bool WalkInTrees(std::vector<std::string>& names, const std::string& path)
{
    for (const std::string& name : PathNames(path)) {
        if (name == "..") {
            if (names.empty())
                return false;
            names.pop_back();
        } else {
            names.push_back(name);
        }
    }
    return true;
}

static std::string InTree(const std::string& root, const std::string& folder)
{
    return folder.empty() ? root : root + "/" + folder;
}

// Makes every missing folder of the path below the root (which must exist).
static bool MakeFolders(const std::string& root, const std::vector<std::string>& names)
{
    std::string path = root;
    for (const std::string& name : names) {
        path += "/" + name;
        if (mkdir(path.c_str(), 0755) != 0 && !(errno == EEXIST && IsFolder(path)))
            return false;
    }
    return true;
}

static bool MakeFolderPath(const std::string& absolute)
{
    return MakeFolders(absolute[0] == '/' ? "" : ".", PathNames(absolute)) && IsFolder(absolute);
}

// In the trees a folder change moves within them only; anything that would leave them is ignored.
// True when the trees handled the change (whether or not it happened).
static bool ChangeDirInTrees(const std::string& path)
{
    if (Trees.data.empty())
        return false;
    std::vector<std::string> names;
    if (path[0] == '/') {
        // An absolute path is taken only when it names a folder inside one of the trees.
        std::string target = Canonical(path);
        bool found = false;
        for (const std::string* root : {&Trees.data, &Trees.user}) {
            if (root->empty() || target.empty())
                continue;
            if (target == *root || target.compare(0, root->size() + 1, *root + "/") == 0) {
                names = PathNames(target.substr(root->size()));
                found = true;
                break;
            }
        }
        if (!found)
            return true;
    } else {
        names = PathNames(TreeFolder);
        if (!WalkInTrees(names, path))
            return true;
    }
    std::string folder = JoinNames(names);
    std::string dataFolder = InTree(Trees.data, folder);
    if (Trees.user.empty()) {
        if (IsFolder(dataFolder) && chdir(dataFolder.c_str()) == 0)
            TreeFolder = folder;
        return true;
    }
    std::string userFolder = InTree(Trees.user, folder);
    if (!IsFolder(userFolder)) {
        // The user tree grows the data tree's folders as the game enters them.
        if (!IsFolder(dataFolder) || !MakeFolders(Trees.user, names))
            return true;
    }
    if (chdir(userFolder.c_str()) == 0)
        TreeFolder = folder;
    return true;
}

std::string SysReadPath(const std::string& path)
{
    if (Trees.user.empty() || path.empty() || path[0] == '/')
        return path;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return path;   // the current folder is in the user tree
    std::vector<std::string> names = PathNames(TreeFolder);
    if (!WalkInTrees(names, path))
        return path;
    return InTree(Trees.data, JoinNames(names));
}

bool SysEnterTreeRoot()
{
    if (Trees.data.empty())
        return false;
    std::string root = Trees.user.empty() ? Trees.data : Trees.user;
    if (chdir(root.c_str()) == 0)
        TreeFolder.clear();
    return true;
}

const GameTrees& SysCurrentTrees()
{
    return Trees;
}

bool SysMakeFolderPath(const std::string& absolute)
{
    return !absolute.empty() && absolute[0] == '/' && MakeFolderPath(absolute);
}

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

static std::string UserDataHome()
{
    // An XDG base folder that is not absolute is invalid and ignored.
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    std::string home;
    if (const char* env = getenv("HOME"); env && env[0] == '/')
        home = env;
    else if (const struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        home = pw->pw_dir;
    return home.empty() ? "" : home + "/.local/share";
}

// An absolute path with its "." and ".." steps taken, for messages.
static std::string Tidy(const std::string& absolute)
{
    std::vector<std::string> names;
    return WalkInTrees(names, absolute) ? "/" + JoinNames(names) : absolute;
}

bool SysFindTrees(const std::string& userFolder, GameTrees& trees, std::string& problem)
{
    trees = GameTrees{};
    std::string program = ProgramFolder();
    const char* named = getenv(DataTreeVariable);
    std::string installed = program + "/" + SysInstalledDataFromProgram();
    if (named && named[0]) {
        trees.data = Canonical(named);
        if (trees.data.empty() || !IsFolder(trees.data)) {
            problem = std::string("The game's data folder ") + named + " (named by " + DataTreeVariable +
                      ") does not exist.";
            return false;
        }
    } else if (!program.empty() && IsFolder(installed)) {
        trees.data = Canonical(installed);
    } else if (!program.empty() && IsFolder(program + "/Files")) {
        trees.data = Canonical(program + "/Files");   // the build folder: writes stay beside the program
        if (trees.data.empty())
            return false;
        if (access(trees.data.c_str(), W_OK) == 0)
            return true;
        trees.dataReadOnly = true;   // a folder the player may not write: keep their files at home

    } else {
        problem = "The game's data folder was not found: neither " + Tidy(installed) + " nor " + program +
                  "/Files exists. Reinstall the game, or name its data folder in " + DataTreeVariable + ".";
        return false;
    }
    std::string home = UserDataHome();
    if (home.empty()) {
        problem = "There is no home folder to keep your settings and scores in (set HOME or XDG_DATA_HOME).";
        return false;
    }
    trees.user = home + "/" + userFolder;
    return true;
}

bool SysCheckDataTree(const std::string& data, const std::vector<std::string>& folders, std::string& problem)
{
    std::vector<std::string> all = {""};
    all.insert(all.end(), folders.begin(), folders.end());
    for (const std::string& folder : all) {
        std::string path = InTree(data, JoinNames(PathNames(folder)));
        if (!IsFolder(path)) {
            problem = "The game's data folder " + path + " is missing.";
            return false;
        }
        if (access(path.c_str(), R_OK | X_OK) != 0) {
            problem = "The game's data folder " + path + " cannot be read (" + strerror(errno) + ").";
            return false;
        }
    }
    return true;
}

bool SysUseTrees(const GameTrees& trees, std::string& problem)
{
    Trees = GameTrees{};
    TreeFolder.clear();
    if (trees.data.empty())
        return true;
    GameTrees chosen;
    chosen.data = Canonical(trees.data);
    if (chosen.data.empty() || !IsFolder(chosen.data)) {
        problem = "The game's data folder " + trees.data + " does not exist.";
        return false;
    }
    if (!trees.user.empty()) {
        if (!MakeFolderPath(trees.user)) {
            problem = "The folder for your settings and scores, " + trees.user + ", cannot be made (" +
                      strerror(errno) + ").";
            return false;
        }
        chosen.user = Canonical(trees.user);
    }
    std::string root = chosen.user.empty() ? chosen.data : chosen.user;
    if (chdir(root.c_str()) != 0) {
        problem = "The folder " + root + " cannot be entered (" + strerror(errno) + ").";
        return false;
    }
    Trees = chosen;
    return true;
}

SysLockResult SysLockFile(const std::string& name)
{
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return SysLockResult::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? SysLockResult::Busy : SysLockResult::Unavailable;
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

void SysFatal(const std::string& title, const std::string& message)
{
    fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    fflush(stderr);
    if (!PlatformIsHeadless && (getenv("DISPLAY") || getenv("WAYLAND_DISPLAY")))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), WrappedForBox(message).c_str(), nullptr);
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
    if (PlatformIsHeadless)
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
