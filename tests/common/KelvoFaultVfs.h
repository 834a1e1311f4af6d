// A file system for SQLite that fails on purpose: installed as the default, it passes every call
// to the real one, except that the Nth write to any file (a page, the journal, a truncation or a
// sync) fails with the error chosen, as a full disk or a failing drive would make it fail. Either
// that one write fails (a passing fault) or every write from it on, until the disk is "freed".
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace kelvotest {

class TFaultVfs {
public:
    enum TMode { fmOnce, fmUntilFreed };

    // Makes the faulty file system the default for connections opened from now on.
    TFaultVfs() {
        FReal = sqlite3_vfs_find(nullptr);
        FVfs = *FReal;
        FVfs.zName = "kelvo-fault";
        FVfs.szOsFile = int(sizeof(TFile)) + FReal->szOsFile;
        FVfs.pAppData = this;
        FVfs.xOpen = &Open;
        sqlite3_vfs_register(&FVfs, 1);
    }
    ~TFaultVfs() {
        sqlite3_vfs_unregister(&FVfs);
        sqlite3_vfs_register(FReal, 1);
    }
    TFaultVfs(const TFaultVfs&) = delete;
    TFaultVfs& operator=(const TFaultVfs&) = delete;

    // The nth write from now on fails with code (SQLITE_FULL, SQLITE_IOERR_WRITE, ...).
    void Arm(int nth, int code, TMode mode) {
        FCountdown = nth;
        FCode = code;
        FMode = mode;
        FFailing = false;
        FFired = false;
    }
    // Space freed, the drive mended: writes succeed again.
    void Disarm() {
        FCountdown = 0;
        FFailing = false;
    }
    // Whether the armed fault happened.
    bool Fired() const { return FFired; }

private:
    struct TFile {
        sqlite3_file Base;  // methods: ours
        TFaultVfs* Owner;
        sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    // Counts one write; answers the error to give, or SQLITE_OK.
    int Write() {
        if (FFailing) return FCode;
        if (FCountdown <= 0 || --FCountdown > 0) return SQLITE_OK;
        FFired = true;
        FFailing = FMode == fmUntilFreed;
        return FCode;
    }

    static TFile* Of(sqlite3_file* f) { return reinterpret_cast<TFile*>(f); }
    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<TFaultVfs*>(vfs->pAppData);
        TFile* f = Of(file);
        f->Owner = self;
        f->Base.pMethods = nullptr;
        const int rc = self->FReal->xOpen(self->FReal, name, f->Real(), flags, outFlags);
        if (f->Real()->pMethods) {
            self->BuildMethods(f->Real()->pMethods);
            f->Base.pMethods = &self->FMethods;
        }
        return rc;
    }
    void BuildMethods(const sqlite3_io_methods* real) {
        FMethods = *real;
        // Shared memory and memory mapping are left out: the program writes no WAL and maps nothing.
        FMethods.iVersion = 1;
        FMethods.xClose = [](sqlite3_file* f) {
            const int rc = Of(f)->Real()->pMethods->xClose(Of(f)->Real());
            f->pMethods = nullptr;
            return rc;
        };
        FMethods.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
            return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), buf, n, at);
        };
        FMethods.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
            const int rc = Of(f)->Owner->Write();
            return rc != SQLITE_OK ? rc : Of(f)->Real()->pMethods->xWrite(Of(f)->Real(), buf, n, at);
        };
        FMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            const int rc = Of(f)->Owner->Write();
            return rc != SQLITE_OK ? rc : Of(f)->Real()->pMethods->xTruncate(Of(f)->Real(), size);
        };
        FMethods.xSync = [](sqlite3_file* f, int flags) {
            const int rc = Of(f)->Owner->Write();
            return rc != SQLITE_OK ? rc : Of(f)->Real()->pMethods->xSync(Of(f)->Real(), flags);
        };
        FMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size);
        };
        FMethods.xLock = [](sqlite3_file* f, int lock) { return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), lock); };
        FMethods.xUnlock = [](sqlite3_file* f, int lock) {
            return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), lock);
        };
        FMethods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out);
        };
        FMethods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg);
        };
        FMethods.xSectorSize = [](sqlite3_file* f) { return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real()); };
        FMethods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real());
        };
    }

    sqlite3_vfs* FReal = nullptr;
    sqlite3_vfs FVfs{};
    sqlite3_io_methods FMethods{};
    int FCountdown = 0;
    int FCode = SQLITE_OK;
    TMode FMode = fmOnce;
    bool FFailing = false;
    bool FFired = false;
};

}  // namespace kelvotest
