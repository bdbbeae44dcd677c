/*
 * Simulates a disk that fills up or breaks, as an SQLite VFS wrapped around the default one. A
 * database opened with the name from faultyDiskVfs() has its file calls sent through the wrappers
 * here, which forward them to the real file. Writes spend a process-wide budget and are refused
 * once it reaches 0; syncs fail at 0 too, while the other calls pass through. The budget, fault
 * code and failure count are atomics shared by the files of this VFS, so a test can change them
 * while a connection is open.
 */
#include "engine/faulty_disk.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {

constexpr int kUnlimited = -1;

// Writes still allowed: kUnlimited lets them pass uncounted, 0 refuses them, and a positive number
// goes down by one with each write let through.
std::atomic<int> gBudget{kUnlimited};
std::atomic<int> gFailures{0};
// SQLITE_FULL or SQLITE_IOERR. The second is replaced by the more precise write or fsync code
// where it is returned.
std::atomic<int> gFaultCode{SQLITE_FULL};

// Set once by registerOnce and only read afterwards, so the wrappers use it without a lock.
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gFaulty;
sqlite3_io_methods gMethods;

// A file of the faulty VFS: our header, then the real VFS's file right after.
struct FaultyFile {
    // Must stay the first member: SQLite hands us a sqlite3_file pointer, which is cast back to
    // FaultyFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

// Spends one unit of the budget; false when the write must fail.
bool allowWrite() {
    int budget = gBudget.load();
    while (budget != kUnlimited) {
        if (budget == 0) {
            gFailures.fetch_add(1);
            return false;
        }
        // On failure the exchange reloads budget, so the loop judges the new value again. Two
        // threads can therefore not both spend the last unit.
        if (gBudget.compare_exchange_weak(budget, budget - 1)) {
            return true;
        }
    }
    return true;
}

int faultyClose(sqlite3_file* f) {
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return rc;
}
int faultyRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int faultyWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (!allowWrite()) {
        return gFaultCode.load() == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int faultyTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int faultySync(sqlite3_file* f, int flags) {
    // A sync neither spends budget nor counts as a failure. With a budget of 2, syncs already fail
    // after the second write, before a third write has been refused.
    if (gBudget.load() == 0) {
        return gFaultCode.load() == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int faultyFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int faultyLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int faultyUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int faultyCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int faultyFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int faultySectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int faultyDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int faultyShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int faultyShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void faultyShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int faultyShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int faultyFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int faultyUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

int faultyOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<FaultyFile*>(file);
    // SQLite allocates szOsFile bytes for the file, so the space just past our header belongs to
    // the real VFS.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // Cleared beforehand so that the test below does not read leftover memory if the real open
    // fails without setting it.
    wrapper->real->pMethods = nullptr;
    const int rc = gReal->xOpen(gReal, name, wrapper->real, flags, outFlags);
    // SQLite calls xClose only when pMethods is set, so a failed open leaves it null.
    wrapper->base.pMethods = wrapper->real->pMethods ? &gMethods : nullptr;
    return rc;
}

void registerOnce() {
    gReal = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's other functions and data, such as those for deleting files or
    // telling the time; only opening is replaced.
    gFaulty = *gReal;
    gFaulty.zName = "kelvara-faulty-disk";
    // Room for both parts of a file: our header and whatever the real VFS needs.
    gFaulty.szOsFile = static_cast<int>(sizeof(FaultyFile)) + gReal->szOsFile;
    gFaulty.xOpen = faultyOpen;
    gFaulty.pNext = nullptr;
    gMethods = sqlite3_io_methods{3,
                                  faultyClose,
                                  faultyRead,
                                  faultyWrite,
                                  faultyTruncate,
                                  faultySync,
                                  faultyFileSize,
                                  faultyLock,
                                  faultyUnlock,
                                  faultyCheckReservedLock,
                                  faultyFileControl,
                                  faultySectorSize,
                                  faultyDeviceCharacteristics,
                                  faultyShmMap,
                                  faultyShmLock,
                                  faultyShmBarrier,
                                  faultyShmUnmap,
                                  faultyFetch,
                                  faultyUnfetch};
    // The 0 keeps the default VFS as it is, so only connections that name this one are affected.
    // SQLite keeps the pointer, which is why gFaulty has static storage.
    sqlite3_vfs_register(&gFaulty, 0);
}

}  // namespace

// Registers the VFS on the first call, so the name must be obtained from here before a database is
// opened with it.
const char* faultyDiskVfs() {
    static std::once_flag once;
    std::call_once(once, registerOnce);
    return gFaulty.zName;
}

// With 2 and DiskFault::Full, two writes take the budget from 2 to 0 and the third returns
// SQLITE_FULL, making the failure count 1. The budget is stored last, so a write that sees it also
// sees the new fault code.
void faultyDiskFailWritesAfter(int writes, DiskFault fault) {
    gFaultCode = fault == DiskFault::Full ? SQLITE_FULL : SQLITE_IOERR;
    gFailures = 0;
    // A negative count becomes 0, because -1 would mean kUnlimited and switch the fault off.
    gBudget = writes < 0 ? 0 : writes;
}

// Leaves the failure count alone, so it can still be read after healing.
void faultyDiskHeal() {
    gBudget = kUnlimited;
}

int faultyDiskFailures() {
    return gFailures.load();
}

}  // namespace engine
