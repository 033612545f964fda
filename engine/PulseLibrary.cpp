/*
 * Loads libpulse at run time and fills the shared function table by name from the function list; a
 * missing library or any missing function yields null.
 */
#include "engine/PulseLibrary.h"

#include <dlfcn.h>

namespace
{
const PulseLibrary* load()
{
    void* handle = dlopen ("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;

    static PulseLibrary lib;
    bool complete = true;
#define ORVANTA_PULSE_RESOLVE(name)                                                      \
    lib.name = reinterpret_cast<decltype (lib.name)> (dlsym (handle, #name)); \
    complete = complete && lib.name != nullptr;
    ORVANTA_PULSE_FUNCTIONS (ORVANTA_PULSE_RESOLVE)
#undef ORVANTA_PULSE_RESOLVE

    // Never closed: libpulse keeps process-wide state of its own.
    return complete ? &lib : nullptr;
}
} // namespace

const PulseLibrary* PulseLibrary::get()
{
    // A function-local static, so load runs once even with racing first callers, and a failed load
    // is never retried.
    static const PulseLibrary* const lib = load();
    return lib;
}
