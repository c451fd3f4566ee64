/*
 * Holds the login window's logic apart from its widgets: the caption and database-version warning,
 * the dealer list, the password character rules and texts, and the ordered steps behind OK.
 * LoginSteps works only through the LoginSettings and LoginHost interfaces and a callback that
 * yields the dealer rows. A failing step comes back as a Failure labelled with the step number
 * instead of a dialog.
 */
#include "app/LoginLogic.h"

namespace brx {

QString loginCaption(const QString &databaseVersion, const ClientProbes &probes)
{
    QString caption = QStringLiteral("Raport BRX ver: ") + QLatin1String(ProgramVersion);
    caption += QStringLiteral(" wersja bazy: ") + databaseVersion;
    // The brackets and the client's version only when there is something to say.
    QString client = probes.accessClientInstalled ? QStringLiteral("IBM i Access Client Solutions ") : QString();
    // Trimming removes the trailing space when there is no SSL text. With the client installed and
    // no SSL text, the brackets hold the client name alone; with neither, the text is empty and no
    // brackets are added.
    client = QString(client + probes.dsnSslInfo).trimmed();
    if (!client.isEmpty())
        caption += QStringLiteral("       (") + client + QLatin1Char(')');
    if (!probes.clientAccessInfo.isEmpty())
        caption += QLatin1Char(' ') + probes.clientAccessInfo;
    return caption;
}

QString databaseVersionWarning(const QString &databaseVersion)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 45" passes. A text that is not a number, or any other
    // number such as 44, yields the warning.
    const int version = databaseVersion.trimmed().toInt(&ok);
    if (ok && version == ExpectedDatabaseVersion)
        return QString();
    return QStringLiteral("Nieprawidowa weraja bazy: ") + QString::number(ExpectedDatabaseVersion)
           + QStringLiteral(" <>  ") + databaseVersion;
}

QString outsideListEntry()
{
    return QStringLiteral("Dealer spoza listy");
}

DealerChoice fillDealerList(const QList<DealerRow> &dealers, const QString &settingsLibrary,
                            const QString &settingsDealer)
{
    // The group is that of the last dealer of the current library.
    QString group;
    // There is no break, so the last matching row sets the group. If no row has the library, the
    // group stays empty and only rows with an empty group are listed.
    for (const DealerRow &d : dealers)
        if (d.library == settingsLibrary)
            group = d.group;

    DealerChoice choice;
    for (const DealerRow &d : dealers) {
        if (d.group != group)
            continue;
        choice.names << d.name;
        choice.numbers << d.number;
        // Only a dealer that is offered can be preselected; a stored dealer of another group selects none.
        if (d.number == settingsDealer)
            choice.selected = int(choice.names.size()) - 1;
    }
    // Appended last, so names has exactly one entry more than numbers; outsideListIndex() depends
    // on this.
    choice.names << outsideListEntry();
    return choice;
}

std::optional<DealerRow> findDealer(const QList<DealerRow> &dealers, const QString &typedNumber)
{
    const QString number = typedNumber.trimmed();
    for (const DealerRow &d : dealers)
        if (d.number == number)
            return d;
    return std::nullopt;
}

QString forbiddenPasswordCharacters()
{
    return QStringLiteral("!^};\"");
}

bool isForbiddenPasswordCharacter(QChar c)
{
    return forbiddenPasswordCharacters().contains(c);
}

QString passwordToolTip()
{
    QStringList chars;
    for (const QChar c : forbiddenPasswordCharacters())
        chars << QString(c);
    return QStringLiteral("Uwaga: ważna jest wielkość liter.\nW haśle NIE mogą wystąpić poniższe znaki::\n")
           + chars.join(QLatin1Char(' '));
}

QString passwordErrorText()
{
    QString line;
    // Each character is followed by three spaces, including the last one.
    for (const QChar c : forbiddenPasswordCharacters())
        line += c + QStringLiteral("   ");
    return QStringLiteral("Błędny znak w haśle.\nW haśle NIE mogą wystąpić następujące znaki:\n") + line;
}

bool loginInputComplete(const QString &user, const QString &password, const QString &dealer)
{
    // Entries made only of spaces count as empty.
    return !user.trimmed().isEmpty() && !password.trimmed().isEmpty() && !dealer.trimmed().isEmpty();
}

QString loginFailureMessage(const QString &step, const QString &failure)
{
    return QStringLiteral(" Błąd logowania ") + step + QStringLiteral("   ") + failure;
}

LoginSteps::LoginSteps(LoginSettings &settings, LoginHost &host, std::function<QList<DealerRow>()> dealers)
    : m_settings(settings)
    , m_host(host)
    , m_dealers(std::move(dealers))
{
}

bool LoginSteps::lookupDealer(const QString &typedNumber, QString *dealerLabel, QString *error)
{
    if (typedNumber.trimmed().isEmpty())
        return true;
    // Without a callback the list is empty, so every number is unknown and the settings stay
    // untouched.
    const std::optional<DealerRow> dealer = findDealer(m_dealers ? m_dealers() : QList<DealerRow>(), typedNumber);
    if (!dealer)
        return true;
    // The label is computed before the fields below are overwritten. If the stored dealer is
    // already this number, the stored NAZWA_SK is shown instead of the list's name.
    if (dealerLabel)
        *dealerLabel = m_settings.field(QStringLiteral("DEALER")) == dealer->number
                           ? m_settings.field(QStringLiteral("NAZWA_SK"))
                           : dealer->name;
    m_settings.setField(QStringLiteral("DEALER"), dealer->number);
    m_settings.setField(QStringLiteral("NAZWA_SK"), dealer->name.left(200));
    m_settings.setField(QStringLiteral("ODDZIAL"), dealer->branch);
    m_settings.setField(QStringLiteral("LIBRARY"), dealer->library);
    return m_settings.post(error);
}

std::optional<LoginSteps::Failure> LoginSteps::run(LoginEntries &entries, const DealerChoice &choice,
                                                   QString *dealerLabel)
{
    QString error;
    auto fail = [&error](const char *step) { return Failure{QString::fromLatin1(step), error}; };

    if (!entries.numberPanelVisible) {
        // The outside-list entry has no number (its index equals numbers.size()), so selecting it
        // with the panel hidden also fails step 1.
        if (entries.selectedEntry < 0 || entries.selectedEntry >= choice.numbers.size()) {
            error = QStringLiteral("Nie wybrano dealera z listy.");
            return fail("1");
        }
        entries.dealer = choice.numbers.at(entries.selectedEntry);
    }
    // An unknown typed number is not an error here: the login goes on with the number as typed.
    if (!lookupDealer(entries.dealer, dealerLabel, &error))
        return fail("2");
    // A fresh read and write of the record: the stored password is deciphered and enciphered again.
    if (!m_settings.reopen(&error))
        return fail("4");
    if (!m_settings.post(&error))
        return fail("6");
    m_settings.setField(QStringLiteral("UZ"), entries.user.toUpper());
    // Set after the reopen, which re-reads the stored password and would otherwise replace the
    // typed one.
    m_settings.setPassword(entries.password);
    // An open connection is closed first so that open() connects with the new account.
    if (m_host.isOpen())
        m_host.close();
    if (!m_host.open(entries.dealer, &error))
        return fail("11");
    // The typed user and password reach the file only after the host has accepted them.
    if (!m_settings.post(&error))
        return fail("17");
    // Reopened, the record shows the new library, user and dealer in the status bar.
    if (!m_settings.reopen(&error))
        return fail("19");
    // Runs last, after the reopen, so the library comes from the record as just re-read.
    if (!m_host.retarget(&error))
        return fail("20");
    return std::nullopt;
}

} // namespace brx
