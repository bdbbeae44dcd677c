#include "engine/data_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "data_directory.h"
#include "engine/settings_store.h"

namespace engine {

namespace {

enum class Taken { Held, InUse, Failed };

// An exclusive flock, without waiting, on an open descriptor; closes it unless held.
Taken lockOpened(int& fd, const std::string& path, std::string& problem) {
    if (fd < 0) {
        problem = "cannot open \"" + path + "\": " + std::strerror(errno);
        return Taken::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return Taken::Held;
    }
    const int error = errno;
    ::close(fd);
    fd = -1;
    if (error == EWOULDBLOCK) {
        return Taken::InUse;
    }
    problem = "cannot lock \"" + path + "\": " + std::strerror(error);
    return Taken::Failed;
}

}  // namespace

DataDirectoryLock DataDirectoryLock::acquire(const std::string& directory) {
    DataDirectoryLock lock;
    if (directory.empty()) {
        lock._problem = "no data directory";
        return lock;
    }
    std::string unwritable;
    if (!storage::prepareDirectory(directory, unwritable) && !storage::isDirectory(directory)) {
        lock._problem = unwritable;
        return lock;
    }
    // The lock file is never followed through a link: it would be made, or
    // locked, outside the directory. A read-only directory may still hold
    // it; a shared open file is enough for an exclusive flock.
    const std::string path = directory + "/" + kFileName;
    lock._fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock._fd < 0 && errno != ELOOP) {
        lock._fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    std::string problem;
    const Taken directoryLock = lockOpened(lock._fd, path, problem);
    // The database itself, wherever its name leads: two directories whose
    // settings.db are one file are one store.
    const std::string database = directory + "/" + SettingsStore::kFileName;
    Taken databaseLock = Taken::Failed;
    if (::access(database.c_str(), F_OK) == 0) {
        lock._databaseFd = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
        std::string ignored;
        databaseLock = lockOpened(lock._databaseFd, database, ignored);
    }
    if (directoryLock == Taken::InUse || databaseLock == Taken::InUse) {
        lock._outcome = Outcome::InUse;
    } else if (directoryLock == Taken::Held || databaseLock == Taken::Held) {
        lock._outcome = Outcome::Held;
    } else {
        lock._problem = problem;
    }
    if (lock._outcome != Outcome::Held) {
        lock.release();
    }
    return lock;
}

void DataDirectoryLock::release() {
    for (int* fd : {&_fd, &_databaseFd}) {
        if (*fd >= 0) {
            ::close(*fd);  // closing the last descriptor drops the flock
            *fd = -1;
        }
    }
}

DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept
    : _fd(std::exchange(other._fd, -1)),
      _databaseFd(std::exchange(other._databaseFd, -1)),
      _outcome(other._outcome),
      _problem(std::move(other._problem)) {}

DataDirectoryLock::~DataDirectoryLock() {
    release();
}

}  // namespace engine
