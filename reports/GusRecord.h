#pragma once

// The contract with a GUS register library (export "GUS_NIP"), shared with the test library of reports/gus and
// with the lookup helper of reports/guslookup, the one process that loads such a library. Plain C layout, so
// that any library can implement it.
//
// Wide strings (GusBstr) point at zero-terminated UTF-16 characters; the 32-bit byte length of the
// characters stands in the 4 bytes before them, and the whole block (length, characters, terminator) is
// one malloc allocation: released with gusFreeString. A null pointer is an empty text.
//
// The record: `status` is set to 0 by the caller before each call; the library sets it to a non-zero value
// when the lookup failed (the register did not answer), and may put the reason into text 0. Texts 1 to 22
// carry the register's answer (see GusSlot); a tax number the register does not know leaves the full name
// and the tax number empty. Every text is null when the call starts (the caller releases and clears them);
// the caller owns and releases what the library put there.
//
// void GUS_NIP(TGUSData *record, GusBstr taxNumber): one call per customer, the tax number (digits only)
// made and released by the caller.

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {

typedef char16_t *GusBstr;

struct TGUSData
{
    std::int32_t status;
    GusBstr text[23];
};

typedef void (*GusNipFunction)(TGUSData *record, GusBstr taxNumber);
}

// Slot numbers of the answer's fields.
enum GusSlot {
    GusSlotError = 0,
    GusSlotRegon = 1,
    GusSlotNazwaPelna = 5,
    GusSlotNazwaSkrocona = 6,
    GusSlotWoj = 7,
    GusSlotPowiat = 8,
    GusSlotGmina = 9,
    GusSlotMiasto = 10,
    GusSlotMiejsc = 11,
    GusSlotKodPocz = 12,
    GusSlotUlica = 13,
    GusSlotBudynek = 14,
    GusSlotLokal = 15,
    GusSlotAdres = 16,
    GusSlotTelefon = 18,
    GusSlotNip = 21,
};

inline GusBstr gusAllocString(const char16_t *chars, std::uint32_t count)
{
    auto *block = static_cast<char *>(std::malloc(4 + (count + 1) * sizeof(char16_t)));
    if (!block)
        return nullptr;
    const std::uint32_t bytes = count * sizeof(char16_t);
    std::memcpy(block, &bytes, 4);
    auto *text = reinterpret_cast<char16_t *>(block + 4);
    std::memcpy(text, chars, bytes);
    text[count] = 0;
    return text;
}

inline std::uint32_t gusStringLength(const GusBstr s)
{
    if (!s)
        return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const char *>(s) - 4, 4);
    return bytes / sizeof(char16_t);
}

inline void gusFreeString(GusBstr s)
{
    if (s)
        std::free(reinterpret_cast<char *>(s) - 4);
}
