#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brx {

// The program's version text, shown in the caption and compared by the self-update.
inline constexpr const char *ProgramVersion = "6.03o";
// The version of the local database this program expects (table PIP_WERSJA).
inline constexpr int ExpectedDatabaseVersion = 45;

// Facts about the host's ODBC client shown in the caption; empty where the system has none.
struct ClientProbes
{
    bool accessClientInstalled = false;
    QString dsnSslInfo;       // "SSL=..." or empty
    QString clientAccessInfo; // "IBM=..." or empty
};

// "Raport BRX ver: 6.03o wersja bazy: 45       (IBM i Access Client Solutions SSL=1) IBM=..."
QString loginCaption(const QString &databaseVersion, const ClientProbes &probes);
// The warning for a local database of another version, or an empty text for the expected one.
QString databaseVersionWarning(const QString &databaseVersion);

// One dealer of the dealer list "Dealer.bin".
struct DealerRow
{
    QString name;    // NAZWADEALERA
    QString number;  // NUMERDEALERA
    QString library; // LIBRARY
    QString branch;  // ODDZIAL
    QString group;   // NAZWA_NADRZEDNA
};

// The entries of the login's dealer list: the dealers of the current library's group, then
// "Dealer spoza listy" (which has no number), and the entry to select (-1: none).
struct DealerChoice
{
    QStringList names;
    QStringList numbers; // one per dealer entry, none for the last entry
    int selected = -1;

    int outsideListIndex() const { return int(names.size()) - 1; }
    // The dealer-number panel is shown exactly when the last entry is selected.
    bool numberPanelVisible(int index) const { return index >= 0 && index == outsideListIndex(); }
};

QString outsideListEntry(); // "Dealer spoza listy"
DealerChoice fillDealerList(const QList<DealerRow> &dealers, const QString &settingsLibrary,
                            const QString &settingsDealer);
// The first dealer whose number equals the trimmed typed number (exact, case-sensitive), or nothing.
std::optional<DealerRow> findDealer(const QList<DealerRow> &dealers, const QString &typedNumber);

// Characters that the host password may not contain, in this order: ! ^ } ; "
QString forbiddenPasswordCharacters();
bool isForbiddenPasswordCharacter(QChar c);
QString passwordToolTip();
QString passwordErrorText();

// OK is possible exactly when user, password and dealer number are filled (trimmed).
bool loginInputComplete(const QString &user, const QString &password, const QString &dealer);
// " Błąd logowania " + step + "   " + failure text.
QString loginFailureMessage(const QString &step, const QString &failure);

// The settings record as the login uses it. Field values are texts as stored.
class LoginSettings
{
public:
    virtual ~LoginSettings() = default;
    virtual QString field(const QString &name) const = 0;
    // Assigns a field of the record in edit state (the record is put into edit state as needed).
    virtual void setField(const QString &name, const QString &value) = 0;
    // The in-memory password (deciphered).
    virtual void setPassword(const QString &password) = 0;
    // Closes and opens the record again: re-reads the file and deciphers the stored password.
    virtual bool reopen(QString *error) = 0;
    // Writes the record to the file (the password is enciphered into it).
    virtual bool post(QString *error) = 0;
};

// The host connection as the login uses it.
class LoginHost
{
public:
    virtual ~LoginHost() = default;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Connects with the settings' data source, user and password; `typedDealer` is the login's dealer number
    // (the test dealers "987" and "988" use their own data source). False with the driver's text.
    virtual bool open(const QString &typedDealer, QString *error) = 0;
    // Puts the dealer's library into every host query of the main window.
    virtual bool retarget(QString *error) = 0;
};

// What the login window holds when OK is pressed.
struct LoginEntries
{
    QString user;
    QString password;
    QString dealer;        // edDealer
    int selectedEntry = -1; // of the dealer list
    bool numberPanelVisible = false;
};

// The login steps behind OK, and the dealer lookup of the dealer-number edit.
class LoginSteps
{
public:
    LoginSteps(LoginSettings &settings, LoginHost &host, std::function<QList<DealerRow>()> dealers);

    struct Failure
    {
        QString step; // the label shown: "1" ... "21"
        QString text;
    };
    // Runs the OK steps in order. Step 1 may fill `entries.dealer`; `dealerLabel` receives the name shown
    // beside the dealer number when the lookup found the dealer. Nothing on success.
    std::optional<Failure> run(LoginEntries &entries, const DealerChoice &choice, QString *dealerLabel);

    // The dealer lookup: for a dealer number of the list, stores its number, name, branch and library in
    // the settings and returns the name to show. Nothing changes for an empty or unknown number.
    // False when the settings could not be written.
    bool lookupDealer(const QString &typedNumber, QString *dealerLabel, QString *error);

private:
    LoginSettings &m_settings;
    LoginHost &m_host;
    std::function<QList<DealerRow>()> m_dealers;
};

} // namespace brx
