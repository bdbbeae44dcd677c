/*
 * Gives one holder at a time the use of a data directory, through a non-blocking flock on a file
 * inside it. acquire() prepares the directory, opens the file and tries the lock. The returned
 * object owns the descriptor and its destructor closes it; an attempt that fails returns without
 * one.
 */
#include "engine/data_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "data_directory.h"

namespace engine {

DataDirectoryLock DataDirectoryLock::acquire(const std::string& directory) {
    DataDirectoryLock lock;
    if (directory.empty()) {
        lock._problem = "no data directory";
        return lock;
    }
    if (!storage::prepareDirectory(directory, lock._problem)) {
        return lock;
    }
    const std::string path = directory + "/" + kFileName;
    // A read-only directory may still hold the file; a shared open file is
    // enough for an exclusive flock.
    lock._fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock._fd < 0) {
        // Without O_CREAT this finds only an existing file; errno below then belongs to this
        // second attempt.
        lock._fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (lock._fd < 0) {
        lock._problem = "cannot open \"" + path + "\": " + std::strerror(errno);
        return lock;
    }
    if (::flock(lock._fd, LOCK_EX | LOCK_NB) == 0) {
        lock._outcome = Outcome::Held;
        return lock;
    }
    // close may change errno, so the flock error is kept for the test below.
    const int error = errno;
    ::close(lock._fd);
    lock._fd = -1;
    if (error == EWOULDBLOCK) {
        lock._outcome = Outcome::InUse;
    } else {
        lock._problem = "cannot lock \"" + path + "\": " + std::strerror(error);
    }
    return lock;
}

// The source gives up its descriptor, so just one destructor closes it and drops the lock.
DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _outcome(other._outcome), _problem(std::move(other._problem)) {}

DataDirectoryLock::~DataDirectoryLock() {
    if (_fd >= 0) {
        ::close(_fd);  // closing the last descriptor drops the flock
    }
}

}  // namespace engine
