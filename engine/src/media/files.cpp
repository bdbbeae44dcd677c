/*
 * Finds and reads asset files by name. A relative name is tried in each search path in order and
 * then in the asset root, and the first regular file wins; an absolute name is used as it is. The
 * reading functions build on fullPathFor, which logs a miss, while findSilently does not. One
 * mutex guards the root and the search paths, and it is not held during disk access for lookups.
 */
#include "engine/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The error_code overload makes a failed query count as false instead of throwing.
bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

fs::path executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// Tries the environment variable, then the program's directory, then the installed share
// directory, and falls back to the working directory. The middle two count only if they contain
// "res", and the result is the directory above it. For a program in /opt/app/bin, the installed
// candidate lies under /opt/app/share.
std::string discoverAssetRoot() {
    if (const char* env = std::getenv("KELVARA_ASSETS"); env != nullptr && *env != '\0') {
        if (isDirectory(env)) {
            return fs::absolute(env).lexically_normal().string();
        }
        logf("KELVARA_ASSETS=%s is not a directory; looking next to the program instead", env);
    }
    const fs::path exeDir = executableDir();
    if (!exeDir.empty()) {
        if (isDirectory(exeDir / "res")) {
            return exeDir.string();
        }
        const fs::path installed = (exeDir / ".." / "share" / "kelvara").lexically_normal();
        if (isDirectory(installed / "res")) {
            return installed.string();
        }
    }
    std::error_code ec;
    return fs::current_path(ec).string();
}

std::string joinForLog(const std::vector<std::string>& places) {
    std::string joined;
    for (const std::string& place : places) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += place;
    }
    return joined;
}

}  // namespace

Files::Files() : _root(discoverAssetRoot()) {}

Files& Files::shared() {
    // Deliberately leaked: sound workers may still look files up while static
    // destructors run at exit.
    static Files* files = new Files();
    return *files;
}

std::string Files::assetRoot() const {
    std::lock_guard lock(_mutex);
    return _root;
}

void Files::setAssetRoot(std::string root) {
    std::lock_guard lock(_mutex);
    _root = std::move(root);
}

void Files::addSearchPath(std::string_view path, bool front) {
    std::lock_guard lock(_mutex);
    fs::path resolved(path);
    // Resolved against the root of this moment: a later setAssetRoot leaves paths already added
    // where they are.
    if (resolved.is_relative()) {
        resolved = fs::path(_root) / resolved;
    }
    std::string absolute = resolved.lexically_normal().string();
    // Normalising keeps a trailing slash, so "res/" and "res" would otherwise count as two paths.
    // The size test preserves "/" itself.
    while (absolute.size() > 1 && absolute.back() == '/') {
        absolute.pop_back();
    }
    const auto existing = std::find(_searchPaths.begin(), _searchPaths.end(), absolute);
    if (existing != _searchPaths.end()) {
        // Adding a known path at the back keeps its present place; adding it at the front moves it
        // there.
        if (!front) {
            return;
        }
        _searchPaths.erase(existing);
    }
    _searchPaths.insert(front ? _searchPaths.begin() : _searchPaths.end(), std::move(absolute));
}

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    {
        // The lock ends with this block because addSearchPath takes it again for each path.
        std::lock_guard lock(_mutex);
        _searchPaths.clear();
    }
    for (const std::string& path : paths) {
        addSearchPath(path);
    }
}

std::vector<std::string> Files::searchPaths() const {
    std::lock_guard lock(_mutex);
    return _searchPaths;
}

std::vector<std::string> Files::candidatesFor(std::string_view name) const {
    const fs::path relative(name);
    if (relative.is_absolute()) {
        return {relative.string()};
    }
    std::lock_guard lock(_mutex);
    std::vector<std::string> candidates;
    candidates.reserve(_searchPaths.size() + 1);
    for (const std::string& dir : _searchPaths) {
        candidates.push_back((fs::path(dir) / relative).string());
    }
    // The root comes last, so a file in a search path overrides one of the same relative name
    // there.
    candidates.push_back((fs::path(_root) / relative).string());
    return candidates;
}

std::string Files::findSilently(std::string_view name) const {
    if (name.empty()) {
        return {};
    }
    for (std::string& candidate : candidatesFor(name)) {
        if (isRegularFile(candidate)) {
            // Moving is fine here: the loop owns the temporary list.
            return std::move(candidate);
        }
    }
    return {};
}

std::string Files::fullPathFor(std::string_view name) const {
    std::string found = findSilently(name);
    if (found.empty()) {
        std::vector<std::string> places;
        // Builds the list again just for the log message, so a successful lookup doesn't pay for
        // it.
        for (const std::string& candidate : candidatesFor(name)) {
            places.push_back(fs::path(candidate).parent_path().string());
        }
        logf("file not found: \"%.*s\" (searched: %s)", static_cast<int>(name.size()), name.data(),
             joinForLog(places).c_str());
    }
    return found;
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(std::string_view name) const {
    const std::string path = fullPathFor(name);
    if (path.empty()) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        logf("cannot open file \"%s\"", path.c_str());
        return std::nullopt;
    }
    // Stream buffer iterators copy raw bytes without skipping whitespace. An empty file gives an
    // empty vector, which callers can tell from the nullopt of a failure.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        logf("cannot read file \"%s\"", path.c_str());
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Files::readText(std::string_view name) const {
    std::optional<std::vector<std::uint8_t>> bytes = readBytes(name);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

void Files::reset() {
    // Discovery queries the disk and may log, so it runs before the lock is taken.
    std::string root = discoverAssetRoot();
    std::lock_guard lock(_mutex);
    _root = std::move(root);
    _searchPaths.clear();
}

}  // namespace engine
