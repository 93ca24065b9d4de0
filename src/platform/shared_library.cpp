/*
 * Wraps dlopen, dlsym and dlclose: the constructor opens the library, Symbol looks names up in it,
 * and a failure of either leaves its reason in m_error.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace hx {

namespace {

std::string Reason()
{
    const char* reason = dlerror();
    return reason ? reason : "not found";
}

} // namespace

void SharedLibrary::Closer::operator()(void* handle) const
{
    dlclose(handle);
}

SharedLibrary::SharedLibrary(const std::string& soname) : m_handle(dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        m_error = Reason();
}

void* SharedLibrary::Symbol(const char* name)
{
    if (!m_handle)
        return nullptr;
    // Clears any older error, so that Reason() reports this lookup.
    dlerror();
    void* symbol = dlsym(m_handle.get(), name);
    if (!symbol)
        m_error = std::string(name) + ": " + Reason();
    return symbol;
}

} // namespace hx
