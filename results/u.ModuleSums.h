// Each module's file name, size and SHA-256 (lower-case hex) as the build linked it: the source
// that defines them is written by the build once the modules are linked (ModuleSums.cmake).
#pragma once

struct TModuleSum {
    const char* FileName;
    long long Size;
    const char* Sha256;
};

extern const TModuleSum kModuleSums[];
extern const int kModuleSumCount;
