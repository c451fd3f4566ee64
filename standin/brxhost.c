/*
 * SQLite extension that makes a folder of SQLite files behave like the dealer system's DB2-for-i host
 * for everything the program's SQL does. Loaded by the ODBC driver through the DSN's LoadExt.
 *
 * At load it
 *   - attaches every library file of the host folder (the folder of the main database): PLQK0PD04.db becomes
 *     the schema PLQK0PD04, so "plqk0pd04.qkf010" resolves (SQLite schema names ignore case);
 *   - makes LIKE case-sensitive, as on the host;
 *   - registers the host's scalar functions with the host's results (see the table at the end of the file).
 *
 * Decimal scheme. A DECIMAL/NUMERIC(p,0) column holds an INTEGER, a DECIMAL/NUMERIC(p,s) column with s > 0 a
 * REAL rounded to s places (declared NUMERIC_REAL(p,s), so SQLite keeps it REAL and 100.00 / 8.00 divides as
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
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#ifndef SQLITE_SUBTYPE
#define SQLITE_SUBTYPE 0x000100000
#endif
#ifndef SQLITE_RESULT_SUBTYPE
#define SQLITE_RESULT_SUBTYPE 0
#endif

typedef __int128 i128;

enum { MAX_LIBRARIES = 9, MAX_DIGITS = 31, SUM_SCALE = 6 };

/* ------------------------------------------------------------------------------------------------------------
 * Decimal values: sign and magnitude as an integer count of 10^-scale.
 * --------------------------------------------------------------------------------------------------------- */

typedef struct {
    i128 units; /* signed */
    int scale;  /* 0..31 */
} Decimal;

static const i128 kTen = 10;

static i128 pow10i(int n)
{
    i128 r = 1;
    while (n-- > 0)
        r *= kTen;
    return r;
}

static int digitCount(i128 v)
{
    int n = 1;
    if (v < 0)
        v = -v;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

/* Parses "[blanks][+-]digits[.digits][e[+-]n][blanks]" (also ".5" and "5."). Returns 0 on bad text. */
static int parseDecimal(const char *s, Decimal *out)
{
    while (*s == ' ')
        ++s;
    int negative = 0;
    if (*s == '+' || *s == '-')
        negative = (*s++ == '-');
    i128 units = 0;
    int scale = 0, digits = 0, significant = 0, afterPoint = 0;
    for (;; ++s) {
        if (*s >= '0' && *s <= '9') {
            ++digits;
            if (significant > 0 || *s != '0')
                ++significant;
            if (significant > 36)
                return 0;
            units = units * 10 + (*s - '0');
            if (afterPoint)
                ++scale;
        } else if (*s == '.' && !afterPoint) {
            afterPoint = 1;
        } else {
            break;
        }
    }
    if (digits == 0)
        return 0;
    if (*s == 'e' || *s == 'E') {
        ++s;
        int expNegative = 0;
        if (*s == '+' || *s == '-')
            expNegative = (*s++ == '-');
        if (!isdigit((unsigned char)*s))
            return 0;
        int exponent = 0;
        while (isdigit((unsigned char)*s)) {
            exponent = exponent * 10 + (*s++ - '0');
            if (exponent > 60)
                return 0;
        }
        if (expNegative)
            scale += exponent;
        else if (exponent >= scale) {
            if (digitCount(units) + exponent - scale > 36)
                return 0;
            units *= pow10i(exponent - scale);
            scale = 0;
        } else
            scale -= exponent;
    }
    while (*s == ' ')
        ++s;
    if (*s != '\0')
        return 0;
    /* Keep within 31 places; extra places are cut (the callers round or truncate on their own). */
    while (scale > MAX_DIGITS) {
        units /= 10;
        --scale;
    }
    out->units = negative ? -units : units;
    out->scale = scale;
    return 1;
}

/* The decimal a REAL stands for: its 15-significant-digit form, e.g. 12.339999999999999 -> 12.34. */
static int decimalFromDouble(double v, Decimal *out)
{
    if (!isfinite(v))
        return 0;
    char text[64];
    snprintf(text, sizeof text, "%.15g", v);
    if (!parseDecimal(text, out))
        return 0;
    /* Drop trailing zero places that %g may keep in exponent forms. */
    while (out->scale > 0 && out->units % 10 == 0) {
        out->units /= 10;
        --out->scale;
    }
    return 1;
}

/* Returns 1 for a number, 0 for NULL, -1 for text that is no number. */
static int valueDecimal(sqlite3_value *v, Decimal *out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        out->units = sqlite3_value_int64(v);
        out->scale = 0;
        return 1;
    case SQLITE_FLOAT:
        return decimalFromDouble(sqlite3_value_double(v), out) ? 1 : -1;
    default: {
        const char *text = (const char *)sqlite3_value_text(v);
        return text && parseDecimal(text, out) ? 1 : -1;
    }
    }
}

/* Changes the scale; fewer places cut toward zero (truncate) or round half away from zero. */
static Decimal rescale(Decimal d, int scale, int roundHalf)
{
    if (scale >= d.scale) {
        d.units *= pow10i(scale - d.scale);
    } else {
        i128 div = pow10i(d.scale - scale);
        i128 q = d.units / div, r = d.units % div;
        if (roundHalf && (r < 0 ? -r : r) * 2 >= div)
            q += d.units < 0 ? -1 : 1;
        d.units = q;
    }
    d.scale = scale;
    return d;
}

/* Plain text "-12.50"; without leadingZero the host's form of a fraction below one (".50", "-.50"). */
static void decimalText(Decimal d, char *buf, size_t size, int leadingZero)
{
    char digits[64]; /* least significant first */
    int n = 0;
    i128 v = d.units < 0 ? -d.units : d.units;
    do {
        digits[n++] = (char)('0' + (int)(v % 10));
        v /= 10;
    } while (v > 0);
    while (n <= d.scale)
        digits[n++] = '0';
    size_t pos = 0;
    if (d.units < 0)
        buf[pos++] = '-';
    const int skipZero = !leadingZero && d.scale > 0 && n == d.scale + 1 && digits[n - 1] == '0';
    for (int i = n - 1; i >= d.scale && pos + 2 < size; --i)
        if (!(skipZero && i == n - 1))
            buf[pos++] = digits[i];
    if (d.scale > 0)
        buf[pos++] = '.';
    for (int i = d.scale - 1; i >= 0 && pos + 1 < size; --i)
        buf[pos++] = digits[i];
    buf[pos] = '\0';
}

static void resultDecimal(sqlite3_context *ctx, Decimal d, int precision)
{
    if (d.scale == 0 && d.units >= INT64_MIN && d.units <= INT64_MAX) {
        sqlite3_result_int64(ctx, (sqlite3_int64)d.units);
    } else {
        char text[80];
        decimalText(d, text, sizeof text, 1);
        sqlite3_result_double(ctx, strtod(text, NULL));
    }
    if (precision > 0)
        sqlite3_result_subtype(ctx, (unsigned)(precision * 8 + (d.scale > 7 ? 7 : d.scale)));
}

/* Precision and scale carried by a value straight from DEC()/INT()..., else 0. */
static int valuePrecision(sqlite3_value *v, int *scale)
{
    unsigned sub = sqlite3_value_subtype(v);
    if (sub < 8)
        return 0;
    *scale = (int)(sub % 8);
    return (int)(sub / 8);
}

/* ------------------------------------------------------------------------------------------------------------
 * Dates: 'yyyy-mm-dd', timestamps 'yyyy-mm-dd hh:mm:ss[.ffffff]' (also '-hh.mm.ss' and 'T'), proleptic Gregorian.
 * --------------------------------------------------------------------------------------------------------- */

static int isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

static int monthLength(int y, int m)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : lengths[m - 1];
}

/* Days since 0000-03-01 style civil algorithm; DAYS('0001-01-01') must be 1. */
static sqlite3_int64 civilToDays(int y, int m, int d)
{
    y -= m <= 2;
    const sqlite3_int64 era = (y >= 0 ? y : y - 399) / 400;
    const sqlite3_int64 yoe = y - era * 400;
    const sqlite3_int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const sqlite3_int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306; /* 0001-01-01 -> 0 */
}

static void daysToCivil(sqlite3_int64 z, int *y, int *m, int *d)
{
    z += 306;
    const sqlite3_int64 era = (z >= 0 ? z : z - 146096) / 146097;
    const sqlite3_int64 doe = z - era * 146097;
    const sqlite3_int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const sqlite3_int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const sqlite3_int64 mp = (5 * doy + 2) / 153;
    *d = (int)(doy - (153 * mp + 2) / 5 + 1);
    *m = (int)(mp < 10 ? mp + 3 : mp - 9);
    *y = (int)(yoe + era * 400 + (*m <= 2));
}

typedef struct {
    int y, m, d;
    const char *rest; /* what follows the date part (a time), or "" */
} DateParts;

static int parseDate(const char *s, DateParts *out)
{
    while (*s == ' ')
        ++s;
    if (strlen(s) < 10)
        return 0;
    for (int i = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            if (s[i] != '-')
                return 0;
        } else if (!isdigit((unsigned char)s[i])) {
            return 0;
        }
    }
    out->y = atoi(s);
    out->m = (s[5] - '0') * 10 + (s[6] - '0');
    out->d = (s[8] - '0') * 10 + (s[9] - '0');
    out->rest = s + 10;
    if (out->y < 1 || out->m < 1 || out->m > 12 || out->d < 1 || out->d > monthLength(out->y, out->m))
        return 0;
    const char *r = out->rest;
    while (*r == ' ')
        ++r;
    if (*r != '\0' && *out->rest != ' ' && *out->rest != '-' && *out->rest != 'T')
        return 0;
    return 1;
}

/* Reads a date argument: 1 ok, 0 NULL (result NULL set), -1 error (error set). */
static int argDate(sqlite3_context *ctx, sqlite3_value *v, DateParts *out, const char *fn)
{
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return 0;
    }
    const char *text = (const char *)sqlite3_value_text(v);
    if (!text || !parseDate(text, out)) {
        char *msg = sqlite3_mprintf("%s: invalid date value '%s'", fn, text ? text : "");
        sqlite3_result_error(ctx, msg, -1);
        sqlite3_free(msg);
        return -1;
    }
    return 1;
}

static void resultDate(sqlite3_context *ctx, int y, int m, int d, const char *rest)
{
    if (y < 1 || y > 9999) {
        sqlite3_result_error(ctx, "date out of range 0001-01-01 .. 9999-12-31", -1);
        return;
    }
    char *text = sqlite3_mprintf("%04d-%02d-%02d%s", y, m, d, rest ? rest : "");
    sqlite3_result_text(ctx, text, -1, sqlite3_free);
}

/* Date parts of a labelled duration number yyyymmdd (DB2 accepts a date duration in YEAR/MONTH/DAY). */
static int durationPart(sqlite3_value *v, int which, sqlite3_int64 *out)
{
    Decimal d;
    if (valueDecimal(v, &d) != 1)
        return 0;
    d = rescale(d, 0, 0);
    sqlite3_int64 n = (sqlite3_int64)d.units;
    sqlite3_int64 a = n < 0 ? -n : n;
    sqlite3_int64 part = which == 0 ? a / 10000 : which == 1 ? a / 100 % 100 : a % 100;
    *out = n < 0 ? -part : part;
    return 1;
}

static void fnDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int which = *(const int *)sqlite3_user_data(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_int64 part;
        if (durationPart(argv[0], which, &part))
            sqlite3_result_int64(ctx, part);
        return;
    }
    DateParts p;
    if (argDate(ctx, argv[0], &p, which == 0 ? "YEAR" : which == 1 ? "MONTH" : "DAY") != 1)
        return;
    sqlite3_result_int(ctx, which == 0 ? p.y : which == 1 ? p.m : p.d);
}

static void fnDays(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    DateParts p;
    if (argDate(ctx, argv[0], &p, "DAYS") != 1)
        return;
    sqlite3_result_int64(ctx, civilToDays(p.y, p.m, p.d) + 1);
}

static void fnDayOf(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int which = *(const int *)sqlite3_user_data(ctx);
    DateParts p;
    if (argDate(ctx, argv[0], &p, "DAYOFWEEK") != 1)
        return;
    const sqlite3_int64 days = civilToDays(p.y, p.m, p.d); /* 0001-01-01 was a Monday */
    switch (which) {
    case 0: /* DAYOFWEEK: 1 = Sunday */
        sqlite3_result_int(ctx, (int)((days + 1) % 7) + 1);
        break;
    case 1: /* DAYOFWEEK_ISO: 1 = Monday */
        sqlite3_result_int(ctx, (int)(days % 7) + 1);
        break;
    case 2: /* DAYOFYEAR */
        sqlite3_result_int64(ctx, days - civilToDays(p.y, 1, 1) + 1);
        break;
    default: /* QUARTER */
        sqlite3_result_int(ctx, (p.m - 1) / 3 + 1);
        break;
    }
}

/* DATE(x): a date or timestamp text gives its date; an integer n gives the date whose DAYS is n. */
static void fnDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const sqlite3_int64 n = sqlite3_value_int64(argv[0]);
        if (n < 1 || n > 3652059) {
            sqlite3_result_error(ctx, "DATE: day number out of range", -1);
            return;
        }
        int y, m, d;
        daysToCivil(n - 1, &y, &m, &d);
        resultDate(ctx, y, m, d, "");
        return;
    }
    DateParts p;
    if (argDate(ctx, argv[0], &p, "DATE") != 1)
        return;
    resultDate(ctx, p.y, p.m, p.d, "");
}

static void fnAddDays(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    DateParts p;
    if (argDate(ctx, argv[0], &p, "brx_add_days") != 1)
        return;
    int y, m, d;
    daysToCivil(civilToDays(p.y, p.m, p.d) + sqlite3_value_int64(argv[1]), &y, &m, &d);
    resultDate(ctx, y, m, d, p.rest);
}

/* Month arithmetic as on the host: the day is cut to the length of the target month (01-31 + 1 month = 02-28). */
static void fnAddMonths(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    DateParts p;
    if (argDate(ctx, argv[0], &p, "brx_add_months") != 1)
        return;
    const int factor = *(const int *)sqlite3_user_data(ctx); /* 1 months, 12 years */
    const sqlite3_int64 months = (sqlite3_int64)p.y * 12 + (p.m - 1) + sqlite3_value_int64(argv[1]) * factor;
    const int y = (int)(months >= 0 ? months / 12 : -1);
    const int m = (int)(months % 12) + 1;
    if (months < 12 || y > 9999) {
        sqlite3_result_error(ctx, "date out of range 0001-01-01 .. 9999-12-31", -1);
        return;
    }
    const int length = monthLength(y, m);
    resultDate(ctx, y, m, p.d > length ? length : p.d, p.rest);
}

static void today(sqlite3_context *ctx, int *y, int *m, int *d, int *hh, int *mi, int *ss)
{
    (void)ctx;
    /* Tests and golden runs fix "today" for the stand-in host. */
    const char *fixed = getenv("BRX_STANDIN_TODAY");
    DateParts p;
    if (fixed && parseDate(fixed, &p)) {
        *y = p.y, *m = p.m, *d = p.d, *hh = 12, *mi = 0, *ss = 0;
        return;
    }
    time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    *y = local.tm_year + 1900, *m = local.tm_mon + 1, *d = local.tm_mday;
    *hh = local.tm_hour, *mi = local.tm_min, *ss = local.tm_sec;
}

static void fnCurDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc, (void)argv;
    int y, m, d, hh, mi, ss;
    today(ctx, &y, &m, &d, &hh, &mi, &ss);
    resultDate(ctx, y, m, d, "");
}

static void fnCurTime(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc, (void)argv;
    int y, m, d, hh, mi, ss;
    today(ctx, &y, &m, &d, &hh, &mi, &ss);
    sqlite3_result_text(ctx, sqlite3_mprintf("%02d:%02d:%02d", hh, mi, ss), -1, sqlite3_free);
}

static void fnNow(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc, (void)argv;
    int y, m, d, hh, mi, ss;
    today(ctx, &y, &m, &d, &hh, &mi, &ss);
    sqlite3_result_text(ctx, sqlite3_mprintf("%04d-%02d-%02d %02d:%02d:%02d.000000", y, m, d, hh, mi, ss), -1,
                        sqlite3_free);
}

/* HOUR/MINUTE/SECOND of 'hh:mm:ss', 'hh.mm.ss' or a timestamp. */
static void fnTimePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int which = *(const int *)sqlite3_user_data(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const char *text = (const char *)sqlite3_value_text(argv[0]);
    DateParts p;
    if (parseDate(text, &p))
        text = p.rest;
    while (*text == ' ' || *text == '-' || *text == 'T')
        ++text;
    int hh, mi, ss;
    char sep1, sep2;
    if (sscanf(text, "%2d%c%2d%c%2d", &hh, &sep1, &mi, &sep2, &ss) != 5 || hh > 24 || mi > 59 || ss > 59) {
        sqlite3_result_error(ctx, "invalid time value", -1);
        return;
    }
    sqlite3_result_int(ctx, which == 0 ? hh : which == 1 ? mi : ss);
}

/* ------------------------------------------------------------------------------------------------------------
 * Numbers
 * --------------------------------------------------------------------------------------------------------- */

/* Reads a numeric argument: 1 ok, 0 NULL, -1 error set. */
static int argDecimal(sqlite3_context *ctx, sqlite3_value *v, Decimal *out, const char *fn)
{
    const int r = valueDecimal(v, out);
    if (r == 0)
        return 0;
    if (r < 0) {
        char *msg = sqlite3_mprintf("%s: '%s' is not a number", fn, (const char *)sqlite3_value_text(v));
        sqlite3_result_error(ctx, msg, -1);
        sqlite3_free(msg);
        return -1;
    }
    return 1;
}

/* DEC/DECIMAL/ZONED(x [, p [, s]]): extra places are cut, not rounded, as on the host; too many digits is an
   error. The default precision is 15 (5 for a SMALLINT, 11 for an INTEGER, 19 for a BIGINT argument). */
static void fnDecimal(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    Decimal d;
    if (argDecimal(ctx, argv[0], &d, "DECIMAL") != 1)
        return;
    int precision = 15, scale = 0;
    if (argc < 2) {
        int argScale;
        const int argPrecision = valuePrecision(argv[0], &argScale);
        if (argPrecision > 0 && argScale == 0)
            precision = argPrecision == 10 ? 11 : argPrecision;
    }
    if (argc >= 2)
        precision = sqlite3_value_int(argv[1]);
    if (argc >= 3)
        scale = sqlite3_value_int(argv[2]);
    if (precision < 1 || precision > MAX_DIGITS || scale < 0 || scale > precision) {
        sqlite3_result_error(ctx, "DECIMAL: precision or scale out of range", -1);
        return;
    }
    d = rescale(d, scale, 0);
    if (d.units != 0 && digitCount(d.units) > precision) {
        sqlite3_result_error(ctx, "DECIMAL: value too large for the precision", -1);
        return;
    }
    resultDecimal(ctx, d, precision);
}

/* INT/INTEGER/SMALLINT/BIGINT: cut toward zero, range checked. */
static void fnInteger(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int precision = *(const int *)sqlite3_user_data(ctx);
    Decimal d;
    if (argDecimal(ctx, argv[0], &d, "INTEGER") != 1)
        return;
    d = rescale(d, 0, 0);
    const i128 limit = precision == 5 ? 32767 : precision == 10 ? 2147483647 : (i128)INT64_MAX;
    if (d.units > limit || d.units < -limit - 1) {
        sqlite3_result_error(ctx, "INTEGER: value out of range", -1);
        return;
    }
    resultDecimal(ctx, d, precision);
}

static void fnDouble(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    Decimal d;
    if (argDecimal(ctx, argv[0], &d, "DOUBLE") != 1)
        return;
    char text[80];
    decimalText(d, text, sizeof text, 1);
    sqlite3_result_double(ctx, strtod(text, NULL));
}

/* DIGITS: the absolute value's digits without sign or point, zero-filled to the precision. */
static void fnDigits(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    Decimal d;
    if (argDecimal(ctx, argv[0], &d, "DIGITS") != 1)
        return;
    int scale = d.scale;
    int precision = valuePrecision(argv[0], &scale);
    d = rescale(d, scale, 0);
    i128 v = d.units < 0 ? -d.units : d.units;
    if (precision == 0)
        precision = digitCount(v) > scale ? digitCount(v) : scale;
    char buf[64];
    buf[precision] = '\0';
    for (int i = precision - 1; i >= 0; --i) {
        buf[i] = (char)('0' + (int)(v % 10));
        v /= 10;
    }
    sqlite3_result_text(ctx, buf, precision, SQLITE_TRANSIENT);
}

/* ROUND(x, n) half away from zero and TRUNCATE/TRUNC(x, n) on the decimal value; n may be negative. */
static void fnRoundTruncate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int roundHalf = *(const int *)sqlite3_user_data(ctx);
    Decimal d;
    if (argDecimal(ctx, argv[0], &d, roundHalf ? "ROUND" : "TRUNCATE") != 1)
        return;
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const int wasInteger = sqlite3_value_type(argv[0]) == SQLITE_INTEGER;
    if (places >= 0) {
        if (places < d.scale)
            d = rescale(d, places, roundHalf);
    } else {
        /* ROUND(1234.5, -2): 12.345 rounded to 12, times 100 = 1200. */
        const int cut = -places > 30 ? 30 : -places;
        Decimal shifted = {d.units, d.scale + cut};
        shifted = shifted.scale > 38 ? (Decimal){0, 0} : rescale(shifted, 0, roundHalf);
        d.units = shifted.units * pow10i(cut);
        d.scale = 0;
    }
    if (wasInteger || d.scale == 0) {
        if (!wasInteger && d.units >= INT64_MIN && d.units <= INT64_MAX) {
            sqlite3_result_double(ctx, (double)(sqlite3_int64)d.units);
            return;
        }
        resultDecimal(ctx, d, 0);
        return;
    }
    char text[80];
    decimalText(d, text, sizeof text, 1);
    sqlite3_result_double(ctx, strtod(text, NULL));
}

static void fnMod(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    Decimal a, b;
    if (argDecimal(ctx, argv[0], &a, "MOD") != 1 || argDecimal(ctx, argv[1], &b, "MOD") != 1)
        return;
    const int scale = a.scale > b.scale ? a.scale : b.scale;
    a = rescale(a, scale, 0);
    b = rescale(b, scale, 0);
    if (b.units == 0) {
        sqlite3_result_error(ctx, "MOD: division by zero", -1);
        return;
    }
    Decimal r = {a.units % b.units, scale};
    if (scale == 0) {
        resultDecimal(ctx, r, 0);
    } else {
        char text[80];
        decimalText(r, text, sizeof text, 1);
        sqlite3_result_double(ctx, strtod(text, NULL));
    }
}

/* ------------------------------------------------------------------------------------------------------------
 * Texts (UTF-8; lengths and positions count characters, as the host counts single-byte characters)
 * --------------------------------------------------------------------------------------------------------- */

static int utf8Length(const unsigned char *s, int bytes)
{
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        if ((s[i] & 0xC0) != 0x80)
            ++n;
    return n;
}

/* Byte offset of character index `chars` (clamped to the end). */
static int utf8Offset(const unsigned char *s, int bytes, int chars)
{
    int i = 0;
    while (i < bytes && chars > 0) {
        ++i;
        while (i < bytes && (s[i] & 0xC0) == 0x80)
            ++i;
        --chars;
    }
    return i;
}

/* Text of a value as the host would render it: numbers in their decimal form, texts as they are. */
static const unsigned char *valueText(sqlite3_value *v, int *bytes, char *buf, size_t size)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_FLOAT) {
        Decimal d;
        if (decimalFromDouble(sqlite3_value_double(v), &d)) {
            decimalText(d, buf, size, 1);
            *bytes = (int)strlen(buf);
            return (const unsigned char *)buf;
        }
    }
    const unsigned char *text = sqlite3_value_text(v);
    *bytes = sqlite3_value_bytes(v);
    return text;
}

static void resultPadded(sqlite3_context *ctx, const unsigned char *s, int bytes, int chars, int leftPad,
                         const unsigned char *pad, int padBytes)
{
    const int have = utf8Length(s, bytes);
    if (chars <= have) {
        sqlite3_result_text(ctx, (const char *)s, utf8Offset(s, bytes, chars), SQLITE_TRANSIENT);
        return;
    }
    const int padChars = utf8Length(pad, padBytes);
    if (padChars == 0) {
        sqlite3_result_text(ctx, (const char *)s, bytes, SQLITE_TRANSIENT);
        return;
    }
    const int missing = chars - have;
    char *out = sqlite3_malloc(bytes + missing * 4 + 1);
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    int pos = 0;
    if (!leftPad) {
        memcpy(out, s, bytes);
        pos = bytes;
    }
    for (int i = 0; i < missing; ++i) {
        const int start = utf8Offset(pad, padBytes, i % padChars);
        const int end = utf8Offset(pad, padBytes, i % padChars + 1);
        memcpy(out + pos, pad + start, end - start);
        pos += end - start;
    }
    if (leftPad) {
        memcpy(out + pos, s, bytes);
        pos += bytes;
    }
    out[pos] = '\0';
    sqlite3_result_text(ctx, out, pos, sqlite3_free);
}

/* LPAD/RPAD(s, n [, pad]): exactly n characters; a longer s keeps its first n. */
static void fnPad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int left = *(const int *)sqlite3_user_data(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    if (argc > 2 && sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return;
    const int chars = sqlite3_value_int(argv[1]);
    if (chars < 0) {
        sqlite3_result_error(ctx, "LPAD/RPAD: negative length", -1);
        return;
    }
    char buf[80];
    int bytes;
    const unsigned char *s = valueText(argv[0], &bytes, buf, sizeof buf);
    const unsigned char *pad = argc > 2 ? sqlite3_value_text(argv[2]) : (const unsigned char *)" ";
    const int padBytes = argc > 2 ? sqlite3_value_bytes(argv[2]) : 1;
    resultPadded(ctx, s, bytes, chars, left, pad, padBytes);
}

/* LEFT(s, n): the first n characters, blank-padded when s is shorter. RIGHT(s, n): the last n. */
static void fnLeftRight(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int left = *(const int *)sqlite3_user_data(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    const int chars = sqlite3_value_int(argv[1]);
    if (chars < 0) {
        sqlite3_result_error(ctx, "LEFT/RIGHT: negative length", -1);
        return;
    }
    char buf[80];
    int bytes;
    const unsigned char *s = valueText(argv[0], &bytes, buf, sizeof buf);
    if (left) {
        resultPadded(ctx, s, bytes, chars, 0, (const unsigned char *)" ", 1);
        return;
    }
    const int have = utf8Length(s, bytes);
    if (chars >= have) {
        resultPadded(ctx, s, bytes, chars, 1, (const unsigned char *)" ", 1);
        return;
    }
    const int start = utf8Offset(s, bytes, have - chars);
    sqlite3_result_text(ctx, (const char *)s + start, bytes - start, SQLITE_TRANSIENT);
}

/* The host's text of a number for CHAR/VARCHAR: no leading zeros ("-12.50", ".50"), scale from DEC() when
   known, else the shortest form. */
static void numberText(sqlite3_value *v, char *buf, size_t size)
{
    Decimal d;
    if (!valueDecimal(v, &d)) {
        buf[0] = '\0';
        return;
    }
    int scale;
    if (valuePrecision(v, &scale) > 0)
        d = rescale(d, scale, 0);
    decimalText(d, buf, size, d.scale == 0);
}

/* CHAR(x [, n]) and VARCHAR(x [, n]). Dates and timestamps are already held in the host's ISO form. A length
   cuts the text; CHAR also blank-pads it to that length. Without a length no padding is added (so results
   compare as the host's blank-padded values do). */
static void fnChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int fixed = *(const int *)sqlite3_user_data(ctx);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    char buf[80];
    const unsigned char *s;
    int bytes;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        numberText(argv[0], buf, sizeof buf);
        s = (const unsigned char *)buf;
        bytes = (int)strlen(buf);
    } else {
        s = sqlite3_value_text(argv[0]);
        bytes = sqlite3_value_bytes(argv[0]);
    }
    if (argc < 2) {
        sqlite3_result_text(ctx, (const char *)s, bytes, SQLITE_TRANSIENT);
        return;
    }
    const int chars = sqlite3_value_int(argv[1]);
    if (chars < 1) {
        sqlite3_result_error(ctx, "CHAR/VARCHAR: length out of range", -1);
        return;
    }
    if (fixed)
        resultPadded(ctx, s, bytes, chars, 0, (const unsigned char *)" ", 1);
    else
        sqlite3_result_text(ctx, (const char *)s, utf8Offset(s, bytes, chars), SQLITE_TRANSIENT);
}

/* VALUE(a, b, ...) is the host's COALESCE. */
static void fnValue(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) {
            sqlite3_result_value(ctx, argv[i]);
            return;
        }
    }
}

static void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    char b1[80], b2[80];
    int n1, n2;
    const unsigned char *s1 = valueText(argv[0], &n1, b1, sizeof b1);
    char *copy = sqlite3_malloc(n1 + 1);
    if (!copy) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    memcpy(copy, s1, n1);
    const unsigned char *s2 = valueText(argv[1], &n2, b2, sizeof b2);
    char *out = sqlite3_malloc(n1 + n2 + 1);
    if (!out) {
        sqlite3_free(copy);
        sqlite3_result_error_nomem(ctx);
        return;
    }
    memcpy(out, copy, n1);
    memcpy(out + n1, s2, n2);
    out[n1 + n2] = '\0';
    sqlite3_free(copy);
    sqlite3_result_text(ctx, out, n1 + n2, sqlite3_free);
}

/* LOCATE(needle, haystack [, start]) and POSSTR(haystack, needle): 1-based character position, 0 when absent. */
static void fnLocate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int posstr = *(const int *)sqlite3_user_data(ctx);
    sqlite3_value *needleValue = argv[posstr ? 1 : 0], *hayValue = argv[posstr ? 0 : 1];
    if (sqlite3_value_type(needleValue) == SQLITE_NULL || sqlite3_value_type(hayValue) == SQLITE_NULL)
        return;
    const unsigned char *needle = sqlite3_value_text(needleValue);
    const int needleBytes = sqlite3_value_bytes(needleValue);
    const unsigned char *hay = sqlite3_value_text(hayValue);
    const int hayBytes = sqlite3_value_bytes(hayValue);
    int start = argc > 2 ? sqlite3_value_int(argv[2]) : 1;
    if (start < 1)
        start = 1;
    if (needleBytes == 0) {
        sqlite3_result_int(ctx, start <= utf8Length(hay, hayBytes) + 1 ? start : 0);
        return;
    }
    for (int i = utf8Offset(hay, hayBytes, start - 1); i + needleBytes <= hayBytes; ++i) {
        if ((hay[i] & 0xC0) != 0x80 && memcmp(hay + i, needle, needleBytes) == 0) {
            sqlite3_result_int(ctx, utf8Length(hay, i) + 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

/* Upper/lower case of Latin-1 and Latin Extended-A letters (all Polish letters), the rest as it is. */
static unsigned caseMap(unsigned c, int upper)
{
    if (c < 0x80) {
        if (upper && c >= 'a' && c <= 'z')
            return c - 32;
        if (!upper && c >= 'A' && c <= 'Z')
            return c + 32;
        return c;
    }
    if (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7 && c != 0xDF) {
        if (upper && c >= 0xE0)
            return c - 32;
        if (!upper && c < 0xE0)
            return c + 32;
        return c;
    }
    if (c == 0xFF && upper)
        return 0x178;
    if (c == 0x178 && !upper)
        return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) { /* even upper, odd lower */
        if (upper && (c & 1))
            return c - 1;
        if (!upper && !(c & 1))
            return c + 1;
        return c;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) { /* odd upper, even lower */
        if (upper && !(c & 1))
            return c - 1;
        if (!upper && (c & 1))
            return c + 1;
        return c;
    }
    return c;
}

static void fnCase(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int upper = *(const int *)sqlite3_user_data(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const unsigned char *s = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    unsigned char *out = sqlite3_malloc(bytes + 1);
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    int pos = 0;
    for (int i = 0; i < bytes;) {
        /* Two-byte sequences cover every letter mapped here; longer ones are copied as they are. */
        if ((s[i] & 0xE0) == 0xC0 && i + 1 < bytes && (s[i + 1] & 0xC0) == 0x80) {
            unsigned c = ((unsigned)(s[i] & 0x1F) << 6) | (s[i + 1] & 0x3F);
            unsigned mapped = caseMap(c, upper);
            if (mapped < 0x80) {
                out[pos++] = (unsigned char)mapped;
            } else {
                out[pos++] = (unsigned char)(0xC0 | (mapped >> 6));
                out[pos++] = (unsigned char)(0x80 | (mapped & 0x3F));
            }
            i += 2;
        } else if (s[i] < 0x80) {
            out[pos++] = (unsigned char)caseMap(s[i], upper);
            ++i;
        } else {
            out[pos++] = s[i++];
        }
    }
    out[pos] = '\0';
    sqlite3_result_text(ctx, (const char *)out, pos, sqlite3_free);
}

/* ------------------------------------------------------------------------------------------------------------
 * SUM: exact decimal sum (see the top of the file); also usable as a window function.
 * --------------------------------------------------------------------------------------------------------- */

typedef struct {
    i128 integers;   /* sum of INTEGER addends */
    i128 millionths; /* sum of REAL addends in 10^-6 */
    sqlite3_int64 count;
    int sawReal;
    int bad;
} SumState;

static int sumAddend(sqlite3_value *v, i128 *integer, i128 *millionths, int *isReal)
{
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        *integer = sqlite3_value_int64(v);
        *millionths = 0;
        *isReal = 0;
        return 1;
    case SQLITE_FLOAT: {
        Decimal d;
        *integer = 0;
        *isReal = 1;
        if (!decimalFromDouble(sqlite3_value_double(v), &d))
            return -1;
        *millionths = rescale(d, SUM_SCALE, 1).units;
        return 1;
    }
    default: /* text that is no number adds 0, as SQLite's own SUM does */
        *integer = 0;
        *millionths = 0;
        *isReal = 1;
        return 1;
    }
}

static void sumStepSigned(sqlite3_context *ctx, sqlite3_value *v, int sign)
{
    SumState *st = sqlite3_aggregate_context(ctx, sizeof *st);
    if (!st)
        return;
    i128 integer, millionths;
    int isReal;
    const int r = sumAddend(v, &integer, &millionths, &isReal);
    if (r == 0)
        return;
    if (r < 0) {
        st->bad = 1;
        return;
    }
    st->count += sign;
    st->integers += sign * integer;
    st->millionths += sign * millionths;
    st->sawReal |= isReal;
}

static void sumStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    sumStepSigned(ctx, argv[0], 1);
}

static void sumInverse(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    sumStepSigned(ctx, argv[0], -1);
}

static void sumValue(sqlite3_context *ctx)
{
    SumState *st = sqlite3_aggregate_context(ctx, 0);
    if (!st || st->count == 0)
        return; /* no rows or only NULLs: NULL */
    if (st->bad) {
        sqlite3_result_error(ctx, "SUM: value is not a finite number", -1);
        return;
    }
    if (!st->sawReal) {
        if (st->integers > INT64_MAX || st->integers < INT64_MIN) {
            sqlite3_result_error(ctx, "integer overflow", -1);
            return;
        }
        sqlite3_result_int64(ctx, (sqlite3_int64)st->integers);
        return;
    }
    const Decimal total = {st->integers * pow10i(SUM_SCALE) + st->millionths, SUM_SCALE};
    char text[80];
    decimalText(total, text, sizeof text, 1);
    sqlite3_result_double(ctx, strtod(text, NULL));
}

/* ------------------------------------------------------------------------------------------------------------
 * Loading: libraries of the host folder, case-sensitive LIKE, functions.
 * --------------------------------------------------------------------------------------------------------- */

static int isLibraryName(const char *name, size_t length)
{
    if (length == 0 || length > 10)
        return 0;
    for (size_t i = 0; i < length; ++i)
        if (!isalnum((unsigned char)name[i]))
            return 0;
    return 1;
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
