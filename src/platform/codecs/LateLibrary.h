#pragma once

#include <dlfcn.h>

#include <initializer_list>

// Libraries opened on first use rather than at every start of the program.
namespace platform {

// The first of the names that opens, or null.
inline void* OpenFirstLibrary(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    return nullptr;
}

template <typename F> bool Resolve(void* handle, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(handle, name));
    return function != nullptr;
}

} // namespace platform
