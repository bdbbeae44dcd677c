/*
 * Picks the directory for stored data and makes it usable, in two separate steps.
 * chooseDataDirectory() just derives a path from the override and the environment without touching
 * the disk; prepareDirectory() then creates what is missing and checks access. Failures come back
 * as text for the caller to report.
 */
#include "data_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine::storage {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// mkdir for one path component; an existing directory is fine.
bool makeOne(const std::string& path, std::string& problem) {
    if (::mkdir(path.c_str(), 0700) == 0) {
        return true;
    }
    // Saved at once, because the stat() below may overwrite errno.
    const int error = errno;
    struct stat info {};
    // Creating first and looking afterwards also copes with another process making the directory
    // meanwhile. stat() follows symbolic links, so a link to a directory is accepted.
    if (error == EEXIST && ::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return true;
        }
        problem = "\"" + path + "\" is a file, not a directory";
        return false;
    }
    problem = "cannot create \"" + path + "\": " + std::strerror(error);
    return false;
}

}  // namespace

DataDirectoryChoice chooseDataDirectory(const std::string& override) {
    DataDirectoryChoice choice;
    if (!override.empty()) {
        choice.path = override;
        return choice;
    }
    if (std::string dir = environment("KELVARA_DATA_DIR"); !dir.empty()) {
        choice.path = dir;
        return choice;
    }
    if (std::string xdg = environment("XDG_DATA_HOME"); !xdg.empty()) {
        if (xdg.front() == '/') {
            choice.path = xdg + "/kelvara";
            return choice;
        }
        // Falls through to HOME, so a choice can carry both a path and a note.
        choice.note = "XDG_DATA_HOME \"" + xdg + "\" is not an absolute path and is ignored";
    }
    if (std::string home = environment("HOME"); !home.empty()) {
        choice.path = home + "/.local/share/kelvara";
        return choice;
    }
    choice.whyNone = "neither HOME nor XDG_DATA_HOME nor KELVARA_DATA_DIR names a data directory";
    return choice;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool prepareDirectory(const std::string& path, std::string& problem) {
    // Create every missing component from the root down, as mkdir -p does.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!makeOne(path.substr(0, slash), problem)) {
            return false;
        }
    }
    if (!makeOne(path, problem)) {
        return false;
    }
    // A directory that already existed may have any mode; creating files in it needs both write
    // and search permission.
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        problem = "\"" + path + "\" is not writable: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine::storage
