// The libcups functions a print calls, each passed on to libcups opened on first use: only a print to a queue
// needs it, so no other start loads it and the libraries it pulls in (Avahi, GnuTLS, Kerberos). Without
// libcups a print to a queue fails with the reason, and a queue's state is unknown.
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

ipp_status_t cupsLastError(void)
{
    static const auto f = resolve<ipp_status_t()>("cupsLastError");
    return f ? f() : IPP_STATUS_ERROR_INTERNAL;
}

ipp_t *cupsDoRequest(http_t *http, ipp_t *request, const char *resource)
{
    static const auto f = resolve<ipp_t *(http_t *, ipp_t *, const char *)>("cupsDoRequest");
    return f ? f(http, request, resource) : nullptr;
}

ipp_t *ippNewRequest(ipp_op_t op)
{
    static const auto f = resolve<ipp_t *(ipp_op_t)>("ippNewRequest");
    return f ? f(op) : nullptr;
}

ipp_attribute_t *ippAddString(ipp_t *ipp, ipp_tag_t group, ipp_tag_t value_tag, const char *name, const char *language,
                              const char *value)
{
    static const auto f = resolve<ipp_attribute_t *(ipp_t *, ipp_tag_t, ipp_tag_t, const char *, const char *, const char *)>(
        "ippAddString");
    return f ? f(ipp, group, value_tag, name, language, value) : nullptr;
}

ipp_attribute_t *ippAddStrings(ipp_t *ipp, ipp_tag_t group, ipp_tag_t value_tag, const char *name, int num_values,
                               const char *language, const char *const *values)
{
    static const auto f = resolve<ipp_attribute_t *(ipp_t *, ipp_tag_t, ipp_tag_t, const char *, int, const char *,
                                                    const char *const *)>("ippAddStrings");
    return f ? f(ipp, group, value_tag, name, num_values, language, values) : nullptr;
}

ipp_attribute_t *ippFindAttribute(ipp_t *ipp, const char *name, ipp_tag_t value_tag)
{
    static const auto f = resolve<ipp_attribute_t *(ipp_t *, const char *, ipp_tag_t)>("ippFindAttribute");
    return f ? f(ipp, name, value_tag) : nullptr;
}

int ippGetInteger(ipp_attribute_t *attr, int element)
{
    static const auto f = resolve<int(ipp_attribute_t *, int)>("ippGetInteger");
    return f ? f(attr, element) : 0;
}

const char *ippGetString(ipp_attribute_t *attr, int element, const char **language)
{
    static const auto f = resolve<const char *(ipp_attribute_t *, int, const char **)>("ippGetString");
    return f ? f(attr, element, language) : nullptr;
}

void ippDelete(ipp_t *ipp)
{
    static const auto f = resolve<void(ipp_t *)>("ippDelete");
    if (f)
        f(ipp);
}

} // extern "C"
