// The register as the tests see it: a few tax numbers with their answers, one that fails, the rest unknown;
// and three that misbehave as an outside library may: one crashes, one never returns, one prints on
// standard output (where the lookup helper answers the program).
#include "reports/GusRecord.h"

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

struct Entry
{
    const char16_t *nip, *nazwaPelna, *nazwaSkrocona, *regon, *ulica, *budynek, *lokal, *miasto, *kodPocz;
    bool overlong; // the full name and the street answered longer than the table keeps
};

// Texts with an apostrophe, a comma and a double quote: stored exactly as given.
const Entry kRegister[] = {
    {u"5260250995", u"Przedsiębiorstwo \"Żuraw\" O'Brien, Spółka z o.o.", u"Żuraw", u"012345678", u"ul. Długa",
     u"5", u"2", u"Warszawa", u"00-238", false},
    {u"7740001454", u"Łódzki Przewóz S.A.", u"Łódzki Przewóz", u"470000001", u"ul. Piotrkowska", u"100", u"",
     u"Łódź", u"90-001", true},
};
const char16_t *const kFailing = u"1111111111";
const char16_t *const kCrashing = u"2222222222";
const char16_t *const kHanging = u"3333333333";
const char16_t *const kGarbling = u"4444444444";

void put(TGUSData *record, int slot, const std::u16string &s)
{
    record->text[slot] = gusAllocString(s.data(), std::uint32_t(s.size()));
}

// 320 characters more than the register's own text.
std::u16string longer(const char16_t *text, bool overlong)
{
    return std::u16string(text) + (overlong ? std::u16string(320, u'ś') : std::u16string());
}

} // namespace

extern "C" __attribute__((visibility("default"))) void GUS_NIP(TGUSData *record, GusBstr taxNumber)
{
    const std::u16string nip(taxNumber ? taxNumber : u"");
    if (nip == kCrashing) {
        // The signal's own action, so that no handler in the helper (the sanitizer build installs one) turns
        // the crash into an orderly exit.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    if (nip == kHanging)
        for (;;)
            pause();
    if (nip == kGarbling) {
        std::fputs("GUS: debug output\n", stdout);
        put(record, GusSlotNazwaPelna, u"Nigdy nieodczytana");
        return;
    }
    if (nip == kFailing) {
        record->status = 1;
        put(record, GusSlotError, u"Rejestr GUS nie odpowiada");
        return;
    }
    for (const Entry &e : kRegister) {
        if (nip != e.nip)
            continue;
        put(record, GusSlotNip, e.nip);
        put(record, GusSlotNazwaPelna, longer(e.nazwaPelna, e.overlong));
        put(record, GusSlotNazwaSkrocona, e.nazwaSkrocona);
        put(record, GusSlotRegon, e.regon);
        put(record, GusSlotUlica, longer(e.ulica, e.overlong));
        put(record, GusSlotBudynek, e.budynek);
        put(record, GusSlotLokal, e.lokal);
        put(record, GusSlotMiasto, e.miasto);
        put(record, GusSlotKodPocz, e.kodPocz);
        put(record, GusSlotWoj, u"MAZOWIECKIE");
        return;
    }
}
