#pragma once

#include "data/DealerList.h"
#include "run/MenuRules.h" // dealerNumberOf

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brx {

class SettingsStore;

// ---- The dealer list of the settings dialog -------------------------------------------------------------

// One entry of the settings dialog's dealer list. The position in the list is the dealer number.
struct SettingsDealerEntry
{
    int position = 0;
    QString text;
    // The library of the entry: "PLQK0PD" + the position as two digits, or the entry's own library (the Baltic
    // dealers), or empty for "{brak}".
    QString library;
};

// The 22 entries, positions 0 to 21.
const QList<SettingsDealerEntry> &settingsDealerEntries();
// The entry at `position`, or nothing outside 0 to 21.
std::optional<SettingsDealerEntry> settingsDealerEntry(int position);

// The entry the dialog opens on for a stored library: the entry whose own library it is (LVQK0PD01 ->
// "Kesta Latvia"), else the position given by its dealer number, 0 ("{brak}") when that is no number, and
// -1 (no entry chosen) for a number outside the list.
int initialDealerPosition(const QString &library);

// What OK stores for the dealer choice.
struct DealerChoiceResult
{
    QString library;  // new LIBRARY
    QString nazwaSk;  // new NAZWA_SK: the text of the chosen entry
    std::optional<QString> dealer; // new DEALER, when the dealer list knows (LIBRARY, branch)
};

// The dealer choice of OK: the library of the chosen entry; when the user kept the entry the dialog opened
// on, the stored library stays as it was (a dealer of another country keeps its own library). DEALER
// becomes the NUMERDEALERA of the first dealer-list row whose LIBRARY and ODDZIAL equal the new library and
// the typed branch (letter case ignored); no such row leaves DEALER as it was. Nothing for a position
// outside the list, with a Polish message in `error`.
std::optional<DealerChoiceResult> chooseDealer(const QString &storedLibrary, int initialPosition,
                                               int chosenPosition, const QString &branchText,
                                               const QList<Dealer> &dealers, QString *error = nullptr);

// ---- RCP page --------------------------------------------------------------------------------------------

// The RCP page for a dealer number: shown for 01 and 11; for 01 the RKN group (bonus rates) is usable and
// the SORMA group (workshop hours grid) read-only, for 11 the reverse.
struct RcpPageState
{
    bool visible = false;
    bool rknEnabled = false;
    bool sormaEnabled = false;
};
RcpPageState rcpPageState(const QString &dealerNumber);

// ---- Settings fields of the dialog -----------------------------------------------------------------------

// The settings fields that the dialog's edits show and store, with their captions and widths, in the order of
// their pages. RCP_REPMONTH_DAY and ONLINE are shown only (never written by the dialog); LIBRARY, NAZWA_SK
// and DEALER follow the dealer choice.
struct SettingsEditField
{
    const char *field;
    const char *caption;  // UTF-8
    int maxLength;
    enum Page { General, Teta, Software } page;
};
const QList<SettingsEditField> &settingsEditFields();

// What the user confirmed: the edited fields by name, the password and the dealer choice.
struct SettingsDialogValues
{
    QList<QPair<QString, QString>> fields;
    QString password;
    DealerChoiceResult dealer;
};

// Stores the confirmed values: every edited field, LIBRARY, NAZWA_SK, DEALER (when found) and FPassword, then
// posts (enciphering the password) and reopens the record. False with a Polish message when the record
// cannot be stored; the record and FPassword are then as they were before. A field holding a character the
// settings file cannot hold (Windows-1250: "ų" of "Savanorių") is refused as such a password is, naming the
// field by its caption; `refusedField` then receives its name.
bool storeSettings(SettingsStore &store, const SettingsDialogValues &values, QString *error,
                   QString *refusedField = nullptr);

// ---- Copies of report rights and bonus rates -------------------------------------------------------------

// The select of the report rights of a dealer: its query library "plqk0pq" + dealer number, table
// brxreports. Throws DataError when the dealer number would put anything but letters and digits into SQL.
QString rightsCopySelect(const QString &library);
QString bonusCopySelect();

// The marker file that switches on the developer questions: "ReportsBRX.dpr" beside the program.
QString developerMarkerPath();
bool developerQuestionsOn();

// The two host-to-local refreshes of the settings dialog: report rights into PIP_AUTH and bonus rates into
// PIP_BONUS. Each copy is all or nothing: a failure leaves the local table as it was. Everything is told to the
// user through the dialog seam, under the main window's caption; the details of a failure go to the log.
class SettingsCopies
{
public:
    struct Hooks
    {
        // The settings' LIBRARY at the time of the copy.
        std::function<QString()> library;
        // Copies the rows of a host select into the same-named local table; returns the rows copied and throws
        // (DataError, LocalDbError, std::exception) on failure.
        std::function<int(const QString &select, const QString &table)> copyTable;
        // True when the developer questions are on (asks "Czy kopiowac dane z AS400" first).
        std::function<bool()> developerQuestions = developerQuestionsOn;
        // The main window's caption, the title of the messages.
        QString caption;
    };

    explicit SettingsCopies(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // btnAuthClick. True when the rights were copied.
    bool copyRights();
    // btnBonusClick. True when the rates were copied.
    bool copyBonus();

private:
    bool confirmCopy();
    void tell(const QString &text);

    Hooks m_hooks;
};

} // namespace brx
