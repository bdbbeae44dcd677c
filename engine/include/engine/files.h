#pragma once

// File access for assets: an ordered list of search paths below an asset root.
//
// The asset root is the directory relative search paths are resolved against
// (the game adds the search path "res", so assets live in <root>/res/...).
// It is found once, in this order:
//   1. the environment variable KELVARA_ASSETS, if set and a directory;
//   2. <exe dir>, if <exe dir>/res exists (a build tree or a portable copy);
//   3. <exe dir>/../share/kelvara, if it holds res/ (an installed program:
//      <prefix>/games/kelvara finds <prefix>/share/kelvara/res);
//   4. otherwise the current directory.
//
// Lookup of a relative name tries every search path in order, then the asset
// root itself; an absolute name is used as it stands. A name that is not found
// gives one log line naming it and every place searched, and an empty result;
// nothing throws.
//
// Thread-safe: every method may be called from any thread (sound workers and
// the texture loader read files too).

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
public:
    // Discovers the asset root as described above; no search paths yet.
    Files();

    // The process-wide instance the engine's caches and audio use.
    static Files& shared();

    std::string assetRoot() const;
    // Replaces the asset root (tests, or a launcher that knows better).
    // Search paths added before keep the absolute form they were given.
    void setAssetRoot(std::string root);

    // Adds a search path, resolved against the asset root when relative.
    // `front` puts it before the others. A path already in the list is not
    // added twice: added at the back it keeps its place, at the front it moves
    // there. The directory need not exist yet.
    void addSearchPath(std::string_view path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    // Absolute forms, in lookup order (without the asset root fallback).
    std::vector<std::string> searchPaths() const;

    // Full path of an existing regular file, or "" after one log line
    // ("file not found: NAME (searched: A, B, ...)").
    std::string fullPathFor(std::string_view name) const;
    // Like fullPathFor, but silent: for optional files.
    std::string findSilently(std::string_view name) const;
    bool exists(std::string_view name) const { return !findSilently(name).empty(); }

    // Whole contents of the file, or nullopt after one log line (not found,
    // or found but unreadable).
    std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name) const;
    std::optional<std::string> readText(std::string_view name) const;

    // Clears the search paths and discovers the asset root again. For tests.
    void reset();

private:
    std::vector<std::string> candidatesFor(std::string_view name) const;

    mutable std::mutex _mutex;
    std::string _root;
    std::vector<std::string> _searchPaths;
};

}  // namespace engine
