// The libzip functions the workbook layer calls, each passed on to libzip opened on first use: libzip and
// what it pulls in (libcrypto for encrypted archives, bzip2, xz, zstd) are loaded when a workbook is first
// read, not with every window or job. Without libzip no workbook opens, with the reason "brak biblioteki
// libzip".
#include "xlsx/ZipLibrary.h"

#include "core/LazyLibrary.h"

#include <zip.h>

#include <cstring>

namespace {

// One library object serves every wrapper and is created on the first call. Each wrapper keeps its
// resolved function in its own static, so each lookup happens once. A null result means libzip or
// that symbol could not be loaded, and every wrapper checks for it.
template<class F>
F *resolve(const char *name)
{
    static brx::LazyLibrary library("libzip.so.4");
    return library.function<F>(name);
}

} // namespace

namespace brx::xlsx {

// Checking zip_open first gives the missing-library message for any code. Without libzip, callers
// only see the ZIP_ER_INTERNAL set by the fallbacks below. Unlisted codes get the generic text
// with their number.
QString zipErrorText(int code)
{
    if (!resolve<void()>("zip_open"))
        return QStringLiteral("brak biblioteki libzip");
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("to nie jest archiwum zip");
    case ZIP_ER_INCONS:
        return QStringLiteral("archiwum zip jest niespójne");
    case ZIP_ER_EOF:
        return QStringLiteral("plik kończy się przedwcześnie");
    case ZIP_ER_READ:
        return QStringLiteral("błąd odczytu pliku");
    case ZIP_ER_SEEK:
    // Seek and tell failures share one message, and both password errors report a
    // password-protected file.
    case ZIP_ER_TELL:
        return QStringLiteral("błąd położenia w pliku");
    case ZIP_ER_OPEN:
        return QStringLiteral("nie można otworzyć pliku");
    case ZIP_ER_NOENT:
        return QStringLiteral("brak pliku");
    case ZIP_ER_MEMORY:
        return QStringLiteral("brak pamięci");
    case ZIP_ER_CRC:
        return QStringLiteral("błędna suma kontrolna danych");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("uszkodzone dane spakowane");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("nieobsługiwana metoda kompresji");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("nieobsługiwana metoda szyfrowania");
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("plik zaszyfrowany hasłem");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("archiwum zip podzielone na części");
    default:
        return QStringLiteral("błąd biblioteki libzip nr %1").arg(code);
    }
}

} // namespace brx::xlsx

extern "C" {

// These definitions carry libzip's own names, so the layer's calls link here and the library is
// resolved at run time. Without libzip, zip_open sets ZIP_ER_INTERNAL in `error` and returns null,
// so callers take their usual failure path.
zip_t *zip_open(const char *path, int flags, int *error)
{
    static const auto f = resolve<zip_t *(const char *, int, int *)>("zip_open");
    if (f)
        return f(path, flags, error);
    if (error)
        *error = ZIP_ER_INTERNAL;
    return nullptr;
}

zip_t *zip_open_from_source(zip_source_t *source, int flags, zip_error_t *error)
{
    static const auto f = resolve<zip_t *(zip_source_t *, int, zip_error_t *)>("zip_open_from_source");
    if (f)
        return f(source, flags, error);
    if (error)
        error->zip_err = ZIP_ER_INTERNAL;
    return nullptr;
}

void zip_discard(zip_t *archive)
{
    static const auto f = resolve<void(zip_t *)>("zip_discard");
    if (f)
        f(archive);
}

// Without libzip the error is zeroed, so reading its fields later finds defined values.
void zip_error_init(zip_error_t *error)
{
    static const auto f = resolve<void(zip_error_t *)>("zip_error_init");
    if (f)
        f(error);
    else
        std::memset(error, 0, sizeof *error);
}

// The fallback still records `code`, so zip_error_code_zip can report it even though that wrapper
// itself falls back to ZIP_ER_INTERNAL without libzip.
void zip_error_init_with_code(zip_error_t *error, int code)
{
    static const auto f = resolve<void(zip_error_t *, int)>("zip_error_init_with_code");
    if (f) {
        f(error, code);
    } else {
        std::memset(error, 0, sizeof *error);
        error->zip_err = code;
    }
}

void zip_error_fini(zip_error_t *error)
{
    static const auto f = resolve<void(zip_error_t *)>("zip_error_fini");
    if (f)
        f(error);
}

zip_error_t *zip_get_error(zip_t *archive)
{
    static const auto f = resolve<zip_error_t *(zip_t *)>("zip_get_error");
    return f ? f(archive) : nullptr;
}

// Returns ZIP_ER_INTERNAL for a null error too, which covers the null that zip_get_error returns
// without libzip.
int zip_error_code_zip(const zip_error_t *error)
{
    static const auto f = resolve<int(const zip_error_t *)>("zip_error_code_zip");
    return f && error ? f(error) : ZIP_ER_INTERNAL;
}

// Without libzip this returns -1, a negative count callers cannot mistake for entries.
zip_int64_t zip_get_num_entries(zip_t *archive, zip_flags_t flags)
{
    static const auto f = resolve<zip_int64_t(zip_t *, zip_flags_t)>("zip_get_num_entries");
    return f ? f(archive, flags) : -1;
}

// The stat is zeroed without libzip, so its fields are defined even though zip_stat_index will
// then fail.
void zip_stat_init(zip_stat_t *stat)
{
    static const auto f = resolve<void(zip_stat_t *)>("zip_stat_init");
    if (f)
        f(stat);
    else
        std::memset(stat, 0, sizeof *stat);
}

int zip_stat_index(zip_t *archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t *stat)
{
    static const auto f = resolve<int(zip_t *, zip_uint64_t, zip_flags_t, zip_stat_t *)>("zip_stat_index");
    return f ? f(archive, index, flags, stat) : -1;
}

zip_file_t *zip_fopen_index(zip_t *archive, zip_uint64_t index, zip_flags_t flags)
{
    static const auto f = resolve<zip_file_t *(zip_t *, zip_uint64_t, zip_flags_t)>("zip_fopen_index");
    return f ? f(archive, index, flags) : nullptr;
}

zip_int64_t zip_fread(zip_file_t *file, void *buffer, zip_uint64_t size)
{
    static const auto f = resolve<zip_int64_t(zip_file_t *, void *, zip_uint64_t)>("zip_fread");
    return f ? f(file, buffer, size) : -1;
}

// Without libzip this returns an error code rather than 0.
int zip_fclose(zip_file_t *file)
{
    static const auto f = resolve<int(zip_file_t *)>("zip_fclose");
    return f ? f(file) : ZIP_ER_INTERNAL;
}

// Without libzip no source is made, and the reason goes into `error` as in the other constructors.
zip_source_t *zip_source_buffer_create(const void *data, zip_uint64_t size, int freeData, zip_error_t *error)
{
    static const auto f = resolve<zip_source_t *(const void *, zip_uint64_t, int, zip_error_t *)>("zip_source_buffer_create");
    if (f)
        return f(data, size, freeData, error);
    if (error)
        error->zip_err = ZIP_ER_INTERNAL;
    return nullptr;
}

// zip_source_free and zip_discard do nothing without libzip. Any source or archive comes from the
// wrappers above, which return null in that case.
void zip_source_free(zip_source_t *source)
{
    static const auto f = resolve<void(zip_source_t *)>("zip_source_free");
    if (f)
        f(source);
}

} // extern "C"
