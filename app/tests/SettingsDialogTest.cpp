// The settings dialog on its real settings file, dealer list and local database, with a stand-in host for the
// copies of report rights and bonus rates. Set BRX_SCREENSHOT_DIR to keep a picture of every page.
#include "app/fUstawienia.h"
#include "core/ProgramFolder.h"
#include "data/CopyTable.h"
#include "data/HostConnection.h"
#include "data/RcpControl.h"
#include "data/SettingsStore.h"
#include "data/fDM.h"
#include "dataset/Query.h"
#include "run/SettingsDialogLogic.h"
#include "testing/ScriptedDialogs.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

using namespace brx;
using brx::testing::ScriptedDialogs;
using brx::testing::StandinHost;
using Answer = DialogSeam::Answer;

// Declared in Qt's namespace so googletest's argument-dependent lookup finds it when a QString
// comparison fails, printing the text in quotes instead of the object's bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString Key = QStringLiteral("BRXKLUC"); // the demo installation's key
const QString Caption = QStringLiteral("BRXRaporty - test");
// storeLibrary writes this password into every settings file a test starts from. The load, mask
// and Cancel checks compare against it.
const QString Password = QStringLiteral("Tajne!haslo1");

// Returns an empty array when the file cannot be opened. The tests compare the file's bytes before
// and after a dialog, so any write at all shows up.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fromUtf8(const char *s)
{
    return QString::fromUtf8(s);
}

// One stand-in host for the whole suite: rights of dealers 04 and 01, bonus rates; dealer 11 has no query
// library. The rows "ZLY" and "ZZ" are refused by constraints that single tests put on their local tables.
class SettingsDialogTest : public ::testing::Test
{
protected:
    // Built once for the whole suite. A build failure does not stop the suite: its result and text
    // are kept in s_built and s_error, and only the tests that copy from the host assert on them.
    static void SetUpTestSuite()
    {
        s_host = new StandinHost;
        // Every rights row gets the same IMIE and WERSJA, so only the columns the tests read back
        // differ between rows.
        auto right = [](const char *user, const char *name, const char *lib, int branch, const char *report) {
            return QVariantMap{{QStringLiteral("BALDOID"), QString::fromLatin1(user)},
                               {QStringLiteral("IMIE"), QStringLiteral("Jan")},
                               {QStringLiteral("NAZWISKO"), QString::fromUtf8(name)},
                               {QStringLiteral("LIB"), QString::fromLatin1(lib)},
                               {QStringLiteral("BRANCH"), branch},
                               {QStringLiteral("NAZWARAPORTU"), QString::fromLatin1(report)},
                               {QStringLiteral("WERSJA"), QStringLiteral("1.0")}};
        };
        // The second name holds an apostrophe and a Polish letter.
        // RightsAndBonusRatesAreCopiedFromTheHost expects both copied unchanged into PIP_AUTH.
        s_host->addRows(QStringLiteral("PLQK0PQ04"), QStringLiteral("BRXREPORTS"),
                        {right("JKOWAL", "Kowalski", "PL04", 1, "PIP"), right("ANOWAK", "O'Brien-Żak", "PL04", 2, "TETA")});
        s_host->addRows(QStringLiteral("PLQK0PQ01"), QStringLiteral("BRXREPORTS"),
                        {right("AAA", "Pierwszy", "PL01", 1, "PIP"), right("ZLY", "Odrzucony", "PL01", 1, "PIP")});
        auto bonus = [](const char *grade, const char *desc, const char *rate) {
            return QVariantMap{{QStringLiteral("GRADE"), QString::fromLatin1(grade)},
                               {QStringLiteral("GRADE_DESC"), QString::fromUtf8(desc)},
                               {QStringLiteral("BONUS"), QString::fromLatin1(rate)}};
        };
        s_host->addRows(QStringLiteral("PLQK0PQ01"), QStringLiteral("PIP_BONUS"),
                        {bonus("A1", "Mechanik mistrz", "12.50"), bonus("B2", "Mechanik", "7.05"),
                         bonus("ZZ", "Uczeń", "0.10")});
        // The library is added with no rows of its own.
        s_host->addLibrary(QStringLiteral("PLQK0PD04"));
        s_built = s_host->build();
        s_error = s_host->errorText();
    }
    static void TearDownTestSuite()
    {
        // Drops the host connection by the name context() gives each fixture's HostConnection. By
        // now every test's HostConnection has been destroyed.
        QSqlDatabase::removeDatabase(QStringLiteral("settingsdlg-host"));
        delete s_host;
        s_host = nullptr;
    }

    // Runs before each test. It requires a valid temporary program folder, connects the data
    // module and puts one known row into PIP_AUTH and PIP_BONUS and two into PIP_CONTROL_PARAM, so
    // every test starts from the same committed state.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        dm.connect();
        // Known rows of the local tables; they must survive a failed copy.
        exec(QStringLiteral("delete from PIP_AUTH"));
        exec(QStringLiteral("insert into PIP_AUTH (BALDOID, LIB, BRANCH, NAZWARAPORTU) values ('STARY', 'PL04', 1, 'PIP')"));
        exec(QStringLiteral("delete from PIP_BONUS"));
        exec(QStringLiteral("insert into PIP_BONUS (GRADE, GRADE_DESC, BONUS) values ('S1', 'Stara stawka', 1.5)"));
        exec(QStringLiteral("delete from PIP_CONTROL_PARAM"));
        // gen_id raises the generator on every insert, so IDs are not the same from run to run.
        // Tests therefore read the current value through controlIds rather than assuming a number.
        // Branch 1 has an end date; branch 2's FDATE is null.
        exec(QStringLiteral("insert into PIP_CONTROL_PARAM (ID, BRANCH, SDATE, FDATE, STIME, FTIME) values "
                            "(gen_id(GEN_PIP_CONTROL_PARAM_ID, 1), 1, '2025-01-01', '2025-12-31', 7.00, 15.00)"));
        exec(QStringLiteral("insert into PIP_CONTROL_PARAM (ID, BRANCH, SDATE, FDATE, STIME, FTIME) values "
                            "(gen_id(GEN_PIP_CONTROL_PARAM_ID, 1), 2, '2025-01-01', null, 8.00, 16.50)"));
        // Committed so that committedRows, which rolls back first, still sees these rows.
        dm.commitAndRestart();
    }

    void exec(const QString &sql)
    {
        // Runs on the data module's own connection, inside its open transaction, so the statement
        // is not visible to committedRows until the data module commits.
        QSqlQuery q(dm.IBDBReports());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The rows of a local table as committed: what the next run of the program reads.
    QStringList committedRows(const QString &select)
    {
        // Rolling back throws away whatever the data module holds uncommitted. The select then
        // shows only what a later run would read, and a new transaction is started after it. This
        // is how tests prove that edits did not reach a table before OK.
        dm.rollback();
        QStringList rows;
        {
            QSqlQuery q(dm.IBDBReports());
            EXPECT_TRUE(q.exec(select)) << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString().trimmed());
                // Columns are joined with '|', giving lines such as
                // "7|1|2025-01-01|2025-12-31|7.00|15.00" that tests split with section.
                rows << row.join(QLatin1Char('|'));
            }
        }
        dm.startTransaction();
        return rows;
    }
    QStringList controlRows()
    {
        // The times are cast to text so the expected strings keep the column's two decimal places,
        // such as 7.00 and 16.50.
        return committedRows(QStringLiteral("select ID, BRANCH, SDATE, FDATE, cast(STIME as varchar(10)),"
                                            " cast(FTIME as varchar(10)) from PIP_CONTROL_PARAM order by ID"));
    }
    QStringList authRows()
    {
        return committedRows(QStringLiteral("select BALDOID, NAZWISKO, LIB, BRANCH, NAZWARAPORTU from PIP_AUTH order by BALDOID"));
    }
    QStringList bonusRows()
    {
        // The cast keeps the column's scale, which is why the copied rate "12.50" is expected back
        // as "12.5000".
        return committedRows(QStringLiteral("select GRADE, GRADE_DESC, cast(BONUS as varchar(20)) from PIP_BONUS order by GRADE"));
    }
    int controlIds()
    {
        QSqlQuery q(dm.IBDBReports());
        // A step of 0 reads the generator without raising it. The next inserted row is therefore
        // expected to get this value plus one.
        EXPECT_TRUE(q.exec(QStringLiteral("select gen_id(GEN_PIP_CONTROL_PARAM_ID, 0) from rdb$database")) && q.next());
        return q.value(0).toInt();
    }

    // The settings file with the given library, the test's password and the demo's other values.
    void storeLibrary(const QString &library)
    {
        // Writes through a separate store so the file on disk holds the library and password
        // before any dialog opens.
        SettingsStore s(Key);
        s.setValue(ust::LIBRARY, library);
        s.setFPassword(Password);
        QString error;
        ASSERT_TRUE(s.post(&error)) << error.toStdString();
        // The fixture's own store, the one handed to the dialog through the context, is closed
        // only after the file has been written.
        settings.close();
    }

    SettingsDialogContext context()
    {
        SettingsDialogContext ctx;
        ctx.settings = &settings;
        ctx.dm = &dm;
        ctx.caption = Caption;
        // Counts calls. Tests expect one after an accepted OK and none after Cancel or a refused
        // OK.
        ctx.retargetQueries = [this] { ++retargeted; };
        ctx.developerQuestions = [this] { return developerMarker; };
        ctx.copyTable = [this](const QString &select, const QString &table) {
            // The host connection and the copier are created on the first copy only, so tests that
            // never copy never open a host connection.
            if (!copy) {
                host = std::make_unique<HostConnection>(QStringLiteral("settingsdlg-host"));
                host->setAccount({s_host->dsn(), QStringLiteral("U"), QStringLiteral("p")});
                copy = std::make_unique<HostToLocalCopy>(dm, *host);
            }
            // The library is taken from the fixture's settings on every call, so each copy follows
            // whatever storeLibrary or the last OK stored.
            host->setLibrary(settings.value(ust::LIBRARY));
            return copy->CopyTable(select, table);
        };
        return ctx;
    }

    // A dialog loaded for the settings file's library.
    std::unique_ptr<TfrmUstawienia> openDialog()
    {
        // load must come before show; the tests read the widgets right after this returns.
        auto d = std::make_unique<TfrmUstawienia>(context());
        d->load();
        d->show();
        return d;
    }

    void chooseDealer(TfrmUstawienia &d, const QString &text)
    {
        // findText returns -1 when no entry has this text, and the assertion then fails naming the
        // text.
        const int index = d.cbLibrary()->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        d.cbLibrary()->setCurrentIndex(index);
    }

    // Types into a grid cell as a user does: the model refuses what does not fit.
    bool typeCell(TfrmUstawienia &d, int row, int column, const QString &text)
    {
        QAbstractItemModel *m = d.grPIP_CONTROL()->model();
        // setData returns false when the model refuses the text. The bad-input cases rely on that
        // together with the unchanged cell.
        return m->setData(m->index(row, column), text, Qt::EditRole);
    }
    QString cell(TfrmUstawienia &d, int row, int column)
    {
        QAbstractItemModel *m = d.grPIP_CONTROL()->model();
        return m->data(m->index(row, column)).toString();
    }

    // Keeps a picture of the dialog's pages when BRX_SCREENSHOT_DIR names a folder.
    void screenshot(TfrmUstawienia &d, const QString &name)
    {
        // Without the variable nothing is written, so normal runs leave no files behind.
        const QString dir = qEnvironmentVariable("BRX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        for (int i = 0; i < d.pgConfiguration()->count(); ++i) {
            // Hidden tabs are skipped; for dealer 04 that is the RCP page.
            if (!d.pgConfiguration()->isTabVisible(i))
                continue;
            d.pgConfiguration()->setCurrentIndex(i);
            QApplication::processEvents();
            // The file name fills %1 and %2 first and then %3 with the tab index, for example
            // dir/dealer_01_tab0.png.
            EXPECT_TRUE(d.grab().save(QStringLiteral("%1/%2_tab%3.png").arg(dir, name).arg(i)));
        }
        // Goes back to the first page so later checks in the test see the page the dialog opened
        // on.
        d.pgConfiguration()->setCurrentIndex(0);
    }

    static inline StandinHost *s_host = nullptr;
    static inline bool s_built = false;
    static inline QString s_error;

    // Declared first, so it is built before the data module and settings that use its folder and
    // destroyed after them.
    brx::testing::TempProgramFolder folder;
    // The host connection outlives the data module, whose scratch query it opens.
    std::unique_ptr<HostConnection> host;
    // The local connection name. It differs from the host's so both connections can exist side by
    // side.
    TDM dm{QStringLiteral("settingsdlg-local")};
    SettingsStore settings{Key};
    ScriptedDialogs dialogs;
    int retargeted = 0;
    bool developerMarker = false;
    // Declared last so it is destroyed first: it holds dm and *host, which are declared before it.
    std::unique_ptr<HostToLocalCopy> copy;
};

} // namespace

TEST_F(SettingsDialogTest, PagesFollowTheDealerNumber)
{
    struct Case
    {
        const char *library;
        const char *entry;
        bool rcp, rkn, sorma;
        int gridRows;
    };
    // Each case gives a stored library, the dealer entry expected to be shown for it, whether the
    // RCP tab is visible, whether the RKN and SORMA boxes are enabled, and the grid's row count.
    // For PLQK0PD04 the RCP page is hidden and the grid is expected to be empty.
    const Case cases[] = {{"PLQK0PD01", "RKN", true, true, false, 2},
                          {"PLQK0PD04", "Dolmann", false, false, false, 0},
                          {"PLQK0PD11", "Brakel", true, false, true, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.library);
        storeLibrary(QString::fromLatin1(c.library));
        auto d = openDialog();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ustawienia"));
        EXPECT_EQ(d->pgConfiguration()->currentWidget(), d->tsGeneral());
        QStringList tabs;
        for (int i = 0; i < d->pgConfiguration()->count(); ++i)
            if (d->pgConfiguration()->isTabVisible(i))
                tabs << d->pgConfiguration()->tabText(i);
        // The full list of tab titles. When the case has no RCP tab, entry 1 ("RCP") is removed
        // from it.
        QStringList expected = {fromUtf8("Ogólne"), QStringLiteral("RCP"), QStringLiteral("TETA"),
                                QStringLiteral(" Raport sprzedazy software "), QStringLiteral("Uprawnienia")};
        if (!c.rcp)
            expected.removeAt(1);
        EXPECT_EQ(tabs, expected);
        EXPECT_EQ(d->gbRKN()->isEnabled(), c.rkn);
        EXPECT_EQ(d->btnBonus()->isEnabled(), c.rkn);
        EXPECT_EQ(d->gbSORMA()->isEnabled(), c.sorma);
        EXPECT_EQ(d->grPIP_CONTROL()->isEnabled(), c.sorma);
        EXPECT_FALSE(d->pnlRepMonthDay()->isEnabled());
        EXPECT_EQ(d->gbRKN()->title(), fromUtf8("Parametry dla serwisów RKN"));
        EXPECT_EQ(d->gbSORMA()->title(), fromUtf8("Parametry dla serwisów SORMA"));
        // A grid with no model counts as zero rows, so the case without an RCP page compares
        // cleanly.
        EXPECT_EQ(d->grPIP_CONTROL()->model() ? d->grPIP_CONTROL()->model()->rowCount() : 0, c.gridRows);
        EXPECT_EQ(d->cbLibrary()->currentText(), QString::fromUtf8(c.entry));
        // The dealer list always has 22 entries, whatever library is stored.
        EXPECT_EQ(d->cbLibrary()->count(), 22);

        // The record's values, the password masked.
        EXPECT_EQ(d->edit(QStringLiteral("NAZWA"))->text(), fromUtf8("Tir-Mar Serwis Samochodów Ciężarowych Sp. z o.o."));
        EXPECT_EQ(d->edit(QStringLiteral("ODDZIAL"))->text(), QStringLiteral("1"));
        EXPECT_EQ(d->edit(QStringLiteral("TETA_MAIL"))->text(), QStringLiteral("kadry@tirmar.example.pl"));
        EXPECT_EQ(d->edit(QStringLiteral("SOFT_MAIL_ODB"))->text(), QStringLiteral("raporty@importer.example.pl"));
        EXPECT_EQ(d->edit(QStringLiteral("RCP_REPMONTH_DAY"))->text(), QStringLiteral("1"));
        EXPECT_EQ(d->edit(QStringLiteral("LIBRARY"))->text(), QString::fromLatin1(c.library));
        // The library edit holds the stored value but stays hidden; the combo box is what the user
        // changes.
        EXPECT_FALSE(d->edit(QStringLiteral("LIBRARY"))->isVisible());
        EXPECT_FALSE(d->cbOnLine()->isVisible());
        EXPECT_EQ(d->edHaslo()->text(), Password);
        EXPECT_EQ(d->edHaslo()->echoMode(), QLineEdit::Password);
        // The displayed text must be one repeated mask character, as long as the password. The
        // character itself is taken from the display rather than assumed.
        EXPECT_EQ(d->edHaslo()->displayText(), QString(Password.size(), d->edHaslo()->displayText().front()));
        EXPECT_NE(d->edHaslo()->displayText(), Password);
        if (c.rcp) {
            // Rows 0 and 1 are the two rows SetUp inserted. Row 1's null FDATE shows as empty text
            // and its FTIME as 16.50.
            EXPECT_EQ(cell(*d, 0, RcpControlTable::SDATE), QStringLiteral("2025-01-01"));
            EXPECT_EQ(cell(*d, 1, RcpControlTable::FDATE), QString());
            EXPECT_EQ(cell(*d, 1, RcpControlTable::FTIME), QStringLiteral("16.50"));
            EXPECT_EQ(d->grPIP_CONTROL()->model()->headerData(1, Qt::Horizontal).toString(),
                      fromUtf8("Data obowiązywania Od (początkowa)"));
        }
        screenshot(*d, QStringLiteral("dealer_") + QString::fromLatin1(c.library).right(2));
        // Closed without OK so the next case starts from the file storeLibrary writes.
        d->reject();
    }
}

TEST_F(SettingsDialogTest, OkStoresTheRecordAndAsksForARestart)
{
    storeLibrary(QStringLiteral("PLQK0PD01"));
    auto d = openDialog();
    d->edit(QStringLiteral("NAZWA"))->setText(fromUtf8("Dolmann Sp. z o.o., \"Oddział Łódź\""));
    d->edit(QStringLiteral("ULICA"))->setText(fromUtf8("ul. Źródlana 5"));
    d->edit(QStringLiteral("TETA_FOLDER_SP"))->setText(QStringLiteral("/srv/teta/harmonogramy"));
    d->edit(QStringLiteral("TETA_KLASA_MECH"))->setText(QStringLiteral("M9"));
    d->edit(QStringLiteral("SOFT_MAIL_CC"))->setText(QStringLiteral("a@x.pl;b@y.pl"));
    // This typed value is overwritten: after OK the file holds the chosen dealer's name,
    // "Dolmann".
    d->edit(QStringLiteral("NAZWA_SK"))->setText(QStringLiteral("typed, but the dealer choice decides"));
    d->edHaslo()->setText(QStringLiteral("Nowe#Haslo9"));
    // Choosing Dolmann leads to library PLQK0PD04 and dealer number "04" in the stored file, as
    // checked below.
    chooseDealer(*d, QStringLiteral("Dolmann"));
    // Queues the message the dialog is expected to show. shown() then records every message that
    // appeared, with its title and icon.
    dialogs.expectMessage(QStringLiteral(" Uruchom ponownie program "));
    QTest::mouseClick(d->btnOK(), Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    // OK has to retarget the queries exactly once.
    EXPECT_EQ(retargeted, 1);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].message.text, QStringLiteral(" Uruchom ponownie program "));
    EXPECT_EQ(dialogs.shown()[0].message.title, Caption);
    EXPECT_EQ(dialogs.shown()[0].message.icon, DialogSeam::Icon::None);

    // What the next start reads.
    SettingsStore after(Key);
    EXPECT_EQ(after.value(ust::LIBRARY), QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(after.value(ust::NAZWA_SK), QStringLiteral("Dolmann"));
    EXPECT_EQ(after.value(ust::DEALER), QStringLiteral("04"));
    EXPECT_EQ(after.value(ust::NAZWA), fromUtf8("Dolmann Sp. z o.o., \"Oddział Łódź\""));
    EXPECT_EQ(after.value(ust::ULICA), fromUtf8("ul. Źródlana 5"));
    EXPECT_EQ(after.value(ust::TETA_FOLDER_SP), QStringLiteral("/srv/teta/harmonogramy"));
    EXPECT_EQ(after.value(ust::TETA_KLASA_MECH), QStringLiteral("M9"));
    EXPECT_EQ(after.value(ust::SOFT_MAIL_CC), QStringLiteral("a@x.pl;b@y.pl"));
    // Values untouched in the dialog keep the demo file's numbers, read back as integers.
    EXPECT_EQ(after.value(ust::RCP_REPMONTH_DAY), 1);
    EXPECT_EQ(after.value(ust::ODDZIAL), 1);
    EXPECT_EQ(after.FPassword(), QStringLiteral("Nowe#Haslo9"));
    // The password is stored enciphered only.
    EXPECT_FALSE(readFile(SettingsStore::filePath()).contains("Nowe#Haslo9"));
    // The settings object of the running program was reopened with the new values.
    EXPECT_EQ(settings.value(ust::LIBRARY), QStringLiteral("PLQK0PD04"));
}

// Cancel keeps nothing typed into the settings, but the RCP grid's changes are saved whichever button
// closes the dialog.
TEST_F(SettingsDialogTest, CancelStoresNothingButTheRcpGrid)
{
    storeLibrary(QStringLiteral("PLQK0PD11"));
    const QByteArray before = readFile(SettingsStore::filePath());
    const QStringList rows = controlRows();
    const int lastId = controlIds();
    auto d = openDialog();
    d->edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("Zmieniona nazwa"));
    d->edHaslo()->setText(QStringLiteral("inne"));
    chooseDealer(*d, QStringLiteral("Kesta Latvia"));
    // A comma is accepted as the decimal separator; the committed row shows 14.50.
    ASSERT_TRUE(typeCell(*d, 0, RcpControlTable::FTIME, QStringLiteral("14,5")));
    // Inserts a third row, at index 2, which the next two cells fill.
    QTest::mouseClick(d->btnInsert(), Qt::LeftButton);
    ASSERT_TRUE(typeCell(*d, 2, RcpControlTable::BRANCH, QStringLiteral("3")));
    ASSERT_TRUE(typeCell(*d, 2, RcpControlTable::SDATE, QStringLiteral("2026-01-01")));
    // Cancel still saves the grid, and the expected rows below include both the edit and the
    // inserted row.
    QTest::mouseClick(d->btnCancel(), Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(retargeted, 0);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // The settings file is byte-for-byte the same as before, so Cancel neither wrote the name nor
    // the password nor the dealer.
    EXPECT_EQ(readFile(SettingsStore::filePath()), before);
    EXPECT_EQ(settings.value(ust::NAZWA), fromUtf8("Tir-Mar Serwis Samochodów Ciężarowych Sp. z o.o."));
    EXPECT_EQ(settings.value(ust::LIBRARY), QStringLiteral("PLQK0PD11"));
    EXPECT_EQ(settings.FPassword(), Password);
    // The first row's ID is read from the snapshot because generator values differ between runs.
    const QString firstId = rows[0].section(QLatin1Char('|'), 0, 0);
    // Row one has its new end time, row two is untouched, and the new row has the generator's next
    // ID. It has null FDATE, STIME and FTIME because those cells were never typed.
    EXPECT_EQ(controlRows(), QStringList({firstId + QStringLiteral("|1|2025-01-01|2025-12-31|7.00|14.50"), rows[1],
                                          QString::number(lastId + 1) + QStringLiteral("|3|2026-01-01|<null>|<null>|<null>")}));
}

TEST_F(SettingsDialogTest, ExecuteEndsWithTheButtonPressed)
{
    storeLibrary(QStringLiteral("PLQK0PD04"));
    {
        TfrmUstawienia d(context());
        // The key press is posted through a zero timer, so it is handled inside the event loop
        // Execute runs and not before it starts.
        QObject::connect(&d, &TfrmUstawienia::shown, &d, [&d] {
            QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
        });
        // Escape closes the dialog as a cancel.
        EXPECT_EQ(d.Execute(), SettingsDialogOutcome::Cancelled);
    }
    {
        TfrmUstawienia d(context());
        QObject::connect(&d, &TfrmUstawienia::shown, &d, [&d] {
            QTimer::singleShot(0, &d, [&d] { d.btnOK()->click(); });
        });
        dialogs.expectMessage(QStringLiteral("Uruchom ponownie program"));
        // The button press that closes the dialog decides the outcome: OK yields Stored.
        EXPECT_EQ(d.Execute(), SettingsDialogOutcome::Stored);
    }
    // Library PLQK0PD04 shows as Dolmann, and OK stored that entry's name.
    EXPECT_EQ(SettingsStore(Key).value(ust::NAZWA_SK), QStringLiteral("Dolmann"));
}

TEST_F(SettingsDialogTest, DealerOfAnotherCountryKeepsItsLibrary)
{
    struct Case
    {
        const char *stored;
        const char *entry;
        const char *library;
    };
    // Libraries with other country prefixes each have their own entry. OK must keep the stored
    // library as it was and store the entry's name.
    const Case cases[] = {{"LVQK0PD01", "Kesta Latvia", "LVQK0PD01"}, {"EEQK0PD01", "Kesta Estonia", "EEQK0PD01"},
                          {"CZQK0PD05", "Murel", "CZQK0PD05"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        storeLibrary(QString::fromLatin1(c.stored));
        auto d = openDialog();
        EXPECT_EQ(d->cbLibrary()->currentText(), QString::fromLatin1(c.entry));
        dialogs.expectMessage(QStringLiteral("Uruchom ponownie program"));
        d->btnOK()->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        SettingsStore after(Key);
        EXPECT_EQ(after.value(ust::LIBRARY), QString::fromLatin1(c.library));
        EXPECT_EQ(after.value(ust::NAZWA_SK), QString::fromLatin1(c.entry));
    }
}

TEST_F(SettingsDialogTest, OkWithoutADealerChoiceKeepsTheDialogOpen)
{
    // No entry matches PLQK0PD99, so the combo box opens with nothing chosen (index -1).
    storeLibrary(QStringLiteral("PLQK0PD99"));
    const QByteArray before = readFile(SettingsStore::filePath());
    auto d = openDialog();
    EXPECT_EQ(d->cbLibrary()->currentIndex(), -1);
    d->edit(QStringLiteral("NAZWA"))->setText(QStringLiteral("Zmieniona"));
    dialogs.expectMessage(QStringLiteral("Wybierz dealera z listy"));
    // OK with no dealer chosen shows the message, keeps the dialog open, writes nothing and does
    // not retarget.
    d->btnOK()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(readFile(SettingsStore::filePath()), before);
    EXPECT_EQ(retargeted, 0);

    // Choosing one now lets OK through.
    chooseDealer(*d, QStringLiteral("{brak}"));
    dialogs.expectMessage(QStringLiteral("Uruchom ponownie program"));
    d->btnOK()->click();
    EXPECT_FALSE(d->isVisible());
    SettingsStore after(Key);
    // The "{brak}" entry stores an empty library. The name typed before the refused OK is still
    // saved with it.
    EXPECT_EQ(after.value(ust::LIBRARY), QString());
    EXPECT_EQ(after.value(ust::NAZWA_SK), QStringLiteral("{brak}"));
    EXPECT_EQ(after.value(ust::NAZWA), QStringLiteral("Zmieniona"));
}

TEST_F(SettingsDialogTest, PasswordTheRecordCannotHoldIsRefused)
{
    storeLibrary(QStringLiteral("PLQK0PD04"));
    const QByteArray before = readFile(SettingsStore::filePath());
    auto d = openDialog();
    // 51 characters are more than the stored record takes.
    d->edHaslo()->setText(QString(51, QLatin1Char('x')));
    dialogs.expectMessage(QStringLiteral("Nie zapisano ustawień."));
    d->btnOK()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(readFile(SettingsStore::filePath()), before);
    EXPECT_EQ(settings.FPassword(), Password);
    // The refusal text must not repeat the password that was typed.
    EXPECT_FALSE(dialogs.lastText().contains(QString(51, QLatin1Char('x'))));
}

// A letter the settings file has no byte for would be stored as "?": OK refuses it as it refuses such a
// password, naming the field, and stores nothing; Polish letters are stored as typed.
TEST_F(SettingsDialogTest, ALetterTheSettingsFileCannotHoldIsRefused)
{
    storeLibrary(QStringLiteral("PLQK0PD04"));
    const QByteArray before = readFile(SettingsStore::filePath());
    auto d = openDialog();
    d->edit(QStringLiteral("MIASTO"))->setText(QStringLiteral("Łódź"));
    d->edit(QStringLiteral("ULICA"))->setText(QStringLiteral("Savanorių pr. 7"));
    dialogs.expectMessage(QStringLiteral("Nie zapisano ustawień. Pole „Ulica” zawiera znaki, których nie można zapisać "
                                         "w pliku ustawień (ų). Użyj liter, cyfr i znaków z polskiej klawiatury."));
    d->btnOK()->click();
    // The one queued message was shown, so nothing else was expected and left over.
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(readFile(SettingsStore::filePath()), before);

    // Replacing ų with u leaves only letters the file can hold, so the same OK now stores. Łódź in
    // the other field is kept as typed.
    d->edit(QStringLiteral("ULICA"))->setText(QStringLiteral("Savanoriu pr. 7"));
    dialogs.expectMessage(QStringLiteral("Uruchom ponownie program"));
    d->btnOK()->click();
    EXPECT_FALSE(d->isVisible());
    SettingsStore after(Key);
    EXPECT_EQ(after.value(ust::ULICA), QStringLiteral("Savanoriu pr. 7"));
    EXPECT_EQ(after.value(ust::MIASTO), QStringLiteral("Łódź"));
}

TEST_F(SettingsDialogTest, RightsAndBonusRatesAreCopiedFromTheHost)
{
    // Needs the host built in SetUpTestSuite; otherwise the test stops here and prints the build's
    // error text.
    ASSERT_TRUE(s_built) << s_error.toStdString();
    storeLibrary(QStringLiteral("PLQK0PD04"));
    auto d = openDialog();
    dialogs.expectMessage(fromUtf8("Wczytano aktualne uprawnienia użytkowników programu"));
    // With PLQK0PD04 stored, the rows expected are the two added under PLQK0PQ04.
    QTest::mouseClick(d->btnAuth(), Qt::LeftButton);
    // The confirmation carries the dialog's caption as its title.
    EXPECT_EQ(dialogs.shown().last().message.title, Caption);
    // The STARY row from SetUp is gone: the local table holds exactly the host's rows, ordered by
    // BALDOID.
    EXPECT_EQ(authRows(), QStringList({fromUtf8("ANOWAK|O'Brien-Żak|PL04|2|TETA"), QStringLiteral("JKOWAL|Kowalski|PL04|1|PIP")}));

    // The bonus button belongs to dealer 01's page; the copy itself does not depend on the dealer.
    dialogs.expectMessage(fromUtf8("Wczytano aktualną tabelę premiową mechaników"));
    // Called directly because the button is disabled for dealer 04, as PagesFollowTheDealerNumber
    // checks.
    d->btnBonusClick();
    EXPECT_EQ(bonusRows(), QStringList({fromUtf8("A1|Mechanik mistrz|12.5000"), QStringLiteral("B2|Mechanik|7.0500"),
                                        fromUtf8("ZZ|Uczeń|0.1000")}));
    d->reject();
    // Copies are no settings: Cancel keeps them.
    EXPECT_EQ(authRows().size(), 2);
}

TEST_F(SettingsDialogTest, FailedCopiesLeaveTheLocalTablesAsTheyWere)
{
    ASSERT_TRUE(s_built) << s_error.toStdString();
    // Snapshots are taken before the constraints are added. Every failed copy below must leave the
    // tables equal to them.
    const QStringList auth = authRows();
    const QStringList bonus = bonusRows();
    // Tables that refuse one row of the host: the copy fails after it has deleted and inserted some rows.
    exec(QStringLiteral("alter table PIP_AUTH add constraint PIP_AUTH_TEST check (BALDOID <> 'ZLY')"));
    exec(QStringLiteral("alter table PIP_BONUS add constraint PIP_BONUS_TEST check (GRADE <> 'ZZ')"));
    // Commits the new constraints so the copies run against them.
    dm.commitAndRestart();

    struct Case
    {
        const char *name;
        const char *library;
        const char *message;
    };
    // Both failures produce the same message prefix with the library's name: one has no query
    // library on the host, and in the other the local table refuses the ZLY row.
    const Case cases[] = {
        {"dealer without a query library", "PLQK0PD11", "Funkcja niedostępna dla: PLQK0PD11 "},
        {"a row the local table refuses", "PLQK0PD01", "Funkcja niedostępna dla: PLQK0PD01 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeLibrary(QString::fromLatin1(c.library));
        auto d = openDialog();
        dialogs.expectMessage(fromUtf8(c.message));
        d->btnAuthClick();
        const QString text = dialogs.lastText();
        // The message names the table, in lower case with a leading dot.
        EXPECT_TRUE(text.contains(QStringLiteral(".brxreports"))) << text.toStdString();
        // Said once, by the copy or by the dialog.
        EXPECT_EQ(text.count(fromUtf8("pozostała bez zmian")), 1) << text.toStdString();
        // PIP_AUTH still holds just the STARY row from SetUp.
        EXPECT_EQ(authRows(), auth);
        d->reject();
    }

    // The bonus copy for dealer 01 reaches the ZZ row, which the local constraint refuses.
    storeLibrary(QStringLiteral("PLQK0PD01"));
    auto d = openDialog();
    dialogs.expectMessage(fromUtf8("Nie udało się wczytać tabeli premiowej mechaników: "));
    QTest::mouseClick(d->btnBonus(), Qt::LeftButton);
    EXPECT_EQ(dialogs.lastText().count(fromUtf8("pozostała bez zmian")), 1) << dialogs.lastText().toStdString();
    // The message names PIP_BONUS as left unchanged, and says so once.
    EXPECT_TRUE(dialogs.lastText().contains(fromUtf8("Tabela PIP_BONUS pozostała bez zmian.")));
    EXPECT_EQ(bonusRows(), bonus);
}

TEST_F(SettingsDialogTest, DeveloperMarkerAsksBeforeCopying)
{
    ASSERT_TRUE(s_built) << s_error.toStdString();
    const QStringList auth = authRows();
    storeLibrary(QStringLiteral("PLQK0PD04"));
    // The hook now returns true, so every copy first asks the question below.
    developerMarker = true;
    auto d = openDialog();
    // Answering No must stop the copy before anything changes in PIP_AUTH.
    dialogs.expectMessage(QStringLiteral("Czy kopiowac dane z AS400"), Answer::No);
    d->btnAuthClick();
    // The question has its own fixed title rather than the caption.
    EXPECT_EQ(dialogs.shown().last().message.title, QStringLiteral("PYTANIE..."));
    EXPECT_EQ(authRows(), auth);
    dialogs.expectMessage(QStringLiteral("Czy kopiowac dane z AS400"), Answer::Yes)
        .expectMessage(fromUtf8("Wczytano aktualne uprawnienia"));
    // This time Yes is answered, so the copy runs and the success message follows.
    d->btnAuthClick();
    EXPECT_EQ(authRows().size(), 2);

    // Without the hook the marker file beside the program decides.
    EXPECT_FALSE(developerQuestionsOn());
    // An empty file is enough: only its presence at developerMarkerPath turns the questions on.
    QFile marker(developerMarkerPath());
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(developerQuestionsOn());
}

TEST_F(SettingsDialogTest, WorkshopHoursGridEditedAndStoredOnOk)
{
    storeLibrary(QStringLiteral("PLQK0PD11"));
    const QStringList before = controlRows();
    ASSERT_EQ(before.size(), 2);
    const int lastId = controlIds();
    auto d = openDialog();

    // Insert: a new row with the generator's next number.
    d->grPIP_CONTROL()->setFocus();
    // The Insert key adds a row just as btnInsert does.
    QTest::keyClick(d->grPIP_CONTROL(), Qt::Key_Insert);
    ASSERT_EQ(d->grPIP_CONTROL()->model()->rowCount(), 3);
    ASSERT_TRUE(typeCell(*d, 2, RcpControlTable::BRANCH, QStringLiteral("3")));
    ASSERT_TRUE(typeCell(*d, 2, RcpControlTable::SDATE, QStringLiteral("2026-02-01")));
    ASSERT_TRUE(typeCell(*d, 2, RcpControlTable::STIME, QStringLiteral("6,5")));
    ASSERT_TRUE(typeCell(*d, 2, RcpControlTable::FTIME, QStringLiteral("14.75")));
    // "6,5" is stored as 6.50, with two decimals and a dot.
    EXPECT_EQ(cell(*d, 2, RcpControlTable::STIME), QStringLiteral("6.50"));

    // Texts that do not fit are refused with a message and change nothing.
    struct Bad
    {
        int column;
        const char *text;
        const char *message;
    };
    // Each case gives a column, a text the model must refuse, and a fragment of the message
    // expected for it. An impossible date, a dotted date, a branch with a letter, three decimals
    // and a negative time are all refused.
    const Bad bad[] = {{RcpControlTable::SDATE, "2026-02-30", "rrrr-mm-dd"},
                       {RcpControlTable::SDATE, "01.02.2026", "rrrr-mm-dd"},
                       {RcpControlTable::BRANCH, "1a", "numer oddziału"},
                       {RcpControlTable::STIME, "7.125", "dwoma miejscami"},
                       {RcpControlTable::FTIME, "-1", "dwoma miejscami"}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.text);
        // The cell's text before the attempt. It has to be the same after the refusal.
        const QString was = cell(*d, 0, b.column);
        dialogs.expectMessage(QString::fromUtf8(b.message));
        EXPECT_FALSE(typeCell(*d, 0, b.column, QString::fromLatin1(b.text)));
        EXPECT_EQ(cell(*d, 0, b.column), was);
    }

    // Edit: the first row gets an end date and a later end of work.
    ASSERT_TRUE(typeCell(*d, 1, RcpControlTable::FDATE, QStringLiteral("2026-01-31")));
    // Row 0 gets a later end time but is deleted next, so this edit never reaches the table.
    ASSERT_TRUE(typeCell(*d, 0, RcpControlTable::FTIME, QStringLiteral("15.3")));
    // Delete: the first row, confirmed.
    d->grPIP_CONTROL()->setCurrentIndex(d->grPIP_CONTROL()->model()->index(0, 0));
    // Deleting asks first. Yes removes the current row, row 0, leaving two rows.
    dialogs.expectMessage(fromUtf8("Czy usunąć zaznaczoną pozycję?"), Answer::Yes);
    QTest::keyClick(d->grPIP_CONTROL(), Qt::Key_Delete);
    ASSERT_EQ(d->grPIP_CONTROL()->model()->rowCount(), 2);
    // A refused confirmation keeps the row.
    dialogs.expectMessage(fromUtf8("Czy usunąć zaznaczoną pozycję?"), Answer::No);
    // The button path asks the same question. Answering No keeps the row count at two.
    QTest::mouseClick(d->btnDelete(), Qt::LeftButton);
    ASSERT_EQ(d->grPIP_CONTROL()->model()->rowCount(), 2);

    // Nothing reaches the table before OK.
    EXPECT_EQ(controlRows(), before);
    dialogs.expectMessage(QStringLiteral("Uruchom ponownie program"));
    d->btnOK()->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The first row was deleted, so only the second row's ID is taken from the snapshot.
    const QString secondId = before[1].section(QLatin1Char('|'), 0, 0);
    // The committed table holds the second row with its new end date, and the inserted row with
    // the generator's next ID.
    EXPECT_EQ(controlRows(), QStringList({secondId + QStringLiteral("|2|2025-01-01|2026-01-31|8.00|16.50"),
                                          QString::number(lastId + 1) + QStringLiteral("|3|2026-02-01|<null>|6.50|14.75")}));
}

TEST_F(SettingsDialogTest, WorkshopHoursRowWithoutStartDateKeepsTheDialogOpen)
{
    storeLibrary(QStringLiteral("PLQK0PD11"));
    const QByteArray settingsBefore = readFile(SettingsStore::filePath());
    const QStringList before = controlRows();
    auto d = openDialog();
    d->btnInsert()->click();
    QApplication::processEvents();
    ASSERT_TRUE(typeCell(*d, 2, RcpControlTable::BRANCH, QStringLiteral("4")));
    // Rows are counted from 1 in the message, so index 2 is "wiersz 3". OK refuses it and switches
    // to the RCP page.
    dialogs.expectMessage(fromUtf8("Parametry kontroli RCP, wiersz 3: brak daty obowiązywania od."));
    d->btnOK()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->pgConfiguration()->currentWidget(), d->tsRCP());
    EXPECT_EQ(readFile(SettingsStore::filePath()), settingsBefore);
    EXPECT_EQ(controlRows(), before);

    // Cancel saves the grid too, so the same row keeps the dialog open; without it, Cancel closes.
    dialogs.expectMessage(fromUtf8("Parametry kontroli RCP, wiersz 3: brak daty obowiązywania od."));
    // Cancel saves the grid too, so the same row without a start date keeps the dialog open and
    // the table unchanged.
    d->btnCancel()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(controlRows(), before);
    // Deleting the unfinished row, with the deletion confirmed, lets Cancel close. Neither the
    // table nor the settings file changes.
    d->grPIP_CONTROL()->setCurrentIndex(d->grPIP_CONTROL()->model()->index(2, 0));
    dialogs.expectMessage(fromUtf8("Czy usunąć zaznaczoną pozycję?"), Answer::Yes);
    d->btnDelete()->click();
    d->btnCancel()->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(controlRows(), before);
    EXPECT_EQ(readFile(SettingsStore::filePath()), settingsBefore);
}

// For dealer 01 the RCP page is shown, but the grid is disabled. Neither the Insert key nor the
// button adds a row, and OK leaves the table as it was.
TEST_F(SettingsDialogTest, WorkshopHoursReadOnlyForDealer01)
{
    storeLibrary(QStringLiteral("PLQK0PD01"));
    const QStringList before = controlRows();
    auto d = openDialog();
    d->pgConfiguration()->setCurrentWidget(d->tsRCP());
    d->grPIP_CONTROL()->setFocus();
    QTest::keyClick(d->grPIP_CONTROL(), Qt::Key_Insert);
    d->btnInsert()->click();
    EXPECT_EQ(d->grPIP_CONTROL()->model()->rowCount(), 2);
    dialogs.expectMessage(QStringLiteral("Uruchom ponownie program"));
    d->btnOK()->click();
    EXPECT_EQ(controlRows(), before);
}

TEST_F(SettingsDialogTest, DataModulesQueryServesTheGrid)
{
    // The grid works on the data module's own query rather than one of its own. The test follows
    // whether that query is open.
    Query &qryPIP_CONTROL = dm.qryPIP_CONTROL();
    const int lastId = controlIds();
    storeLibrary(QStringLiteral("PLQK0PD11"));
    {
        TfrmUstawienia d(context());
        d.load();
        // load opens the query for a dealer whose RCP grid is enabled.
        EXPECT_TRUE(qryPIP_CONTROL.isActive());
        d.btnInsert()->click();
        ASSERT_TRUE(typeCell(d, 2, RcpControlTable::BRANCH, QStringLiteral("5")));
        ASSERT_TRUE(typeCell(d, 2, RcpControlTable::SDATE, QStringLiteral("2026-03-01")));
        dialogs.expectMessage(QStringLiteral("Uruchom ponownie program"));
        d.btnOK()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // Destroying the dialog at the end of the block has closed the query, after OK committed the
    // new row.
    EXPECT_FALSE(qryPIP_CONTROL.isActive());
    EXPECT_EQ(controlRows().last(), QString::number(lastId + 1) + QStringLiteral("|5|2026-03-01|<null>|<null>|<null>"));

    // A dealer without the page leaves the query closed.
    qryPIP_CONTROL.open();
    // The query was opened by the test just before this call. For dealer 04, whose RCP page is
    // hidden, load has to close it.
    storeLibrary(QStringLiteral("PLQK0PD04"));
    TfrmUstawienia d(context());
    d.load();
    EXPECT_FALSE(qryPIP_CONTROL.isActive());
    d.reject();
}
