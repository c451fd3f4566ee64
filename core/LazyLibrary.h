#pragma once

#include <mutex>

namespace brx {

// A shared library opened on its first use. A start that never needs it (the login window, a job that sends
// no mail) then neither loads nor relocates it and the libraries it pulls in.
class LazyLibrary
{
public:
    // `soname` as the dynamic loader finds it, e.g. "libcurl.so.4".
    explicit LazyLibrary(const char *soname) : m_soname(soname) {}
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    // The address of `name`, or null when the library or the symbol is missing.
    void *symbol(const char *name);

    // `symbol(name)` as a function of type F, looked up once per call site (`static`), e.g.
    //   static const auto f = library.function<CURL *()>("curl_easy_init");
    template<class F>
    F *function(const char *name)
    {
        return reinterpret_cast<F *>(symbol(name));
    }

private:
    const char *m_soname;
    std::once_flag m_once;
    void *m_handle = nullptr;
};

} // namespace brx
