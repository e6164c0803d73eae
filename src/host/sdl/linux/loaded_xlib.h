#pragma once

#include <dlfcn.h>

namespace kolumbra {

// SDL loads Xlib itself; take the loaded library's function rather than link it again. Null when
// Xlib is not loaded or has no function of that name.
template <typename Function>
Function loadedXlibFunction(const char* name) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) {
        return nullptr;
    }
    auto* const function = reinterpret_cast<Function>(dlsym(xlib, name));
    dlclose(xlib);  // still loaded by SDL
    return function;
}

}  // namespace kolumbra
