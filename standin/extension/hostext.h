/* Shared parts of the stand-in host's SQLite extension (see brxhost.c): the decimal type and the functions
   that the registration table in brxhost.c names. */
#ifndef BRX_HOSTEXT_H
#define BRX_HOSTEXT_H

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3

#include <stddef.h>
#include <stdint.h>

#ifndef SQLITE_SUBTYPE
#define SQLITE_SUBTYPE 0x000100000
#endif
#ifndef SQLITE_RESULT_SUBTYPE
#define SQLITE_RESULT_SUBTYPE 0
#endif

typedef __int128 i128;

enum { MAX_LIBRARIES = 9, MAX_DIGITS = 31, SUM_SCALE = 6 };

/* A decimal value: an integer count of 10^-scale (scale 0..31). */
typedef struct {
    i128 units;
    int scale;
} Decimal;

/* Decimal helpers (decimal.c). */
int decimalFromDouble(double v, Decimal *out);             /* the 15-significant-digit decimal of a REAL */
int valueDecimal(sqlite3_value *v, Decimal *out);         /* 1 number, 0 NULL, -1 text that is no number */
Decimal rescale(Decimal d, int scale, int roundHalf);     /* fewer places: cut, or round half away from 0 */
void decimalText(Decimal d, char *buf, size_t size, int leadingZero);
int valuePrecision(sqlite3_value *v, int *scale);         /* precision carried from DEC()/INT(), else 0 */

/* Host functions: numbers and SUM (decimal.c), dates (dates.c), texts (texts.c). */
void fnDecimal(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnInteger(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDouble(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDigits(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnRoundTruncate(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnMod(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void sumStep(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void sumInverse(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void sumValue(sqlite3_context *ctx);

void fnDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDays(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDayOf(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnDate(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnAddDays(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnAddMonths(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnCurDate(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnCurTime(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnNow(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnTimePart(sqlite3_context *ctx, int argc, sqlite3_value **argv);

void fnPad(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnLeftRight(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnChar(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnValue(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnLocate(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void fnCase(sqlite3_context *ctx, int argc, sqlite3_value **argv);

#endif
