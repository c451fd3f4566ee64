#pragma once

#include "app/LoginLogic.h"

namespace brx {

class HostConnection;
class InstallSettings;
class SettingsStore;

// The account of this run's host connects, from the settings record: the data source DNS (or KW28 for the
// test dealers "987" and "988" typed at the login), UZ and the in-memory password, or the installation's
// batch account when the command line asked for a job that uses it.
void applyHostAccount(HostConnection &host, SettingsStore &settings, const InstallSettings &installation,
                      bool batchAccount, const QString &typedDealer = QString());

// The login's view of the host connection.
class ConnectionLoginHost final : public LoginHost
{
public:
    ConnectionLoginHost(HostConnection &host, SettingsStore &settings, const InstallSettings &installation,
                        bool batchAccount);

    bool isOpen() const override;
    void close() override;
    bool open(const QString &typedDealer, QString *error) override;
    bool retarget(QString *error) override;

private:
    HostConnection &m_host;
    SettingsStore &m_settings;
    const InstallSettings &m_installation;
    bool m_batchAccount;
};

} // namespace brx
