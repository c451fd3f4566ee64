/* Dates of the host and its date functions. */
#include "hostext.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* ------------------------------------------------------------------------------------------------------------
 * Dates: 'yyyy-mm-dd', timestamps 'yyyy-mm-dd hh:mm:ss[.ffffff]' (also '-hh.mm.ss' and 'T'), proleptic Gregorian.
 * --------------------------------------------------------------------------------------------------------- */

typedef struct {
    /* Filled by parseDate: y is the four leading digits (1..9999), m is 1..12 and d lies within
       that month of that year. */
    int y, m, d;
    const char *rest; /* what follows the date part (a time), or "" */
} DateParts;

static int isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

static int monthLength(int y, int m)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    /* m indexes the table, so it must be 1..12; parseDate's month test and fnAddMonths' range test
       both run before their calls. */
    return m == 2 && isLeap(y) ? 29 : lengths[m - 1];
}

/* Days since 0000-03-01 style civil algorithm; DAYS('0001-01-01') must be 1. */
static sqlite3_int64 civilToDays(int y, int m, int d)
{
    /* Counts years from March so the leap day ends a year; example 0001-01-01: m = 1 moves y to 0,
       doy = (153*10+2)/5 = 306, doe = 306, and the result is 306 - 306 = 0. */
    y -= m <= 2;
    /* Rounds the 400-year era toward minus infinity, so a negative year still gets a yoe of
       0..399. */
    const sqlite3_int64 era = (y >= 0 ? y : y - 399) / 400;
    const sqlite3_int64 yoe = y - era * 400;
    const sqlite3_int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const sqlite3_int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306; /* 0001-01-01 -> 0 */
}

static void daysToCivil(sqlite3_int64 z, int *y, int *m, int *d)
{
    /* Inverse of civilToDays: adding 306 returns to the March-based count; example z = 0: doe =
       306, yoe = 0, mp = 10, so d = 1, m = 1 and y = 0 + 1 = 1, that is 0001-01-01. */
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

static int parseDate(const char *s, DateParts *out)
{
    while (*s == ' ')
        ++s;
    if (strlen(s) < 10)
        return 0;
    /* After leading blanks the first ten characters must be digits with '-' at offsets 4 and 7;
       atoi then stops at that first '-', so it reads the year only. */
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
    /* m is tested before monthLength is called, so its table is never indexed with a bad month. */
    if (out->y < 1 || out->m < 1 || out->m > 12 || out->d < 1 || out->d > monthLength(out->y, out->m))
        return 0;
    const char *r = out->rest;
    while (*r == ' ')
        ++r;
    /* After the date only blanks, or a part led by ' ', '-' or 'T', may follow: '2024-01-15   '
       and '2024-01-15-10.15.30' pass, '2024-01-15x' fails; rest keeps that separator. */
    if (*r != '\0' && *out->rest != ' ' && *out->rest != '-' && *out->rest != 'T')
        return 0;
    return 1;
}

/* Reads a date argument: 1 ok, 0 NULL (result NULL set), -1 error (error set). */
static int argDate(sqlite3_context *ctx, sqlite3_value *v, DateParts *out, const char *fn)
{
    /* A NULL argument gives NULL; any other value is read as text, so a value that is no date text
       fails parseDate and becomes an error naming fn. */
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
    /* Only the year is checked, as callers pass a month and day that are already valid; rest is
       appended unchanged, so a timestamp keeps its time. */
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
    /* Places are cut toward zero first; example 10215 splits into 1 year, 2 months and 15 days,
       and -10215 into -1, -2 and -15. */
    d = rescale(d, 0, 0);
    sqlite3_int64 n = (sqlite3_int64)d.units;
    sqlite3_int64 a = n < 0 ? -n : n;
    sqlite3_int64 part = which == 0 ? a / 10000 : which == 1 ? a / 100 % 100 : a % 100;
    *out = n < 0 ? -part : part;
    return 1;
}

void fnDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int which = *(const int *)sqlite3_user_data(ctx);
    const int type = sqlite3_value_type(argv[0]);
    /* A number is taken as a duration yyyymmdd and anything else as date text; which is 0, 1 or 2
       for YEAR, MONTH or DAY, as registered. If durationPart fails no result is set, so the call
       gives NULL. */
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

void fnDays(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    DateParts p;
    if (argDate(ctx, argv[0], &p, "DAYS") != 1)
        return;
    sqlite3_result_int64(ctx, civilToDays(p.y, p.m, p.d) + 1);
}

void fnDayOf(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int which = *(const int *)sqlite3_user_data(ctx);
    DateParts p;
    if (argDate(ctx, argv[0], &p, "DAYOFWEEK") != 1)
        return;
    const sqlite3_int64 days = civilToDays(p.y, p.m, p.d); /* 0001-01-01 was a Monday */
    switch (which) {
    case 0: /* DAYOFWEEK: 1 = Sunday */
        /* Day 0 is a Monday, so a Sunday has days % 7 == 6 and gets (6+1)%7+1 = 1, and a Monday
           gets 2. */
        sqlite3_result_int(ctx, (int)((days + 1) % 7) + 1);
        break;
    case 1: /* DAYOFWEEK_ISO: 1 = Monday */
        sqlite3_result_int(ctx, (int)(days % 7) + 1);
        break;
    case 2: /* DAYOFYEAR */
        /* Example 2024-03-01: 31 + 29 days precede it in its year, giving 61. */
        sqlite3_result_int64(ctx, days - civilToDays(p.y, 1, 1) + 1);
        break;
    default: /* QUARTER */
        sqlite3_result_int(ctx, (p.m - 1) / 3 + 1);
        break;
    }
}

/* DATE(x): a date or timestamp text gives its date; an integer n gives the date whose DAYS is n. */
void fnDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const sqlite3_int64 n = sqlite3_value_int64(argv[0]);
        /* 3652059 is DAYS('9999-12-31'); a REAL is truncated by sqlite3_value_int64. DATE(1) calls
           daysToCivil(0) and gives 0001-01-01. */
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

void fnAddDays(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    /* A NULL day count gives NULL, as no result is set; the count is read with
       sqlite3_value_int64, so a REAL is cut to an integer. */
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    DateParts p;
    if (argDate(ctx, argv[0], &p, "brx_add_days") != 1)
        return;
    int y, m, d;
    daysToCivil(civilToDays(p.y, p.m, p.d) + sqlite3_value_int64(argv[1]), &y, &m, &d);
    /* p.rest keeps any time part, so '2024-01-15 10:00:00' plus 1 day gives '2024-01-16 10:00:00'. */
    resultDate(ctx, y, m, d, p.rest);
}

/* Month arithmetic as on the host: the day is cut to the length of the target month (01-31 + 1 month = 02-28). */
void fnAddMonths(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    DateParts p;
    if (argDate(ctx, argv[0], &p, "brx_add_months") != 1)
        return;
    const int factor = *(const int *)sqlite3_user_data(ctx); /* 1 months, 12 years */
    /* Months counted from year 0; example 2024-01-31 plus 1 month: months = 24288 + 0 + 1 = 24289,
       y = 2024, m = 2, and the day is cut to 29. */
    const sqlite3_int64 months = (sqlite3_int64)p.y * 12 + (p.m - 1) + sqlite3_value_int64(argv[1]) * factor;
    const int y = (int)(months >= 0 ? months / 12 : -1);
    const int m = (int)(months % 12) + 1;
    /* months < 12 means a year below 1, where m can be zero or negative; this test must stay
       before monthLength, which indexes its table by m. */
    if (months < 12 || y > 9999) {
        sqlite3_result_error(ctx, "date out of range 0001-01-01 .. 9999-12-31", -1);
        return;
    }
    const int length = monthLength(y, m);
    resultDate(ctx, y, m, p.d > length ? length : p.d, p.rest);
}

/* "Now" of the host: the system clock, unless BRX_TODAY=yyyy-mm-dd pins the day, as for the program
 * (core/Clock.h): the date is that day and the time of day keeps running. A value that is no such date is an
 * error of the statement, never the system's day in its place. 1 ok, 0 error (set). */
static int today(sqlite3_context *ctx, int *y, int *m, int *d, int *hh, int *mi, int *ss)
{
    time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    *y = local.tm_year + 1900, *m = local.tm_mon + 1, *d = local.tm_mday;
    *hh = local.tm_hour, *mi = local.tm_min, *ss = local.tm_sec;
    const char *pinned = getenv("BRX_TODAY");
    if (!pinned || !*pinned)
        return 1;
    DateParts p;
    /* The pinned value must be exactly ten characters, so a time part or blanks are rejected; only
       the date is replaced, the time fields keep the clock's. */
    if (strlen(pinned) != 10 || !parseDate(pinned, &p)) {
        char *msg = sqlite3_mprintf("BRX_TODAY is not a date yyyy-mm-dd: '%s'", pinned);
        sqlite3_result_error(ctx, msg, -1);
        sqlite3_free(msg);
        return 0;
    }
    *y = p.y, *m = p.m, *d = p.d;
    return 1;
}

void fnCurDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc, (void)argv;
    int y, m, d, hh, mi, ss;
    if (today(ctx, &y, &m, &d, &hh, &mi, &ss))
        resultDate(ctx, y, m, d, "");
}

void fnCurTime(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc, (void)argv;
    int y, m, d, hh, mi, ss;
    /* An invalid BRX_TODAY is an error here too, although CURTIME shows no date. */
    if (today(ctx, &y, &m, &d, &hh, &mi, &ss))
        sqlite3_result_text(ctx, sqlite3_mprintf("%02d:%02d:%02d", hh, mi, ss), -1, sqlite3_free);
}

void fnNow(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc, (void)argv;
    int y, m, d, hh, mi, ss;
    if (today(ctx, &y, &m, &d, &hh, &mi, &ss))
        sqlite3_result_text(ctx, sqlite3_mprintf("%04d-%02d-%02d %02d:%02d:%02d.000000", y, m, d, hh, mi, ss), -1,
                            sqlite3_free);
}

/* HOUR/MINUTE/SECOND of 'hh:mm:ss', 'hh.mm.ss' or a timestamp. */
void fnTimePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    const int which = *(const int *)sqlite3_user_data(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const char *text = (const char *)sqlite3_value_text(argv[0]);
    DateParts p;
    /* A leading date is skipped so that its rest is read; blanks, '-' and 'T' before the time are
       then passed over. */
    if (parseDate(text, &p))
        text = p.rest;
    while (*text == ' ' || *text == '-' || *text == 'T')
        ++text;
    int hh, mi, ss;
    char sep1, sep2;
    /* Any single character separates the fields, so 'hh:mm:ss' and 'hh.mm.ss' both parse; a date
       without a time fails here and is an error. An hour of 24 is accepted. */
    if (sscanf(text, "%2d%c%2d%c%2d", &hh, &sep1, &mi, &sep2, &ss) != 5 || hh > 24 || mi > 59 || ss > 59) {
        sqlite3_result_error(ctx, "invalid time value", -1);
        return;
    }
    sqlite3_result_int(ctx, which == 0 ? hh : which == 1 ? mi : ss);
}

