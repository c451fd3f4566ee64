// The libcups functions a print calls, each passed on to libcups opened on first use: only a print to a queue
// needs it, so no other start loads it and the libraries it pulls in (Avahi, GnuTLS, Kerberos). Without
// libcups a print to a queue fails with the reason.
#include "core/LazyLibrary.h"

#include <cups/cups.h>

namespace {

template<class F>
F *resolve(const char *name)
{
    static brx::LazyLibrary library("libcups.so.2");
    return library.function<F>(name);
}

} // namespace

extern "C" {

int cupsPrintFile(const char *name, const char *filename, const char *title, int num_options, cups_option_t *options)
{
    static const auto f = resolve<int(const char *, const char *, const char *, int, cups_option_t *)>("cupsPrintFile");
    return f ? f(name, filename, title, num_options, options) : 0;
}

const char *cupsLastErrorString(void)
{
    static const auto f = resolve<const char *()>("cupsLastErrorString");
    return f ? f() : "brak biblioteki libcups.so.2";
}

} // extern "C"
