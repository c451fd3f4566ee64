/*
 * Opens the library on the first lookup only; a failed open leaves every later lookup null.
 */
#include "core/LazyLibrary.h"

#include <dlfcn.h>

namespace brx {

void *LazyLibrary::symbol(const char *name)
{
    std::call_once(m_once, [this] { m_handle = dlopen(m_soname, RTLD_NOW | RTLD_LOCAL); });
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace brx
