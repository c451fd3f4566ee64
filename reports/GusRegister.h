#pragma once

#include "reports/GusRecord.h"

#include <QString>

namespace brx {

// The register's answer for one tax number, as the library gave it.
struct GusAnswer
{
    bool failed = false; // the lookup itself failed; `error` says why
    QString error;
    QString nip, nazwaSkrocona, nazwaPelna, regon, woj, powiat, gmina, miasto, miejsc, kodPocz, ulica, budynek,
        lokal, adres, telefon;
};

// The GUS register library, loaded by its full path for one run and unloaded when this object goes.
class GusRegister
{
public:
    GusRegister() = default;
    ~GusRegister();
    GusRegister(const GusRegister &) = delete;
    GusRegister &operator=(const GusRegister &) = delete;

    // Loads the library at `path` and finds its GUS_NIP. Only a full path is taken: a bare name would be
    // searched for in the library path and the working folder. False with `error` filled on failure.
    bool load(const QString &path, QString *error);
    bool isLoaded() const { return m_function != nullptr; }

    // Looks one tax number up. The record is cleared before the call, so nothing of the previous
    // customer's answer can remain.
    GusAnswer lookup(const QString &taxNumber);

private:
    void clearRecord();

    void *m_handle = nullptr;
    GusNipFunction m_function = nullptr;
    TGUSData m_record{};
};

} // namespace brx
