/*
 * SQLite extension that makes a folder of SQLite files behave like the dealer system's DB2-for-i host
 * for everything the program's SQL does. Loaded by the ODBC driver through the DSN's LoadExt.
 *
 * At load it
 *   - attaches every library file of the host folder (the folder of the main database): PLQK0PD04.db becomes
 *     the schema PLQK0PD04, so "plqk0pd04.qkf010" resolves (SQLite schema names ignore case);
 *   - makes LIKE case-sensitive, as on the host;
 *   - registers the host's scalar functions with the host's results (the table below; numbers and SUM in
 *     decimal.c, dates in dates.c, texts in texts.c).
 *
 * Decimal scheme. A DECIMAL/NUMERIC(p,0) column holds an INTEGER, a DECIMAL/NUMERIC(p,s) column with s > 0 a
 * REAL rounded to s places (declared NUMERIC_REAL_s(p,s), so SQLite keeps it REAL and 100.00 / 8.00 divides as
 * a decimal would; the ODBC driver reports both as SQL_DOUBLE). A REAL is read back as its 15-significant-digit
 * decimal form, which is the decimal that was stored. SUM is replaced by an exact decimal sum: integers add
 * exactly, every REAL addend is taken as that decimal form rounded to 6 places and added as an integer count of
 * millionths (128-bit), and the total is turned into the nearest double once, at the end. So 0.10 added ten
 * times gives exactly 1.0 and a column of amounts sums to the cent.
 *
 * Precision of a decimal. A stored value does not know the precision of its column, so DIGITS and CHAR learn it
 * only from a value that comes straight out of DEC/DECIMAL/ZONED/INT/INTEGER/SMALLINT/BIGINT (carried in the
 * value's SQLite subtype: precision * 8 + scale, scale up to 7). Without it DIGITS gives the digits of the value
 * without padding and CHAR the shortest form of the value.
 */
#include "hostext.h"

SQLITE_EXTENSION_INIT1

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

/* ------------------------------------------------------------------------------------------------------------
 * Loading: libraries of the host folder, case-sensitive LIKE, functions.
 * --------------------------------------------------------------------------------------------------------- */

/* A host library name: two letters, "QK", a digit, "P", "D" (data) or "Q" (queries), two digits; any case.
   PLQK0PD04, plqk0pq01, EEQK0PD01. Other files of the folder are left alone. */
static int isLibraryName(const char *name, size_t length)
{
    if (length != 9)
        return 0;
    const int d = toupper((unsigned char)name[6]);
    return isalpha((unsigned char)name[0]) && isalpha((unsigned char)name[1]) && toupper((unsigned char)name[2]) == 'Q'
        && toupper((unsigned char)name[3]) == 'K' && isdigit((unsigned char)name[4])
        && toupper((unsigned char)name[5]) == 'P' && (d == 'D' || d == 'Q') && isdigit((unsigned char)name[7])
        && isdigit((unsigned char)name[8]);
}

static int compareNames(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

/* Attaches every "<LIBRARY>.db" beside the main database under its library name. */
static int attachLibraries(sqlite3 *db, char **errorMessage)
{
    const char *mainFile = sqlite3_db_filename(db, "main");
    if (!mainFile || !*mainFile)
        return SQLITE_OK;
    char *folder = sqlite3_mprintf("%s", mainFile);
    char *slash = strrchr(folder, '/');
    if (slash)
        *slash = '\0';
    else
        strcpy(folder, ".");
    DIR *dir = opendir(folder);
    if (!dir) {
        *errorMessage = sqlite3_mprintf("brxhost: cannot read the host folder %s: %s", folder, strerror(errno));
        sqlite3_free(folder);
        return SQLITE_ERROR;
    }
    char *names[64];
    int count = 0, tooMany = 0;
    struct dirent *entry;
    while ((entry = readdir(dir)) != NULL) {
        const size_t length = strlen(entry->d_name);
        if (length < 4 || strcmp(entry->d_name + length - 3, ".db") != 0 || !isLibraryName(entry->d_name, length - 3))
            continue;
        if (count == MAX_LIBRARIES) {
            tooMany = 1;
            break;
        }
        names[count++] = sqlite3_mprintf("%.*s", (int)(length - 3), entry->d_name);
    }
    closedir(dir);
    int rc = SQLITE_OK;
    if (tooMany) {
        *errorMessage = sqlite3_mprintf("brxhost: more than %d library files in %s", MAX_LIBRARIES, folder);
        rc = SQLITE_ERROR;
    }
    qsort(names, count, sizeof names[0], compareNames);
    for (int i = 0; i < count && rc == SQLITE_OK; ++i) {
        for (char *c = names[i]; *c; ++c)
            *c = (char)toupper((unsigned char)*c);
        char *path = sqlite3_mprintf("%s/%s.db", folder, names[i]);
        if (sqlite3_db_filename(db, names[i]) == NULL) {
            /* The name is letters and digits only (checked above), so quoting it is safe. */
            char *sql = sqlite3_mprintf("ATTACH DATABASE ?1 AS \"%s\"", names[i]);
            sqlite3_stmt *stmt = NULL;
            rc = sqlite3_prepare_v2(db, sql, -1, &stmt, NULL);
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(stmt, 1, path, -1, SQLITE_TRANSIENT);
                rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
            }
            if (rc != SQLITE_OK)
                *errorMessage = sqlite3_mprintf("brxhost: cannot attach %s: %s", path, sqlite3_errmsg(db));
            sqlite3_finalize(stmt);
            sqlite3_free(sql);
        }
        sqlite3_free(path);
    }
    for (int i = 0; i < count; ++i)
        sqlite3_free(names[i]);
    sqlite3_free(folder);
    return rc;
}

typedef void (*ScalarFn)(sqlite3_context *, int, sqlite3_value **);

typedef struct {
    const char *name;
    int argc; /* -1: any number */
    ScalarFn fn;
    int data;
} FunctionEntry;

static const int kData[] = {0, 1, 2, 3, 5, 10, 12, 19};
static const int *dataPtr(int value)
{
    for (size_t i = 0; i < sizeof kData / sizeof kData[0]; ++i)
        if (kData[i] == value)
            return &kData[i];
    return &kData[0];
}

static const FunctionEntry kFunctions[] = {
    {"YEAR", 1, fnDatePart, 0},
    {"MONTH", 1, fnDatePart, 1},
    {"DAY", 1, fnDatePart, 2},
    {"DAYS", 1, fnDays, 0},
    {"DAYOFWEEK", 1, fnDayOf, 0},
    {"DAYOFWEEK_ISO", 1, fnDayOf, 1},
    {"DAYOFYEAR", 1, fnDayOf, 2},
    {"QUARTER", 1, fnDayOf, 3},
    {"DATE", 1, fnDate, 0},
    {"HOUR", 1, fnTimePart, 0},
    {"MINUTE", 1, fnTimePart, 1},
    {"SECOND", 1, fnTimePart, 2},
    {"CURDATE", 0, fnCurDate, 0},
    {"CURTIME", 0, fnCurTime, 0},
    {"NOW", 0, fnNow, 0},
    {"BRX_ADD_DAYS", 2, fnAddDays, 0},
    {"BRX_ADD_MONTHS", 2, fnAddMonths, 1},
    {"BRX_ADD_YEARS", 2, fnAddMonths, 12},
    {"DIGITS", 1, fnDigits, 0},
    {"DEC", -1, fnDecimal, 0},
    {"DECIMAL", -1, fnDecimal, 0},
    {"ZONED", -1, fnDecimal, 0},
    {"INT", 1, fnInteger, 10},
    {"INTEGER", 1, fnInteger, 10},
    {"SMALLINT", 1, fnInteger, 5},
    {"BIGINT", 1, fnInteger, 19},
    {"DOUBLE", 1, fnDouble, 0},
    {"FLOAT", 1, fnDouble, 0},
    {"ROUND", 2, fnRoundTruncate, 1},
    {"TRUNCATE", 2, fnRoundTruncate, 0},
    {"TRUNC", 2, fnRoundTruncate, 0},
    {"MOD", 2, fnMod, 0},
    {"CHAR", 1, fnChar, 1},
    {"CHAR", 2, fnChar, 1},
    {"VARCHAR", 1, fnChar, 0},
    {"VARCHAR", 2, fnChar, 0},
    {"VALUE", -1, fnValue, 0},
    {"CONCAT", 2, fnConcat, 0},
    /* LEFT and RIGHT are join keywords to SQLite's parser: callable as "LEFT"(s, n) or BRX_LEFT(s, n). */
    {"LEFT", 2, fnLeftRight, 1},
    {"RIGHT", 2, fnLeftRight, 0},
    {"BRX_LEFT", 2, fnLeftRight, 1},
    {"BRX_RIGHT", 2, fnLeftRight, 0},
    {"LPAD", 2, fnPad, 1},
    {"LPAD", 3, fnPad, 1},
    {"RPAD", 2, fnPad, 0},
    {"RPAD", 3, fnPad, 0},
    {"LOCATE", 2, fnLocate, 0},
    {"LOCATE", 3, fnLocate, 0},
    {"POSSTR", 2, fnLocate, 1},
    {"UPPER", 1, fnCase, 1},
    {"UCASE", 1, fnCase, 1},
    {"LOWER", 1, fnCase, 0},
    {"LCASE", 1, fnCase, 0},
};

static int registerFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_SUBTYPE | SQLITE_RESULT_SUBTYPE;
    for (size_t i = 0; i < sizeof kFunctions / sizeof kFunctions[0]; ++i) {
        const FunctionEntry *f = &kFunctions[i];
        /* CURDATE and friends change from call to call; everything else depends on its arguments only. */
        const int deterministic = f->argc == 0 ? 0 : SQLITE_DETERMINISTIC;
        const int rc = sqlite3_create_function(db, f->name, f->argc, flags | deterministic, (void *)dataPtr(f->data),
                                               f->fn, NULL, NULL);
        if (rc != SQLITE_OK)
            return rc;
    }
    return sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, NULL, sumStep, sumValue,
                                          sumValue, sumInverse, NULL);
}

#ifndef BRXHOST_EXPORT
#define BRXHOST_EXPORT
#endif

BRXHOST_EXPORT int sqlite3_brxhost_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    int rc = registerFunctions(db);
    if (rc != SQLITE_OK) {
        *errorMessage = sqlite3_mprintf("brxhost: cannot register functions: %s", sqlite3_errmsg(db));
        return rc;
    }
    /* SQLite before 3.41 builds its join Bloom filters from the keys' raw bytes, ignoring the RTRIM collation
       of the blank-padded CHAR columns: a join filtered by such a column against a value without the blanks
       then loses every row (the host finds them). The filter is only a speed-up; it is switched off. */
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, 0x00080000 /* SQLITE_BloomFilter */);
    /* LIKE compares letter case on the host. */
    rc = sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", NULL, NULL, errorMessage);
    if (rc != SQLITE_OK)
        return rc;
    return attachLibraries(db, errorMessage);
}

BRXHOST_EXPORT int sqlite3_extension_init(sqlite3 *db, char **errorMessage, const sqlite3_api_routines *api)
{
    return sqlite3_brxhost_init(db, errorMessage, api);
}

