/*
 * Keeps the program's single settings record from the settings file in a CSV data set and fills in
 * a default record when the file cannot be used. It also deciphers the stored password on open and
 * enciphers it on post. Reads call open(), which loads the file once, reports problems and
 * deciphers PA into the in-memory password. Writes call edit(), which takes a snapshot of the data
 * set so cancel() can restore it. post() enciphers the password into PA, checks that it fits and
 * saves the file readable by its owner only; a refused password cancels the edit and restores the
 * password of the last open or post.
 */
#include "data/SettingsStore.h"

#include "core/InstallSettings.h"
#include "core/ProgramFolder.h"
#include "core/Windows1250.h"
#include "data/VigenereCipher.h"
#include "data/fTools.h"

#include <QDir>

namespace brx {

namespace {

// The field that holds the enciphered password; setText refuses it, and only the post hook writes
// it.
const QString PasswordField = QStringLiteral("PA");
// Every read and write uses record 0, the only record of the file.
constexpr int Row = 0;

QString name(const char *field) { return QString::fromLatin1(field); }

} // namespace

const QString &SettingsStore::FieldDefinition()
{
    // Each entry is NAME:type. The marks match the typed names in ust: ONLINE ('!') is read as a
    // boolean, ODDZIAL and RCP_REPMONTH_DAY ('%') as integers, and PA's width of 50 is the limit
    // post() checks.
    static const QString definition = QStringLiteral(
        "NAZWA_SK:$200,NAZWA:$300,MIASTO:$100,KOD_POCZTOWY:$6,ULICA:$100,NIP:$20,PATH_EXP:$200,PATH_IMP:$200,"
        "UZ:$50,PA:$50,ONLINE:!,LIBRARY:$20,DNS:$20,ODDZIAL:%,DEALER:$8,DEALERCODE:$3,TETA_MAIL:$200,"
        "TETA_FOLDER_OT_50:$200,TETA_FOLDER_OT_100:$200,TETA_FOLDER_OT_N:$200,TETA_FOLDER_OR:$200,"
        "TETA_FOLDER_IH:$200,TETA_FOLDER_SP:$200,TETA_KLASA_MECH:$2,RCP_REPMONTH_DAY:%,SOFT_MAIL_ODB:$500,"
        "SOFT_MAIL_CC:$500");
    return definition;
}

QString SettingsStore::fileName()
{
    return QStringLiteral("ReportsBRX.bin");
}

QString SettingsStore::filePath()
{
    return programPath(fileName());
}

SettingsStore::SettingsStore(QObject *parent)
    : QObject(parent), m_data(FieldDefinition())
{
}

SettingsStore::SettingsStore(const QString &cipherKey, QObject *parent)
    : QObject(parent), m_givenKey(cipherKey), m_data(FieldDefinition())
{
}

SettingsStore::~SettingsStore() = default;

QByteArray SettingsStore::cipherKey() const
{
    // Without a given key, the installation settings are loaded on each call; either key is
    // encoded as Windows-1250 bytes for the cipher.
    return cp1250::encode(m_givenKey ? *m_givenKey : InstallSettings::load().passwordCipherKey());
}

void SettingsStore::JvCsvUstBeforeOpen()
{
    // Always the file of the program folder, whatever the current folder.
    m_path = filePath();
}

void SettingsStore::useDefaultRecord(const QString &reason)
{
    // Parsing no bytes leaves the data set without records, so the appended default record is the
    // only one.
    m_data.parse(QByteArray());
    m_data.appendRecord();
    // Only DNS and RCP_REPMONTH_DAY get default values; every other field stays empty until it is
    // set.
    m_data.setText(Row, name(ust::DNS.name), QStringLiteral("KW19"));
    m_data.setInteger(Row, name(ust::RCP_REPMONTH_DAY.name), 1);
    const QString message = reason + QStringLiteral(" Program użyje ustawień domyślnych; zostaną one zapisane"
                                                    " przy pierwszej zmianie ustawień (np. po zalogowaniu).");
    WriteLog(message);
    ShowError(message);
}

void SettingsStore::open()
{
    if (m_open)
        return;
    JvCsvUstBeforeOpen();
    QString error;
    // The file is read from the program-folder path set just above, not from the current folder.
    const auto result = m_data.load(m_path, &error);
    const QString where = QDir::toNativeSeparators(m_path);
    switch (result) {
    case csv::CsvDataSet::LoadResult::Missing:
        useDefaultRecord(QStringLiteral("Brak pliku ustawień %1.").arg(where));
        break;
    case csv::CsvDataSet::LoadResult::Empty:
        useDefaultRecord(QStringLiteral("Plik ustawień %1 jest pusty.").arg(where));
        break;
    case csv::CsvDataSet::LoadResult::Failed:
        useDefaultRecord(QStringLiteral("Nie można odczytać pliku ustawień %1 (%2).").arg(where, error));
        break;
    case csv::CsvDataSet::LoadResult::Read:
        // A readable file with no record is treated like a missing one.
        if (m_data.recordCount() == 0) {
            useDefaultRecord(QStringLiteral("Plik ustawień %1 nie zawiera ustawień.").arg(where));
        } else if (!m_data.problems().isEmpty()) {
            const QString message = QStringLiteral("Plik ustawień %1 był częściowo uszkodzony (%2). Pozostałe "
                                                   "ustawienia odczytano; sprawdź je w oknie ustawień.")
                                        .arg(where, m_data.problems().join(QStringLiteral("; ")));
            WriteLog(message);
            ShowError(message);
        }
        break;
    }
    // A fresh open drops any snapshot, so a later cancel cannot bring back values from before it.
    m_beforeEdit.reset();
    m_editing = false;
    m_open = true;
    JvCsvUstAfterOpen();
}

void SettingsStore::JvCsvUstAfterOpen()
{
    // The enciphered bytes exactly as stored: blanks or control bytes at its ends are part of it.
    m_password = cp1250::decode(VigenereDecipher(m_data.exactBytes(Row, PasswordField), cipherKey()));
    // The deciphered password is also kept as the stored one, which post() restores after a
    // refused password.
    m_storedPassword = m_password;
    emit opened();
}

void SettingsStore::close()
{
    // Cancelling first drops unposted values before the store is marked closed; the next read
    // opens and reads the file again.
    cancel();
    m_open = false;
}

QString SettingsStore::text(const QString &field)
{
    open();
    return m_data.text(Row, field);
}

bool SettingsStore::isNull(const QString &field)
{
    open();
    return m_data.isNull(Row, field);
}

QString SettingsStore::value(SettingsTextField field)
{
    return text(name(field.name));
}

int SettingsStore::value(SettingsIntField field)
{
    open();
    // A NULL or unreadable integer reads as 0.
    return m_data.integer(Row, name(field.name)).value_or(0);
}

bool SettingsStore::value(SettingsBoolField field)
{
    open();
    return m_data.boolean(Row, name(field.name));
}

void SettingsStore::edit()
{
    open();
    if (m_editing)
        return;
    // The snapshot is taken before a record is appended, so cancel() also removes a record that
    // only this edit added.
    m_beforeEdit = std::make_unique<csv::CsvDataSet>(m_data);
    if (m_data.recordCount() == 0)
        m_data.appendRecord();
    m_editing = true;
}

void SettingsStore::setText(const QString &field, const QString &value)
{
    // Compared by field index, so PA in any letter case is ignored silently.
    if (m_data.fieldIndex(field) == m_data.fieldIndex(PasswordField))
        return;
    edit();
    m_data.setText(Row, field, value);
}

void SettingsStore::setValue(SettingsTextField field, const QString &value)
{
    setText(name(field.name), value);
}

void SettingsStore::setValue(SettingsIntField field, int value)
{
    edit();
    m_data.setInteger(Row, name(field.name), value);
}

void SettingsStore::setValue(SettingsBoolField field, bool value)
{
    edit();
    m_data.setBoolean(Row, name(field.name), value);
}

bool SettingsStore::JvCsvUstBeforePost(QString *error)
{
    // The password goes in as it is: trimming it, or dropping bytes of its enciphered form, would change
    // it after a restart.
    qsizetype unmappable = 0;
    // Characters without a Windows-1250 byte are counted; any such character refuses the password
    // rather than storing a changed one.
    const QByteArray plain = cp1250::encode(m_password, &unmappable);
    const int width = m_data.fields().at(m_data.fieldIndex(PasswordField)).width;
    if (unmappable > 0) {
        if (error)
            *error = QStringLiteral("Hasło zawiera znaki, których nie można zapisać w pliku ustawień. "
                                    "Użyj liter, cyfr i znaków z polskiej klawiatury.");
        return false;
    }
    // The limit applies to the plain bytes, one per character: with PA's width of 50, a
    // 51-character password is refused.
    if (plain.size() > width) {
        if (error)
            *error = QStringLiteral("Hasło może mieć najwyżej %1 znaków.").arg(width);
        return false;
    }
    // The enciphered bytes are set as raw bytes, so nothing trims them.
    m_data.setBytes(Row, PasswordField, VigenereEncipher(plain, cipherKey()));
    return true;
}

bool SettingsStore::post(QString *error)
{
    // With no edit under way, nothing is written and the result is true, even when FPassword has
    // changed.
    if (!m_editing)
        return true;
    if (!JvCsvUstBeforePost(error)) {
        // Nothing of a refused post stays behind: kept, the refused password would fail every later post
        // (the login's next attempt among them) until the program ends.
        cancel();
        // cancel() restores the data set only; the password is reset here.
        m_password = m_storedPassword;
        return false;
    }
    // The edit ends before the file is written, so after a failed write the new values stay in
    // memory and a later cancel() keeps them.
    m_editing = false;
    m_beforeEdit.reset();
    QString reason;
    // The file holds the enciphered host password (and the cipher's key is no secret): owner only.
    if (!m_data.save(m_path, &reason, csv::CsvDataSet::Readers::OwnerOnly)) {
        // The message names the file with native separators and gives the save's reason; it is
        // logged and returned, not shown.
        const QString message = QStringLiteral("Nie można zapisać pliku ustawień %1 (%2).")
                                    .arg(QDir::toNativeSeparators(m_path), reason);
        WriteLog(message);
        if (error)
            *error = message;
        return false;
    }
    // Only a written file updates the stored password that a refused post falls back to.
    m_storedPassword = m_password;
    return true;
}

void SettingsStore::cancel()
{
    // The snapshot is restored only during an edit; the password is left as it is.
    if (m_editing && m_beforeEdit)
        m_data = *m_beforeEdit;
    m_beforeEdit.reset();
    m_editing = false;
}

} // namespace brx
