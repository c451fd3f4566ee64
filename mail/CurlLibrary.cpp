// libcurl's functions as this program calls them, each passed on to libcurl opened on first use: libcurl and
// the twenty-odd libraries it needs (TLS, Kerberos, LDAP, SSH) are loaded only when a mail or a download
// starts, not with every window or job. Without libcurl, curl_easy_init gives no handle and the callers'
// "cannot prepare" messages apply.
#include "core/LazyLibrary.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

brx::LazyLibrary &libcurl()
{
    static brx::LazyLibrary library("libcurl.so.4");
    return library;
}

template<class F>
F *resolve(const char *name)
{
    return libcurl().function<F>(name);
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    static const auto f = resolve<CURLcode(long)>("curl_global_init");
    return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL *curl_easy_init(void)
{
    static const auto f = resolve<CURL *()>("curl_easy_init");
    return f ? f() : nullptr;
}

// The variable argument's type follows from the option's number range (curl/curl.h, CURLOPTTYPE_*).
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    static const auto f = resolve<CURLcode(CURL *, CURLoption, ...)>("curl_easy_setopt");
    if (!f)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = f(curl, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = f(curl, option, va_arg(ap, void *));
    else if (option < CURLOPTTYPE_OFF_T)
        result = f(curl, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = f(curl, option, va_arg(ap, curl_off_t));
    else
        result = f(curl, option, va_arg(ap, void *));
    va_end(ap);
    return result;
}

// Every information is returned through a pointer.
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    static const auto f = resolve<CURLcode(CURL *, CURLINFO, ...)>("curl_easy_getinfo");
    if (!f)
        return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    void *out = va_arg(ap, void *);
    va_end(ap);
    return f(curl, info, out);
}

void curl_easy_cleanup(CURL *curl)
{
    static const auto f = resolve<void(CURL *)>("curl_easy_cleanup");
    if (f)
        f(curl);
}

const char *curl_easy_strerror(CURLcode code)
{
    static const auto f = resolve<const char *(CURLcode)>("curl_easy_strerror");
    return f ? f(code) : "libcurl not available";
}

CURLM *curl_multi_init(void)
{
    static const auto f = resolve<CURLM *()>("curl_multi_init");
    return f ? f() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM *multi, CURL *easy)
{
    static const auto f = resolve<CURLMcode(CURLM *, CURL *)>("curl_multi_add_handle");
    return f ? f(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM *multi, CURL *easy)
{
    static const auto f = resolve<CURLMcode(CURLM *, CURL *)>("curl_multi_remove_handle");
    return f ? f(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_cleanup(CURLM *multi)
{
    static const auto f = resolve<CURLMcode(CURLM *)>("curl_multi_cleanup");
    return f ? f(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM *multi, int *running)
{
    static const auto f = resolve<CURLMcode(CURLM *, int *)>("curl_multi_perform");
    return f ? f(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM *multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs, int *numfds)
{
    static const auto f = resolve<CURLMcode(CURLM *, curl_waitfd *, unsigned int, int, int *)>("curl_multi_poll");
    return f ? f(multi, extra, count, timeoutMs, numfds) : CURLM_INTERNAL_ERROR;
}

CURLMsg *curl_multi_info_read(CURLM *multi, int *queued)
{
    static const auto f = resolve<CURLMsg *(CURLM *, int *)>("curl_multi_info_read");
    return f ? f(multi, queued) : nullptr;
}

struct curl_slist *curl_slist_append(struct curl_slist *list, const char *text)
{
    static const auto f = resolve<curl_slist *(curl_slist *, const char *)>("curl_slist_append");
    return f ? f(list, text) : nullptr;
}

void curl_slist_free_all(struct curl_slist *list)
{
    static const auto f = resolve<void(curl_slist *)>("curl_slist_free_all");
    if (f)
        f(list);
}

} // extern "C"
