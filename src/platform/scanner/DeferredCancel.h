#pragma once

// Include in exactly one source file of every executable that scans: its main.
//
// The scanner library stops its reader threads with asynchronous cancellation. That can catch a
// thread inside the dynamic loader (a process's first thread exit loads the unwinder) or inside the
// allocator, and the thread dies holding that lock for good: the library's own shut-down (which unloads
// its device modules) or the next allocation then waits forever. Held to cancellation points, the
// threads stop safely. Only the executable's definition comes before the sanitizers' and the C
// library's, so it cannot live in a library.
#include <dlfcn.h>
#include <pthread.h>

extern "C" __attribute__((visibility("default"))) int pthread_setcanceltype(int type, int* old)
{
    using Real = int (*)(int, int*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    return real(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, old);
}
