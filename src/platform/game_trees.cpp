// game_trees.cpp -- the game's two trees: the data folder and the player's own folder (XDG)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "game_trees.h"
#include "platform_internal.h"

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

static std::string ExecutableFolder()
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
bool ChangeDirInTrees(const std::string& path)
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
    std::string program = ExecutableFolder();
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
