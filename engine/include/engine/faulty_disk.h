#pragma once

// A disk that fills up on demand, for tests of what the settings store and its
// callers do when a write fails. It is a SQLite VFS layered over the default
// one: everything passes through until the write budget is spent, then every
// write (and sync) fails with SQLITE_FULL or SQLITE_IOERR until the budget is
// lifted again.
//
// Use: SettingsStore::Options{engine::faultyDiskVfs()} when opening a store,
// then faultyDiskFailWritesAfter(n). Thread-safe; the budget is process-wide.

namespace engine {

enum class DiskFault {
    Full,     // SQLITE_FULL: no space left
    IoError,  // SQLITE_IOERR_WRITE: the device reports an error
};

// Registers the VFS on first call (not as the default) and returns its name.
const char* faultyDiskVfs();

// After `writes` more successful file writes, every write fails with `fault`.
// 0 fails the very next write.
void faultyDiskFailWritesAfter(int writes, DiskFault fault = DiskFault::Full);

// Lets every write through again ("space is back").
void faultyDiskHeal();

// Writes that have failed since the last faultyDiskFailWritesAfter().
int faultyDiskFailures();

}  // namespace engine
