/*
 * Reserves temporary file names by creating the files, so two processes cannot be given the same
 * one.
 */
#include "platform/files/TempFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr unsigned kNameCount = 0x10000;

} // namespace

std::string TempFolder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string folder = (dir && *dir) ? dir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool MakeTempFileNameIn(const std::string& folder, unsigned start, std::string& out)
{
    const std::string prefix = (folder.empty() || folder.back() == '/') ? folder : folder + "/";
    // With start 0xFFFE the names tried end in FFFE, FFFF, 0000 and so on, each once.
    for (unsigned tried = 0; tried < kNameCount; ++tried) {
        char name[16];
        std::snprintf(name, sizeof name, "~Kx%04X.tmp", (start + tried) % kNameCount);
        const std::string path = prefix + name;
        // O_EXCL never follows a link, so a planted link counts as a taken name.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            out = path;
            return true;
        }
        // Only a taken name is worth another try; a missing or protected folder would refuse the
        // others too.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool MakeTempFileName(std::string& out)
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // Clock and process number only spread the starting points; O_EXCL is what keeps names unique.
    const unsigned start = static_cast<unsigned>(ticks) ^ (static_cast<unsigned>(::getpid()) << 4);
    return MakeTempFileNameIn(TempFolder(), start % kNameCount, out);
}
