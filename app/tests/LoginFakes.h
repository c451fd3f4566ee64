/*
 * Provides in-memory settings and host objects that log their calls, plus demo dealer rows and
 * demo settings, for the login tests. The settings keep two maps. Edits go to `record`, `post`
 * copies it with the password into `stored`, and `reopen` copies them back. The host keeps a
 * reference to the settings. On `open` it checks the edited user field and password against the
 * one pair it accepts, so a test can see what the login wrote before it connected.
 */
#pragma once

#include "app/LoginLogic.h"

#include <QMap>
#include <QStringList>

namespace brx::testing {

// The settings record in memory: `stored` is what the file holds, `record` what is being edited.
class FakeLoginSettings : public LoginSettings
{
public:
    // What post last committed; demoSettings fills it, and reopen restores the record from it.
    QMap<QString, QString> stored;
    QMap<QString, QString> record;
    // The edited password; open compares this one, not storedPassword, with the accepted one.
    QString password;
    QString storedPassword;
    // When non-empty, post fails with this text and leaves stored and storedPassword unchanged.
    QString failPostWith;
    // Names of reopen and post in call order, so a test can count writes to the file.
    QStringList calls;

    QString field(const QString &name) const override { return record.value(name); }
    void setField(const QString &name, const QString &value) override { record[name] = value; }
    void setPassword(const QString &p) override { password = p; }
    bool reopen(QString *) override
    {
        calls << QStringLiteral("reopen");
        record = stored;
        password = storedPassword;
        return true;
    }
    bool post(QString *error) override
    {
        calls << QStringLiteral("post");
        if (!failPostWith.isEmpty()) {
            *error = failPostWith;
            return false;
        }
        stored = record;
        storedPassword = password;
        return true;
    }
};

// The host: accepts one user and password, as read from the settings when it connects.
class FakeLoginHost : public LoginHost
{
public:
    // Keeps only a reference, so the settings must outlive the host, and open and retarget see
    // later edits to its record.
    explicit FakeLoginHost(const FakeLoginSettings &settings) : m_settings(settings) {}
    QString acceptUser = QStringLiteral("JKOWAL");
    QString acceptPassword = QStringLiteral("Tajne1");
    bool open_ = false;
    QStringList calls;
    QString retargetedTo;

    bool isOpen() const override { return open_; }
    void close() override
    {
        calls << QStringLiteral("close");
        open_ = false;
    }
    bool open(const QString &typedDealer, QString *error) override
    {
        // Logged before the check, so a failed attempt shows in calls too; e.g. user field ABC and
        // typed dealer 04 give "open ABC 04".
        calls << QStringLiteral("open ") + m_settings.field(QStringLiteral("UZ")) + QLatin1Char(' ') + typedDealer;
        // The user field is compared exactly, so the login must have written it in the accepted
        // case before calling open.
        if (m_settings.field(QStringLiteral("UZ")) != acceptUser || m_settings.password != acceptPassword) {
            *error = QStringLiteral("[unixODBC] Authorization failure");
            return false;
        }
        open_ = true;
        return true;
    }
    bool retarget(QString *) override
    {
        // Records the library field as it is at call time, so a test sees which library the login
        // had written.
        retargetedTo = m_settings.field(QStringLiteral("LIBRARY"));
        calls << QStringLiteral("retarget");
        return true;
    }

private:
    const FakeLoginSettings &m_settings;
};

// Rows of name, dealer number, library, branch and group; three share one group and one is alone
// in another, so the dealer list can be filtered by group.
inline QList<DealerRow> demoDealers()
{
    return {
        {QStringLiteral("Auto-Truck Serwis Poznań"), QStringLiteral("01"), QStringLiteral("PLQK0PD01"),
         QStringLiteral("1"), QStringLiteral("Grupa Północ")},
        {QStringLiteral("Tir-Mar Wrocław"), QStringLiteral("04"), QStringLiteral("PLQK0PD04"), QStringLiteral("2"),
         QStringLiteral("Grupa Północ")},
        {QStringLiteral("Kesta Latvia"), QStringLiteral("20"), QStringLiteral("LVQK0PD01"), QStringLiteral("1"),
         QStringLiteral("Kesta")},
        {QStringLiteral("Grupa Północ Centrala"), QStringLiteral("11"), QStringLiteral("PLQK0PD11"),
         QStringLiteral("1"), QStringLiteral("Grupa Północ")},
    };
}

inline FakeLoginSettings demoSettings()
{
    FakeLoginSettings s;
    // Starts on the first row's library and dealer 01, with a user other than the one the host
    // accepts; both passwords stay empty.
    s.stored = {{QStringLiteral("LIBRARY"), QStringLiteral("PLQK0PD01")},
                {QStringLiteral("DEALER"), QStringLiteral("01")},
                {QStringLiteral("NAZWA_SK"), QStringLiteral("Auto-Truck")},
                {QStringLiteral("ODDZIAL"), QStringLiteral("1")},
                {QStringLiteral("UZ"), QStringLiteral("STARY")}};
    // The record starts as the file's contents, as after a reopen.
    s.record = s.stored;
    return s;
}

} // namespace brx::testing
