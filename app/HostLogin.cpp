/*
 * Sets a host connection's account and library from the settings record and the installation, and
 * adapts that connection to the login's LoginHost interface. open() applies the account just
 * before connecting, so each attempt uses the settings as they stand at that moment. retarget()
 * only refreshes the library. Both turn a DataError into a false return carrying the error's text;
 * any other exception passes through to the caller.
 */
#include "app/HostLogin.h"

#include "core/InstallSettings.h"
#include "data/HostConnection.h"
#include "data/SettingsStore.h"
#include "dataset/DataError.h"

namespace brx {

void applyHostAccount(HostConnection &host, SettingsStore &settings, const InstallSettings &installation,
                      bool batchAccount, const QString &typedDealer)
{
    HostAccountChoice choice;
    choice.dns = settings.value(ust::DNS);
    choice.dealerNumberEdit = typedDealer;
    choice.userId = settings.value(ust::UZ);
    choice.password = settings.FPassword();
    choice.useBatchAccount = batchAccount;
    host.setAccount(chooseHostAccount(choice, installation));
    host.setLibrary(settings.value(ust::LIBRARY));
}

ConnectionLoginHost::ConnectionLoginHost(HostConnection &host, SettingsStore &settings,
                                         const InstallSettings &installation, bool batchAccount)
    : m_host(host)
    , m_settings(settings)
    , m_installation(installation)
    , m_batchAccount(batchAccount)
{
}

bool ConnectionLoginHost::isOpen() const
{
    return m_host.isOpen();
}

void ConnectionLoginHost::close()
{
    m_host.close();
}

bool ConnectionLoginHost::open(const QString &typedDealer, QString *error)
{
    applyHostAccount(m_host, m_settings, m_installation, m_batchAccount, typedDealer);
    try {
        m_host.open();
        return true;
    } catch (const DataError &e) {
        if (error)
            *error = e.userMessage() + (e.details().isEmpty() ? QString() : QStringLiteral(" ") + e.details());
        return false;
    }
}

bool ConnectionLoginHost::retarget(QString *error)
{
    // The library is read again because the login writes the chosen dealer's library into the
    // settings before this call.
    m_host.setLibrary(m_settings.value(ust::LIBRARY));
    try {
        m_host.ZmienLIBRARY();
        return true;
    } catch (const DataError &e) {
        if (error)
            *error = e.userMessage();
        return false;
    }
}

} // namespace brx
