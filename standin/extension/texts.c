/* The host's text functions. */
#include "hostext.h"

#include <stdio.h>
#include <string.h>

/* ------------------------------------------------------------------------------------------------------------
 * Texts (UTF-8; lengths and positions count characters, as the host counts single-byte characters)
 * --------------------------------------------------------------------------------------------------------- */

static int utf8Length(const unsigned char *s, int bytes)
{
    /* Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For example, one two-byte
       letter followed by a digit is 3 bytes and 2 characters. */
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
    /* Each pass steps over one lead byte and then its continuation bytes. An index past the end
       stops at `bytes`, and an index of 0 gives offset 0. */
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
    /* Only REAL values are rendered through Decimal, into buf. If decimalFromDouble fails, or the
       value is of another type, SQLite's own text of the value is used, so the result points
       either into buf or into memory SQLite owns. */
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_FLOAT) {
        Decimal d;
        if (decimalFromDouble(sqlite3_value_double(v), &d)) {
            decimalText(d, buf, size, 1);
            *bytes = (int)strlen(buf);
            return (const unsigned char *)buf;
        }
    }
    /* The text is fetched before the byte count so that the count is the length of the UTF-8 form. */
    const unsigned char *text = sqlite3_value_text(v);
    *bytes = sqlite3_value_bytes(v);
    return text;
}

/* Cuts s to its first `chars` characters, or fills it to exactly `chars` by repeating the
   characters of pad, in front when leftPad is set and behind otherwise. For example, s "ab", chars
   5, pad "xy" and right padding give "abxyx". */
static void resultPadded(sqlite3_context *ctx, const unsigned char *s, int bytes, int chars, int leftPad,
                         const unsigned char *pad, int padBytes)
{
    const int have = utf8Length(s, bytes);
    /* A text already at least `chars` long is cut on the right, whichever side is padded. */
    if (chars <= have) {
        sqlite3_result_text(ctx, (const char *)s, utf8Offset(s, bytes, chars), SQLITE_TRANSIENT);
        return;
    }
    const int padChars = utf8Length(pad, padBytes);
    /* An empty pad cannot fill anything, so s comes back unchanged and shorter than `chars`. */
    if (padChars == 0) {
        sqlite3_result_text(ctx, (const char *)s, bytes, SQLITE_TRANSIENT);
        return;
    }
    const int missing = chars - have;
    /* Each missing character takes at most 4 UTF-8 bytes, plus one byte for the terminator. */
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
        /* Takes the byte span of pad's character i % padChars. Pad is scanned again from its start
           for every character added. */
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
    /* SQLite takes ownership of out and frees it with sqlite3_free. */
    sqlite3_result_text(ctx, out, pos, sqlite3_free);
}

/* LPAD/RPAD(s, n [, pad]): exactly n characters; a longer s keeps its first n. */
void fnPad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    /* The registration's user-data flag is nonzero for LPAD. A NULL text, length or pad yields SQL
       NULL, because no result is set. */
    const int left = *(const int *)sqlite3_user_data(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    if (argc > 2 && sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return;
    /* The length goes through sqlite3_value_int, so a REAL length of 3.9 counts as 3. */
    const int chars = sqlite3_value_int(argv[1]);
    if (chars < 0) {
        sqlite3_result_error(ctx, "LPAD/RPAD: negative length", -1);
        return;
    }
    char buf[80];
    int bytes;
    /* s may point into buf, which stays in scope until resultPadded has copied the text. */
    const unsigned char *s = valueText(argv[0], &bytes, buf, sizeof buf);
    const unsigned char *pad = argc > 2 ? sqlite3_value_text(argv[2]) : (const unsigned char *)" ";
    const int padBytes = argc > 2 ? sqlite3_value_bytes(argv[2]) : 1;
    resultPadded(ctx, s, bytes, chars, left, pad, padBytes);
}

/* LEFT(s, n): the first n characters, blank-padded when s is shorter. RIGHT(s, n): the last n. */
void fnLeftRight(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    /* The flag is nonzero for LEFT. */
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
    /* LEFT is right-padding with blanks, and that path also keeps only the first `chars`
       characters. */
    if (left) {
        resultPadded(ctx, s, bytes, chars, 0, (const unsigned char *)" ", 1);
        return;
    }
    const int have = utf8Length(s, bytes);
    /* RIGHT of a text no longer than `chars` pads blanks in front, so RIGHT('ab', 4) gives "  ab". */
    if (chars >= have) {
        resultPadded(ctx, s, bytes, chars, 1, (const unsigned char *)" ", 1);
        return;
    }
    /* Skips have - chars characters. For example, RIGHT('abcde', 2) starts at character index 3
       and gives "de". */
    const int start = utf8Offset(s, bytes, have - chars);
    sqlite3_result_text(ctx, (const char *)s + start, bytes - start, SQLITE_TRANSIENT);
}

/* The host's text of a number for CHAR/VARCHAR: no leading zeros ("-12.50", ".50"), scale from DEC() when
   known, else the shortest form. */
static void numberText(sqlite3_value *v, char *buf, size_t size)
{
    /* Only a 0 result (NULL) gives the empty text. A -1 result is nonzero and goes on. */
    Decimal d;
    if (!valueDecimal(v, &d)) {
        buf[0] = '\0';
        return;
    }
    int scale;
    /* A precision carried from DEC()/INT() cuts the value to that scale without rounding. */
    if (valuePrecision(v, &scale) > 0)
        d = rescale(d, scale, 0);
    /* A leading zero is asked for only at scale 0, so whole numbers keep their digit while
       fractions such as .50 drop it. */
    decimalText(d, buf, size, d.scale == 0);
}

/* CHAR(x [, n]) and VARCHAR(x [, n]). Dates and timestamps are already held in the host's ISO form. A length
   cuts the text; CHAR also blank-pads it to that length. Without a length no padding is added (so results
   compare as the host's blank-padded values do). */
void fnChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    /* The flag is nonzero for CHAR and zero for VARCHAR. */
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
    /* A length below 1 is rejected here, while LPAD/RPAD accept 0. */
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
void fnValue(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    /* Returns the first non-NULL argument with its own type. If every argument is NULL, or there
       are none, the result is NULL. */
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) {
            sqlite3_result_value(ctx, argv[i]);
            return;
        }
    }
}

/* Joins two values and gives NULL if either is NULL. REALs are rendered in the same decimal form
   as valueText gives, and integers and texts as SQLite renders them. */
void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    char b1[80], b2[80];
    int n1, n2;
    const unsigned char *s1 = valueText(argv[0], &n1, b1, sizeof b1);
    /* The first text is copied into memory of its own before the second value is rendered, and the
       result is built from that copy. */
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
void fnLocate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    /* The flag is nonzero for POSSTR, which takes haystack first and needle second. */
    const int posstr = *(const int *)sqlite3_user_data(ctx);
    sqlite3_value *needleValue = argv[posstr ? 1 : 0], *hayValue = argv[posstr ? 0 : 1];
    if (sqlite3_value_type(needleValue) == SQLITE_NULL || sqlite3_value_type(hayValue) == SQLITE_NULL)
        return;
    const unsigned char *needle = sqlite3_value_text(needleValue);
    const int needleBytes = sqlite3_value_bytes(needleValue);
    const unsigned char *hay = sqlite3_value_text(hayValue);
    const int hayBytes = sqlite3_value_bytes(hayValue);
    /* Only LOCATE passes a third argument. A start below 1 counts as 1. */
    int start = argc > 2 ? sqlite3_value_int(argv[2]) : 1;
    if (start < 1)
        start = 1;
    /* An empty needle is found at `start` if that is at most one past the last character. With
       "abc", a start of 4 gives 4 and a start of 5 gives 0. */
    if (needleBytes == 0) {
        sqlite3_result_int(ctx, start <= utf8Length(hay, hayBytes) + 1 ? start : 0);
        return;
    }
    /* The scan begins at the byte of character start-1. Only bytes that begin a character are
       match candidates, and the byte offset of a match is turned back into a character count. For
       example, LOCATE('c', 'abc') matches at byte 2, which is character 3. */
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
    /* ASCII letters differ from their other case by 32. */
    if (c < 0x80) {
        if (upper && c >= 'a' && c <= 'z')
            return c - 32;
        if (!upper && c >= 'A' && c <= 'Z')
            return c + 32;
        return c;
    }
    /* Letters U+00C0..U+00FE pair 32 apart. U+00D7, U+00F7 and U+00DF are left out. */
    if (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7 && c != 0xDF) {
        if (upper && c >= 0xE0)
            return c - 32;
        if (!upper && c < 0xE0)
            return c + 32;
        return c;
    }
    /* The upper case of U+00FF lies outside the Latin-1 block, at U+0178. */
    if (c == 0xFF && upper)
        return 0x178;
    if (c == 0x178 && !upper)
        return 0xFF;
    /* In these ranges each pair is adjacent, for example U+0104 upper and U+0105 lower. */
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) { /* even upper, odd lower */
        if (upper && (c & 1))
            return c - 1;
        if (!upper && !(c & 1))
            return c + 1;
        return c;
    }
    /* In these ranges the odd code point is the capital, for example U+0141 upper and U+0142
       lower. */
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) { /* odd upper, even lower */
        if (upper && !(c & 1))
            return c - 1;
        if (!upper && (c & 1))
            return c + 1;
        return c;
    }
    return c;
}

/* The flag is nonzero for upper case. Each code point this file maps stays in the same UTF-8
   length, so the output is never longer than the input. */
void fnCase(sqlite3_context *ctx, int argc, sqlite3_value **argv)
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
            /* Decodes two bytes into a code point. For example, C4 84 gives (4 << 6) | 4 = U+0104. */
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
            /* Bytes of longer sequences and stray continuation bytes are copied one at a time. */
            out[pos++] = s[i++];
        }
    }
    out[pos] = '\0';
    sqlite3_result_text(ctx, (const char *)out, pos, sqlite3_free);
}

