#include "reports/GusRegister.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace brx {

namespace {

QString slotText(GusBstr s)
{
    return s ? QString::fromUtf16(s, qsizetype(gusStringLength(s))) : QString();
}

} // namespace

GusRegister::~GusRegister()
{
    clearRecord();
    if (m_handle)
        dlclose(m_handle);
}

bool GusRegister::load(const QString &path, QString *error)
{
    if (path.trimmed().isEmpty()) {
        *error = QString::fromUtf8("Nie wskazano biblioteki rejestru GUS w ustawieniach instalacji (GusLibraryPath).");
        return false;
    }
    if (!QFileInfo(path).isAbsolute()) {
        *error = QString::fromUtf8("Biblioteka rejestru GUS musi być podana pełną ścieżką: %1").arg(path);
        return false;
    }
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        *error = QString::fromUtf8("Nie można załadować biblioteki %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    m_function = reinterpret_cast<GusNipFunction>(dlsym(m_handle, "GUS_NIP"));
    if (!m_function) {
        *error = QString::fromUtf8("Biblioteka %1 nie ma funkcji GUS_NIP.").arg(path);
        return false;
    }
    return true;
}

void GusRegister::clearRecord()
{
    m_record.status = 0;
    for (GusBstr &s : m_record.text) {
        gusFreeString(s);
        s = nullptr;
    }
}

GusAnswer GusRegister::lookup(const QString &taxNumber)
{
    clearRecord();
    GusBstr nip = gusAllocString(reinterpret_cast<const char16_t *>(taxNumber.utf16()), std::uint32_t(taxNumber.size()));
    m_function(&m_record, nip);
    gusFreeString(nip);
    GusAnswer a;
    const auto slot = [&](GusSlot s) { return slotText(m_record.text[s]); };
    a.failed = m_record.status != 0;
    a.error = slot(GusSlotError);
    a.nip = slot(GusSlotNip);
    a.nazwaSkrocona = slot(GusSlotNazwaSkrocona);
    a.nazwaPelna = slot(GusSlotNazwaPelna);
    a.regon = slot(GusSlotRegon);
    a.woj = slot(GusSlotWoj);
    a.powiat = slot(GusSlotPowiat);
    a.gmina = slot(GusSlotGmina);
    a.miasto = slot(GusSlotMiasto);
    a.miejsc = slot(GusSlotMiejsc);
    a.kodPocz = slot(GusSlotKodPocz);
    a.ulica = slot(GusSlotUlica);
    a.budynek = slot(GusSlotBudynek);
    a.lokal = slot(GusSlotLokal);
    a.adres = slot(GusSlotAdres);
    a.telefon = slot(GusSlotTelefon);
    clearRecord();
    return a;
}

} // namespace brx
