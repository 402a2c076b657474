// fuzz_support.cpp -- the headless platform and a scratch folder for the fuzz targets
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/headless.h"
#include "platform/system.h"

std::string FuzzStart(const char* name)
{
    HeadlessStart();
    struct stat st;
    // The scratch folder goes under /dev/shm when that path exists and is a directory, otherwise
    // under /tmp.
    std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/vp-fuzz-" + name + "-XXXXXX";
    std::string dir = pattern;
    // mkdtemp fills in the XXXXXX of dir in place; without the folder no target can run, so
    // failure aborts.
    if (!mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    SysChangeDir(dir);
    // The atexit lambda must not capture, so it reaches the path through this static.
    static std::string made;
    made = dir;
    std::atexit([] {
        std::error_code ec;
        // Errors go into ec and are ignored, so cleanup at exit never throws.
        std::filesystem::remove_all(made, ec);
    });
    return dir;
}

void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    // The path is relative to the current folder, which FuzzStart made the scratch folder; O_TRUNC
    // drops earlier contents.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::abort();
    }
    size_t done = 0;
    // write may take fewer bytes than asked, so it loops until all are written; size 0 leaves an
    // empty file.
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) {
            std::perror(path.c_str());
            std::abort();
        }
        done += size_t(n);
    }
    close(fd);
}

void FuzzRemoveFile(const std::string& path)
{
    // Failures, such as a file that is not there, are ignored.
    unlink(path.c_str());
    unlink((path + ".bad").c_str());
    for (int n = 2; n <= 9; ++n)
        unlink((path + ".bad" + std::to_string(n)).c_str());
}

void FuzzCheck(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", what);
    // abort makes libFuzzer keep the input that broke the property.
    std::abort();
}
