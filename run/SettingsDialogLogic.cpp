/*
 * Holds the settings dialog's logic that needs no widgets: the fixed dealer list, the entry a
 * stored library opens on, the dealer choice and fields stored on OK, the RCP page state, and the
 * two host-to-local table copies. The dialog gets initialDealerPosition when it opens and passes
 * it back, with the chosen position, to chooseDealer on OK. That result, inside
 * SettingsDialogValues, goes to storeSettings. SettingsCopies reaches the tables only through its
 * Hooks and tells the user everything through DialogSeam.
 */
#include "run/SettingsDialogLogic.h"

#include "core/DialogSeam.h"
#include "core/Log.h"
#include "core/ProgramFolder.h"
#include "core/Windows1250.h"
#include "data/HostConnection.h"
#include "data/LocalDbError.h"
#include "data/SettingsStore.h"
#include "data/fTools.h"
#include "dataset/DataError.h"

#include <QFile>

#include <exception>

namespace brx {

// ---- Dealer list ---------------------------------------------------------------------------------------

const QList<SettingsDealerEntry> &settingsDealerEntries()
{
    // Built on the first call and kept as a function-local static; every caller then shares the
    // same const list.
    static const QList<SettingsDealerEntry> entries = [] {
        // Firm names by dealer number; 0 and 6 have no dealer.
        const char *const texts[] = {"{brak}", "RKN", "Kastrel", "Tevo", "Dolmann", "Murel", "{brak}", "Morvenda",
                                     "Belmorina", "Sivra Telmno", "Pardovan", "Brakel", "Sarnovilske", "Wernox",
                                     "Kilma", "Tervin", "Ganto", "Tarvi Kol", "Nel-Korda", "Kesta Estonia",
                                     "Kesta Latvia", "Kesta Lithuania"};
        QList<SettingsDealerEntry> list;
        // The array index is the position, so dealer number n is entry n; for example, position 5
        // gets "PLQK0PD05", because arg() pads it to two digits with '0'.
        for (int i = 0; i < int(std::size(texts)); ++i) {
            SettingsDealerEntry e;
            e.position = i;
            e.text = QString::fromUtf8(texts[i]);
            // Positions 19 to 21 take a library of their own instead of the numbered pattern; the
            // two "{brak}" entries (0 and 6) keep an empty library.
            if (i == 19)
                e.library = QStringLiteral("EEQK0PD01");
            else if (i == 20)
                e.library = QStringLiteral("LVQK0PD01");
            else if (i == 21)
                e.library = QStringLiteral("LTQK0PD01");
            else if (e.text != QLatin1String("{brak}"))
                e.library = QStringLiteral("PLQK0PD%1").arg(i, 2, 10, QLatin1Char('0'));
            list << e;
        }
        return list;
    }();
    return entries;
}

std::optional<SettingsDealerEntry> settingsDealerEntry(int position)
{
    const auto &entries = settingsDealerEntries();
    // at() needs a valid index, so out-of-range positions, -1 among them, return nothing first.
    if (position < 0 || position >= entries.size())
        return std::nullopt;
    return entries.at(position);
}

int initialDealerPosition(const QString &library)
{
    const QString lib = library.trimmed();
    // This pass matches only entries whose library is not of the PL pattern, ignoring letter case:
    // "lvqk0pd01" opens on position 20. PL libraries are found by their number below, whatever
    // their country prefix.
    for (const SettingsDealerEntry &e : settingsDealerEntries()) {
        if (!e.library.isEmpty() && !e.library.startsWith(QLatin1String("PL"))
            && e.library.compare(lib, Qt::CaseInsensitive) == 0)
            return e.position;
    }
    const QString number = dealerNumberOf(lib);
    bool ok = false;
    const int n = number.toInt(&ok);
    // Only digits count as a number: "+4" or " 4" open on "{brak}" like any other text.
    if (!ok || number.size() != 2 || !number.at(0).isDigit() || !number.at(1).isDigit())
        return 0;
    // "00" to "21" open on their own position, {brak} ones included; a two-digit number past the
    // list, such as "35", gives -1, so no entry is selected.
    return settingsDealerEntry(n) ? n : -1;
}

std::optional<DealerChoiceResult> chooseDealer(const QString &storedLibrary, int initialPosition,
                                               int chosenPosition, const QString &branchText,
                                               const QList<Dealer> &dealers, QString *error)
{
    // Nothing selected (-1) or any position past 21 fails here.
    const std::optional<SettingsDealerEntry> entry = settingsDealerEntry(chosenPosition);
    if (!entry) {
        if (error)
            *error = QStringLiteral("Wybierz dealera z listy „Libraty/Dealer:”.");
        return std::nullopt;
    }
    DealerChoiceResult result;
    result.nazwaSk = entry->text;
    result.library = entry->library;
    // The entry the dialog opened on stands for the stored library itself, which may be of another country
    // than the entry's own ("CZQK0PD05" opens on position 5): keeping the entry keeps that library.
    const QString stored = storedLibrary.trimmed();
    // Position 0 is excluded, so keeping "{brak}" stores its empty library. The stored text is
    // kept only when isValidLibraryName accepts it.
    if (chosenPosition == initialPosition && chosenPosition > 0 && isValidLibraryName(stored))
        result.library = stored;

    const QString branch = branchText.trimmed();
    bool branchOk = false;
    // A numeric branch is compared as a number, so "007" matches ODDZIAL 7; otherwise the text is
    // compared with ODDZIAL's decimal form.
    const int branchNumber = branch.toInt(&branchOk);
    for (const Dealer &d : dealers) {
        // The match uses result.library after the override above, so a kept library of another
        // country looks up its own dealer rows.
        if (d.LIBRARY.trimmed().compare(result.library, Qt::CaseInsensitive) != 0)
            continue;
        const bool sameBranch = branchOk ? d.ODDZIAL == branchNumber
                                         : QString::number(d.ODDZIAL).compare(branch, Qt::CaseInsensitive) == 0;
        // The first matching row wins; with no match, dealer stays empty and storeSettings leaves
        // DEALER as it was.
        if (sameBranch) {
            result.dealer = d.NUMERDEALERA;
            break;
        }
    }
    return result;
}

// ---- RCP page ------------------------------------------------------------------------------------------

RcpPageState rcpPageState(const QString &dealerNumber)
{
    RcpPageState s;
    // The comparison is exact: "1" or " 01" give a hidden page with both groups disabled.
    if (dealerNumber == QLatin1String("01")) {
        s.visible = true;
        s.rknEnabled = true;
    } else if (dealerNumber == QLatin1String("11")) {
        s.visible = true;
        s.sormaEnabled = true;
    }
    return s;
}

// ---- Settings fields -----------------------------------------------------------------------------------

const QList<SettingsEditField> &settingsEditFields()
{
    // The order is the order of the dialog's pages. A "\n" splits a caption over two lines, and
    // fieldCaption joins them again with a space.
    static const QList<SettingsEditField> fields = {
        {"NAZWA_SK", "Nazwa skrócona", 200, SettingsEditField::General},
        {"NAZWA", "Nazwa pełna", 300, SettingsEditField::General},
        {"ULICA", "Ulica", 100, SettingsEditField::General},
        {"MIASTO", "Miasto", 100, SettingsEditField::General},
        {"KOD_POCZTOWY", "Kod pocztowy", 6, SettingsEditField::General},
        {"NIP", "NIP", 20, SettingsEditField::General},
        {"PATH_IMP", "Ścieżka do importu", 200, SettingsEditField::General},
        {"PATH_EXP", "Ścieżka do eksportu", 200, SettingsEditField::General},
        {"UZ", "Użytkownik", 50, SettingsEditField::General},
        {"DNS", "DSN", 20, SettingsEditField::General},
        {"ODDZIAL", "Oddział", 9, SettingsEditField::General},
        {"TETA_MAIL", "Adres e-mail odbiorcy", 200, SettingsEditField::Teta},
        {"TETA_FOLDER_OT_50", "Folder docelowy - nadgodziny 50", 200, SettingsEditField::Teta},
        {"TETA_FOLDER_OR", "Folder docelowy - odbiór nadgodzin", 200, SettingsEditField::Teta},
        {"TETA_FOLDER_IH", "Folder docelowy - godziny zafakturowane", 200, SettingsEditField::Teta},
        {"TETA_FOLDER_SP", "Folder docelowy - harmonogramy", 200, SettingsEditField::Teta},
        {"TETA_FOLDER_OT_100", "Folder docelowy - nadgodziny 100", 200, SettingsEditField::Teta},
        {"TETA_FOLDER_OT_N", "Folder docelowy - nadgodziny nocne", 200, SettingsEditField::Teta},
        {"TETA_KLASA_MECH", "Klasa mechanika dla\nwykluczenia z godz. zafakturowanych", 2, SettingsEditField::Teta},
        {"SOFT_MAIL_ODB", "Adres e-mail odbiorcy", 500, SettingsEditField::Software},
        {"SOFT_MAIL_CC", "Adres e-mail CC", 500, SettingsEditField::Software},
    };
    return fields;
}

namespace {

// The characters of `text` that the settings file's code page has no byte for, each once: "ų" of "Savanorių".
QString unstorableCharacters(const QString &text)
{
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so a character outside the basic plane is
        // tested and reported whole; a lone high surrogate at the end is taken alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // Each unstorable character is kept once: "ųxų" reports "ų".
        if (!cp1250::canEncode(character) && !found.contains(character))
            found += character;
        // This skips the low surrogate just taken; the loop's ++i then moves past the pair.
        i += length - 1;
    }
    return found;
}

QString fieldCaption(const QString &field)
{
    for (const SettingsEditField &f : settingsEditFields())
        if (field == QLatin1String(f.field))
            return QString::fromUtf8(f.caption).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A name with no caption in the list is shown as the name itself.
    return field;
}

} // namespace

bool storeSettings(SettingsStore &store, const SettingsDialogValues &values, QString *error, QString *refusedField)
{
    // The file would hold "?" for such a letter: refused as the password is, before anything changes.
    for (const auto &f : values.fields) {
        // Every field is checked before store.edit(), so a refusal leaves the record untouched;
        // only the first field that fails is reported.
        const QString unstorable = unstorableCharacters(f.second);
        if (unstorable.isEmpty())
            continue;
        if (error)
            *error = QStringLiteral("Nie zapisano ustawień. Pole „%1” zawiera znaki, których nie można zapisać w pliku "
                                    "ustawień (%2). Użyj liter, cyfr i znaków z polskiej klawiatury.")
                         .arg(fieldCaption(f.first), unstorable);
        if (refusedField)
            *refusedField = f.first;
        return false;
    }
    // Kept so that FPassword can be put back by hand after a failed post, together with cancel()
    // of the record.
    const QString previousPassword = store.FPassword();
    store.edit();
    for (const auto &f : values.fields)
        store.setText(f.first, f.second);
    // LIBRARY and NAZWA_SK are written after the edited fields, so the dealer choice overrides a
    // field of the same name in values.fields, such as NAZWA_SK.
    store.setValue(ust::LIBRARY, values.dealer.library);
    // An empty optional keeps the stored DEALER.
    if (values.dealer.dealer)
        store.setValue(ust::DEALER, *values.dealer.dealer);
    store.setFPassword(values.password);
    store.setValue(ust::NAZWA_SK, values.dealer.nazwaSk);
    QString why;
    if (!store.post(&why)) {
        store.cancel();
        store.setFPassword(previousPassword);
        if (error)
            *error = QStringLiteral("Nie zapisano ustawień. ") + why;
        return false;
    }
    // The record is closed and reopened only after a post that succeeded.
    store.close();
    store.open();
    return true;
}

// ---- Copies --------------------------------------------------------------------------------------------

QString rightsCopySelect(const QString &library)
{
    const QString queryLibrary = libraryForSql(QStringLiteral("plqk0pq") + dealerNumberOf(library.trimmed()));
    return QStringLiteral("select BALDOID, IMIE, NAZWISKO, LIB, BRANCH, NAZWARAPORTU, WERSJA from ") + queryLibrary
           + QStringLiteral(".brxreports ");
}

QString bonusCopySelect()
{
    // The bonus rates always come from the same fixed library, whatever the dealer.
    return QStringLiteral("select GRADE, GRADE_DESC, BONUS from plqk0pq01.PIP_BONUS ");
}

QString developerMarkerPath()
{
    return programPath(QStringLiteral("ReportsBRX.dpr"));
}

bool developerQuestionsOn()
{
    // The file's existence is checked again at every call, so creating or deleting it takes effect
    // at the next copy.
    return QFile::exists(developerMarkerPath());
}

namespace {

// The user's text and the log's text of a failed copy.
// `tableNamed` tells whether the message already says that the local table stayed unchanged: the local
// database's failures of a copy do (data/CopyTable.h), a failure of the host does not.
void describe(const std::exception_ptr &failure, QString *user, QString *log, bool *tableNamed)
{
    *tableNamed = false;
    try {
        // Rethrowing lets the catch clauses sort the failure by type; LocalDbError is tried first,
        // so its fullText and tableNamed apply even though a later clause could also match.
        std::rethrow_exception(failure);
    } catch (const LocalDbError &e) {
        *user = e.userMessage();
        *log = e.fullText();
        *tableNamed = true;
    } catch (const DataError &e) {
        *user = e.userMessage();
        *log = e.logText();
    } catch (const std::exception &e) {
        *user = QString::fromUtf8(e.what());
        *log = *user;
    }
}

} // namespace

void SettingsCopies::tell(const QString &text)
{
    DialogSeam::Message m;
    m.title = m_hooks.caption;
    m.text = text;
    m.icon = DialogSeam::Icon::None;
    m.buttons = DialogSeam::Buttons::Ok;
    // With OK as the only button, Ok is the only possible answer.
    m.safeAnswer = DialogSeam::Answer::Ok;
    DialogSeam::current().ask(m);
}

bool SettingsCopies::confirmCopy()
{
    // Without the developerQuestions hook, or when it returns false, the copy goes ahead without
    // asking; otherwise the user's answer decides.
    return !(m_hooks.developerQuestions && m_hooks.developerQuestions())
           || AskQuestion(QStringLiteral("Czy kopiowac dane z AS400"));
}

bool SettingsCopies::copyRights()
{
    // Read through the hook at the click, so the copy uses LIBRARY as it is at that moment.
    const QString library = m_hooks.library ? m_hooks.library().trimmed() : QString();
    QString select;
    try {
        // Inside the try so that a throw here is reported like a failed copy; select then stays
        // empty, and the message leaves it out.
        select = rightsCopySelect(library);
        // Declining the question returns false and shows no message.
        if (!confirmCopy())
            return false;
        m_hooks.copyTable(select, QStringLiteral("PIP_AUTH"));
    } catch (...) {
        QString user, log;
        bool tableNamed = false;
        describe(std::current_exception(), &user, &log, &tableNamed);
        // Every failure, whether in building the select or in the copy, ends here: first logged
        // with its details, then told to the user once.
        writeLog(QStringLiteral("Kopia uprawnień (PIP_AUTH) nieudana: ") + log + QLatin1Char(' ') + select);
        QString text = QStringLiteral("Funkcja niedostępna dla: ") + library + QLatin1Char(' ') + user;
        if (!select.isEmpty())
            text += QLatin1Char(' ') + select;
        // Added only when the failure's own message does not already say that the local table is
        // unchanged.
        if (!tableNamed)
            text += QStringLiteral("\nLokalna tabela uprawnień pozostała bez zmian.");
        tell(text);
        return false;
    }
    tell(QStringLiteral("Wczytano aktualne uprawnienia użytkowników programu"));
    return true;
}

bool SettingsCopies::copyBonus()
{
    // Built outside the try because it is a fixed text.
    const QString select = bonusCopySelect();
    try {
        if (!confirmCopy())
            return false;
        m_hooks.copyTable(select, QStringLiteral("PIP_BONUS"));
    } catch (...) {
        QString user, log;
        bool tableNamed = false;
        describe(std::current_exception(), &user, &log, &tableNamed);
        writeLog(QStringLiteral("Kopia stawek bonusów (PIP_BONUS) nieudana: ") + log + QLatin1Char(' ') + select);
        tell(QStringLiteral("Nie udało się wczytać tabeli premiowej mechaników: ") + user
             + (tableNamed ? QString() : QStringLiteral("\nLokalna tabela premiowa pozostała bez zmian.")));
        return false;
    }
    tell(QStringLiteral("Wczytano aktualną tabelę premiową mechaników"));
    return true;
}

} // namespace brx
