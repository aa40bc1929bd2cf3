#pragma once

// Include in exactly one source file of an executable that scans from the scanner library's test device.
// That device stops its reader thread asynchronously, which can catch the thread inside the allocator and
// leave the allocator's lock held for good; held to cancellation points, the thread stops safely.
#include <dlfcn.h>
#include <pthread.h>

extern "C" __attribute__((visibility("default"))) int pthread_setcanceltype(int type, int* old)
{
    using Real = int (*)(int, int*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    return real(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, old);
}
