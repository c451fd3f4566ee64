/* The engine's character conversions through the installed ICU, under the name the engine asks for first.
 *
 * On its first attach the embedded engine looks for ICU's conversion functions as version 5.2 first
 * ("libicuuc.so.5", functions "ucnv_open_52", ...), then as dozens of other versions, each a failed search
 * of the library path (about 1,900 files and 470 reloads of the library cache per process), until it
 * reaches the installed one. This library carries that first name as its SONAME; the program loads it from
 * its engine root before the first attach, so the engine's first lookup finds it among the loaded libraries
 * and searches nothing. It exports the functions under the names the engine asks for and hands each call to
 * the installed ICU, whatever its version. */
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uclean.h>
#include <unicode/udata.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#define BRX_EXPORT __attribute__((visibility("default")))
/* `name` is ICU's macro for the installed version's symbol: the body calls that, the export is the name
 * with the suffix of version 5.2. */
#define FORWARD(ret, name, params, args)                                                                      \
    BRX_EXPORT ret brx_##name params __asm__(#name "_52");                                                   \
    ret brx_##name params { return name args; }
#define FORWARD_VOID(name, params, args)                                                                     \
    BRX_EXPORT void brx_##name params __asm__(#name "_52");                                                  \
    void brx_##name params { name args; }

FORWARD_VOID(u_init, (UErrorCode *status), (status))
FORWARD_VOID(u_setDataDirectory, (const char *directory), (directory))
FORWARD(UConverter *, ucnv_open, (const char *converterName, UErrorCode *err), (converterName, err))
FORWARD_VOID(ucnv_close, (UConverter *converter), (converter))
FORWARD(int32_t, ucnv_fromUChars,
        (UConverter *cnv, char *dest, int32_t destCapacity, const UChar *src, int32_t srcLength, UErrorCode *pErrorCode),
        (cnv, dest, destCapacity, src, srcLength, pErrorCode))
FORWARD_VOID(ucnv_fromUnicode,
             (UConverter *converter, char **target, const char *targetLimit, const UChar **source,
              const UChar *sourceLimit, int32_t *offsets, UBool flush, UErrorCode *err),
             (converter, target, targetLimit, source, sourceLimit, offsets, flush, err))
FORWARD_VOID(ucnv_toUnicode,
             (UConverter *converter, UChar **target, const UChar *targetLimit, const char **source,
              const char *sourceLimit, int32_t *offsets, UBool flush, UErrorCode *err),
             (converter, target, targetLimit, source, sourceLimit, offsets, flush, err))
FORWARD_VOID(ucnv_getInvalidChars, (const UConverter *converter, char *errBytes, int8_t *len, UErrorCode *err),
             (converter, errBytes, len, err))
FORWARD(int8_t, ucnv_getMaxCharSize, (const UConverter *converter), (converter))
FORWARD(int8_t, ucnv_getMinCharSize, (const UConverter *converter), (converter))
FORWARD_VOID(ucnv_setFromUCallBack,
             (UConverter *converter, UConverterFromUCallback newAction, const void *newContext,
              UConverterFromUCallback *oldAction, const void **oldContext, UErrorCode *err),
             (converter, newAction, newContext, oldAction, oldContext, err))
FORWARD_VOID(ucnv_setToUCallBack,
             (UConverter *converter, UConverterToUCallback newAction, const void *newContext,
              UConverterToUCallback *oldAction, const void **oldContext, UErrorCode *err),
             (converter, newAction, newContext, oldAction, oldContext, err))
FORWARD_VOID(UCNV_TO_U_CALLBACK_STOP,
             (const void *context, UConverterToUnicodeArgs *toUArgs, const char *codeUnits, int32_t length,
              UConverterCallbackReason reason, UErrorCode *err),
             (context, toUArgs, codeUnits, length, reason, err))
FORWARD_VOID(UCNV_FROM_U_CALLBACK_STOP,
             (const void *context, UConverterFromUnicodeArgs *fromUArgs, const UChar *codeUnits, int32_t length,
              UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err),
             (context, fromUArgs, codeUnits, length, codePoint, reason, err))
FORWARD(UChar32, u_tolower, (UChar32 c), (c))
FORWARD(UChar32, u_toupper, (UChar32 c), (c))
FORWARD(int32_t, u_strCompare,
        (const UChar *s1, int32_t length1, const UChar *s2, int32_t length2, UBool codePointOrder),
        (s1, length1, s2, length2, codePointOrder))
FORWARD(int32_t, u_countChar32, (const UChar *s, int32_t length), (s, length))
FORWARD(UChar32, utf8_nextCharSafeBody, (const uint8_t *s, int32_t *pi, int32_t length, UChar32 c, UBool strict),
        (s, pi, length, c, strict))
