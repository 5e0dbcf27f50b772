#pragma once
// Help for the sanitizer build's leak checker. Mesa unloads its GL driver when
// the last display closes, and the leak checker, which looks at exit, then sees
// what the driver kept on frames of no library at all, which tests/lsan.supp
// cannot name. Kept loaded, those frames name the driver. Every Mesa driver
// name is one file, so loading one of them keeps whichever is in use.
// Does nothing outside the sanitizer build.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <unistd.h>

#include <string>
#endif

namespace pea {

inline void KeepGlDriverLoadedForLeakChecks() {
#if defined(__SANITIZE_ADDRESS__)
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib64/dri", "/usr/lib/dri"}) {
        std::string path = std::string(dir) + "/swrast_dri.so";
        if (access(path.c_str(), R_OK) == 0 && dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE))
            return;
    }
#endif
}

} // namespace pea
