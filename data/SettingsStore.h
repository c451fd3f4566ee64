#pragma once

#include "csvdata/CsvDataSet.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace brx {

// Typed names of the settings record's fields; reading one gives its type (text, integer, boolean).
struct SettingsTextField { const char *name; };
struct SettingsIntField { const char *name; };
struct SettingsBoolField { const char *name; };

namespace ust {
inline constexpr SettingsTextField NAZWA_SK{"NAZWA_SK"};
inline constexpr SettingsTextField NAZWA{"NAZWA"};
inline constexpr SettingsTextField MIASTO{"MIASTO"};
inline constexpr SettingsTextField KOD_POCZTOWY{"KOD_POCZTOWY"};
inline constexpr SettingsTextField ULICA{"ULICA"};
inline constexpr SettingsTextField NIP{"NIP"};
inline constexpr SettingsTextField PATH_EXP{"PATH_EXP"};
inline constexpr SettingsTextField PATH_IMP{"PATH_IMP"};
inline constexpr SettingsTextField UZ{"UZ"};
// PA (the enciphered password) has no typed name: it is written from FPassword at every post.
inline constexpr SettingsBoolField ONLINE{"ONLINE"};
inline constexpr SettingsTextField LIBRARY{"LIBRARY"};
inline constexpr SettingsTextField DNS{"DNS"};
inline constexpr SettingsIntField ODDZIAL{"ODDZIAL"};
inline constexpr SettingsTextField DEALER{"DEALER"};
inline constexpr SettingsTextField DEALERCODE{"DEALERCODE"};
inline constexpr SettingsTextField TETA_MAIL{"TETA_MAIL"};
inline constexpr SettingsTextField TETA_FOLDER_OT_50{"TETA_FOLDER_OT_50"};
inline constexpr SettingsTextField TETA_FOLDER_OT_100{"TETA_FOLDER_OT_100"};
inline constexpr SettingsTextField TETA_FOLDER_OT_N{"TETA_FOLDER_OT_N"};
inline constexpr SettingsTextField TETA_FOLDER_OR{"TETA_FOLDER_OR"};
inline constexpr SettingsTextField TETA_FOLDER_IH{"TETA_FOLDER_IH"};
inline constexpr SettingsTextField TETA_FOLDER_SP{"TETA_FOLDER_SP"};
inline constexpr SettingsTextField TETA_KLASA_MECH{"TETA_KLASA_MECH"};
inline constexpr SettingsIntField RCP_REPMONTH_DAY{"RCP_REPMONTH_DAY"};
inline constexpr SettingsTextField SOFT_MAIL_ODB{"SOFT_MAIL_ODB"};
inline constexpr SettingsTextField SOFT_MAIL_CC{"SOFT_MAIL_CC"};
} // namespace ust

// The settings record: the one record of "ReportsBRX.bin" in the program folder (the data set JvCsvUst),
// with the deciphered host password FPassword held in memory.
//
// Reading a field opens the store when it is closed. Writing is edit, set, post: setValue() starts the
// edit by itself, post() enciphers FPassword into PA and writes the file at once (through a temporary
// file, so a failed write leaves the old file). Values set and not posted are seen by the readers of this
// run only (the unattended stock job relies on that).
//
// A missing, empty or unreadable file, and a file whose lines had to be repaired, are told to the user in
// Polish through the dialog seam ("BŁĄD !") and written to the log; the store then holds a default record
// (or what could be read), which the first post writes. The password is never logged or shown.
class SettingsStore : public QObject
{
    Q_OBJECT
public:
    static const QString &FieldDefinition();
    static QString fileName(); // "ReportsBRX.bin"
    // The file in the program folder, whatever the current folder is.
    static QString filePath();

    // The cipher key is the installation's PasswordCipherKey, read when the store opens.
    explicit SettingsStore(QObject *parent = nullptr);
    // With a given key (tests, tools).
    explicit SettingsStore(const QString &cipherKey, QObject *parent = nullptr);
    ~SettingsStore() override;

    // Reads the file and sets FPassword from PA. Nothing happens when the store is open.
    void open();
    bool isOpen() const { return m_open; }
    // Drops an edit that was not posted and closes; the next read opens the file again.
    void close();

    QString value(SettingsTextField field);
    int value(SettingsIntField field);      // an empty or broken number reads 0
    bool value(SettingsBoolField field);
    // Any field by its name (letter case ignored) as text; an integer field gives its digits.
    QString text(const QString &field);
    bool isNull(const QString &field);

    void edit();
    bool isEditing() const { return m_editing; }
    void setValue(SettingsTextField field, const QString &value);
    void setValue(SettingsIntField field, int value);
    void setValue(SettingsBoolField field, bool value);
    // Any field by name; an integer field takes digits (anything else empties it). PA cannot be set.
    void setText(const QString &field, const QString &value);
    // Enciphers FPassword into PA and writes the file. False, with a Polish message in `error`, when the
    // password cannot be stored (longer than PA's 50 characters, or characters outside Windows-1250) or
    // the file cannot be written; in the first case the edit is cancelled and FPassword is again the one
    // of the last open or post, in the second the values stay in memory.
    bool post(QString *error = nullptr);
    // Returns to the values of the last open or post.
    void cancel();

    // The deciphered host password (FPassword). Set by open() from PA, by the login and the settings
    // dialog; enciphered into PA by post(). Never log or show it.
    QString FPassword() const { return m_password; }
    void setFPassword(const QString &password) { m_password = password; }

signals:
    // After every open: the main window shows LIBRARY, UZ and NAZWA_SK in its status bar.
    void opened();

private:
    void JvCsvUstBeforeOpen();
    void JvCsvUstAfterOpen();
    bool JvCsvUstBeforePost(QString *error);
    void useDefaultRecord(const QString &reason);
    QByteArray cipherKey() const;

    std::optional<QString> m_givenKey;
    QString m_path;
    csv::CsvDataSet m_data;
    std::unique_ptr<csv::CsvDataSet> m_beforeEdit;
    QString m_password;
    QString m_storedPassword; // FPassword as of the last open or post
    bool m_open = false;
    bool m_editing = false;
};

} // namespace brx
