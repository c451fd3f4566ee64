/* Decimal values and the host's numeric functions, SUM included. */
#define _GNU_SOURCE /* strtod_l */
#include "hostext.h"

#include <ctype.h>
#include <locale.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* ------------------------------------------------------------------------------------------------------------
 * Decimal values: sign and magnitude as an integer count of 10^-scale.
 * --------------------------------------------------------------------------------------------------------- */

/* The program runs under the user's locale (a Polish one writes "12,5"), but host numbers always use a point,
   so every conversion between text and double goes through the C locale. */
static locale_t numberLocale;
static pthread_once_t numberLocaleOnce = PTHREAD_ONCE_INIT;

static void makeNumberLocale(void)
{
    numberLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
}

static locale_t cLocale(void)
{
    pthread_once(&numberLocaleOnce, makeNumberLocale);
    return numberLocale;
}

/* The double nearest to a decimal, e.g. {1250, 2} -> 12.5. */
static double decimalToDouble(Decimal d)
{
    char text[80];
    decimalText(d, text, sizeof text, 1);
    return strtod_l(text, NULL, cLocale());
}

static i128 pow10i(int n)
{
    i128 r = 1;
    while (n-- > 0)
        r *= 10;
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
int decimalFromDouble(double v, Decimal *out)
{
    if (!isfinite(v))
        return 0;
    char text[64];
    const locale_t previous = uselocale(cLocale());
    snprintf(text, sizeof text, "%.15g", v);
    uselocale(previous);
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
int valueDecimal(sqlite3_value *v, Decimal *out)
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
Decimal rescale(Decimal d, int scale, int roundHalf)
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
void decimalText(Decimal d, char *buf, size_t size, int leadingZero)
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
        sqlite3_result_double(ctx, decimalToDouble(d));
    }
    if (precision > 0)
        sqlite3_result_subtype(ctx, (unsigned)(precision * 8 + (d.scale > 7 ? 7 : d.scale)));
}

/* Precision and scale carried by a value straight from DEC()/INT()..., else 0. */
int valuePrecision(sqlite3_value *v, int *scale)
{
    unsigned sub = sqlite3_value_subtype(v);
    if (sub < 8)
        return 0;
    *scale = (int)(sub % 8);
    return (int)(sub / 8);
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
void fnDecimal(sqlite3_context *ctx, int argc, sqlite3_value **argv)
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
void fnInteger(sqlite3_context *ctx, int argc, sqlite3_value **argv)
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

void fnDouble(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    Decimal d;
    if (argDecimal(ctx, argv[0], &d, "DOUBLE") != 1)
        return;
    sqlite3_result_double(ctx, decimalToDouble(d));
}

/* DIGITS: the absolute value's digits without sign or point, zero-filled to the precision. */
void fnDigits(sqlite3_context *ctx, int argc, sqlite3_value **argv)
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
void fnRoundTruncate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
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
    sqlite3_result_double(ctx, decimalToDouble(d));
}

void fnMod(sqlite3_context *ctx, int argc, sqlite3_value **argv)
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
        sqlite3_result_double(ctx, decimalToDouble(r));
    }
}

/* ------------------------------------------------------------------------------------------------------------
 * SUM: exact decimal sum (see the top of the file); also usable as a window function.
 * --------------------------------------------------------------------------------------------------------- */

/* SQLite's aggregate memory is aligned to 8 bytes only, so the 128-bit sums are kept as bytes and copied. */
typedef struct {
    unsigned char integers[sizeof(i128)];   /* sum of INTEGER addends */
    unsigned char millionths[sizeof(i128)]; /* sum of REAL addends in 10^-6 */
    sqlite3_int64 count;
    int sawReal;
    int bad;
} SumState;

static i128 loadSum(const unsigned char *bytes)
{
    i128 v;
    memcpy(&v, bytes, sizeof v);
    return v;
}

static void storeSum(unsigned char *bytes, i128 v)
{
    memcpy(bytes, &v, sizeof v);
}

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
    storeSum(st->integers, loadSum(st->integers) + sign * integer);
    storeSum(st->millionths, loadSum(st->millionths) + sign * millionths);
    st->sawReal |= isReal;
}

void sumStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    sumStepSigned(ctx, argv[0], 1);
}

void sumInverse(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    sumStepSigned(ctx, argv[0], -1);
}

void sumValue(sqlite3_context *ctx)
{
    SumState *st = sqlite3_aggregate_context(ctx, 0);
    if (!st || st->count == 0)
        return; /* no rows or only NULLs: NULL */
    if (st->bad) {
        sqlite3_result_error(ctx, "SUM: value is not a finite number", -1);
        return;
    }
    const i128 integers = loadSum(st->integers);
    if (!st->sawReal) {
        if (integers > INT64_MAX || integers < INT64_MIN) {
            sqlite3_result_error(ctx, "integer overflow", -1);
            return;
        }
        sqlite3_result_int64(ctx, (sqlite3_int64)integers);
        return;
    }
    const Decimal total = {integers * pow10i(SUM_SCALE) + loadSum(st->millionths), SUM_SCALE};
    sqlite3_result_double(ctx, decimalToDouble(total));
}

