#pragma once

// DataDirectoryLock: one program at a time per data directory. Two programs
// that shared one would each save the records they loaded over the other's.
//
// The holder keeps an exclusive flock on a lock file in the directory
// ("instance.lock", never followed through a symbolic link) and on the
// settings database when there is one (followed: two directories whose
// settings.db lead to one file are one store), so the kernel drops them when
// the program ends in any way, a crash or a kill included. The lock file
// holds nothing.

#include <string>

namespace engine {

class DataDirectoryLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    enum class Outcome {
        Held,         // this program holds the lock until the object goes
        InUse,        // another program holds it
        NotPossible,  // neither file can be locked here (see problem())
    };

    // Takes the lock on `directory` (created with its parents, mode 0700,
    // when missing) without waiting.
    static DataDirectoryLock acquire(const std::string& directory);

    DataDirectoryLock(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock& operator=(DataDirectoryLock&&) = delete;
    // Releases the lock.
    ~DataDirectoryLock();

    Outcome outcome() const { return _outcome; }
    // Why the lock could not be taken (NotPossible), else "".
    const std::string& problem() const { return _problem; }

private:
    DataDirectoryLock() = default;
    void release();

    int _fd = -1;
    int _databaseFd = -1;
    Outcome _outcome = Outcome::NotPossible;
    std::string _problem;
};

}  // namespace engine
