#pragma once

// Finding and preparing the per-user data directory of the settings store.

#include <string>

namespace engine::storage {

struct DataDirectoryChoice {
    std::string path;     // empty when no directory can be named
    std::string whyNone;  // why `path` is empty
    std::string note;     // something skipped on the way (a relative XDG_DATA_HOME)
};

// `override` (the --data-dir flag) wins, then KELVARA_DATA_DIR, then an
// absolute XDG_DATA_HOME + "/kelvara", then HOME + "/.local/share/kelvara".
// Empty variables count as unset.
DataDirectoryChoice chooseDataDirectory(const std::string& override);

// Makes sure `path` is a directory this process can create files in,
// creating it and its missing parents with mode 0700. On failure returns false
// and sets `problem` to a short reason ("is a file", "Read-only file system").
bool prepareDirectory(const std::string& path, std::string& problem);

bool isDirectory(const std::string& path);

}  // namespace engine::storage
