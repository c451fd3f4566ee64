// The TETA files: the field cleaning and value texts, every kind of file written from a fixture of the
// procedures' result tables and compared byte for byte with the reference files in worktime/tests/teta/
// (written by hand from the fixture below: Windows-1250, CR LF, ";" after every field), the writer's
// failures, the delivery into a TETA folder and the mail's recipient and body.

#include "core/Windows1250.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/TetaQueries.h"
#include "reports/tests/TestShell.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"
#include "worktime/TetaCsv.h"
#include "worktime/TetaDelivery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// Converts a UTF-8 literal, so the Polish letters in this file's expected texts and fixture names
// reach Qt intact.
QString t(const char *s) { return QString::fromUtf8(s); }

// Reads a whole file; a file that cannot be opened reads as the bytes "<missing>", so a failed
// open shows by name in the printed got/want output rather than as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The reference files are read from the source tree under worktime/tests/teta/, not from the
// temporary output folder, so they are never overwritten by a run.
QString reference(const char *name)
{
    return QDir(brx::testing::sourceDir()).filePath(QStringLiteral("worktime/tests/teta/") + QString::fromLatin1(name));
}

// True only when the file opens and every byte is written; WriteOnly truncates a file already
// there, which the tests use to plant an older file under a chosen name.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Persons of branches 1 and 2 (dealer key PL01) and of branch 3 (another dealer), with their overtime, time
// taken back, invoiced hours, shift days and March bonuses as the procedures leave them.
void loadFixture(TDM &dm)
{
    // Every insert runs through this one query on the reports connection, in the order listed.
    Query q(t("fixture"), dm.IBDBReports());
    // The rows cover the cases the files must handle: person 104 has an empty BBEMPN, 102's name
    // carries blanks, a double quote and a semicolon, 105 and 201 carry Polish letters, 301
    // belongs to branch 3, and PIP_SUM also holds a February row and a MECHNO 9000 with no person.
    for (const char *sql : {
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBEMPN, BBCA02, BRANCH) values (101, 'Jan Kowalski', '5001', 'A1', 1)",
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBEMPN, BBCA02, BRANCH) values (102, ' Adam \"Ada\" Nowak; ', '5002', 'A2', 1)",
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBEMPN, BBCA02, BRANCH) values (104, 'Tomasz Bez Numeru', '', 'A1', 1)",
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBEMPN, BBCA02, BRANCH) values (105, 'Ewa Łęcka', '5005', 'B9', 1)",
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBEMPN, BBCA02, BRANCH) values (201, 'Łukasz Wójcik', '6001', 'A1', 2)",
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBEMPN, BBCA02, BRANCH) values (202, 'Nikt Nic', '6002', 'A1', 2)",
             "insert into PIP_MECH (MECHNO, MECH_NAME, BBEMPN, BBCA02, BRANCH) values (301, 'Obcy Oddział', '7001', 'A1', 3)",
             "insert into PIP_OT_HOURS values (101, 'AB', 1, '5001', 'AB', 20, 6, 14, '2024-01-01', '2024-03-31')",
             "insert into PIP_OT_HOURS values (101, 'AC', 1, '5001', 'AC', 4, 0, 4, '2024-01-01', '2024-03-31')",
             "insert into PIP_OT_HOURS values (101, 'AD', 1, '5001', 'AD', 2.15, 0, 2.15, '2024-03-01', '2024-03-31')",
             "insert into PIP_OT_HOURS values (102, 'AB', 1, '5002', 'AB', 2, 0, 2, '2024-01-01', '2024-03-31')",
             "insert into PIP_OT_HOURS values (102, 'AC', 1, '5002', 'AC', 1, 1, 0, '2024-01-01', '2024-03-31')",
             "insert into PIP_OT_HOURS values (201, 'AC', 2, '6001', 'AC', 3, 0, 3, '2024-01-01', '2024-03-31')",
             "insert into PIP_OT_HOURS values (201, 'AD', 2, '6001', 'AD', 1.5, 0, 1.5, '2024-03-01', '2024-03-31')",
             "insert into PIP_OT_HOURS values (301, 'AB', 3, '7001', 'AB', 5, 0, 5, '2024-01-01', '2024-03-31')",
             "insert into PIP_OR_HOURS values (102, '2024-03-04', 'OG', 1, '5002', 0.5)",
             "insert into PIP_OR_HOURS values (101, '2024-03-15', 'OG', 1, '5001', 2)",
             "insert into PIP_OR_HOURS values (101, '2024-03-15', 'OF', 1, '5001', 1.5)",
             "insert into PIP_INVOICED_HOURS (MECHNO, BRANCH, BBEMPN, HOURS, HOURS_QKF012, HOURS120, BOOKED_HOURS, EFF_PCT, DATEFROM, DATETO) "
             "values (101, 1, '5001', 4, 2.5, 6.5, 5, 130, '2024-03-01', '2024-03-31')",
             "insert into PIP_INVOICED_HOURS (MECHNO, BRANCH, BBEMPN, HOURS, HOURS_QKF012, BOOKED_HOURS, EFF_PCT, DATEFROM, DATETO) "
             "values (102, 1, '5002', -1, 0.5, 1, -50, '2024-03-01', '2024-03-31')",
             "insert into PIP_INVOICED_HOURS (MECHNO, BRANCH, BBEMPN, HOURS, HOURS100, DATEFROM, DATETO) "
             "values (104, 1, '', 3, 3, '2024-03-01', '2024-03-31')",
             "insert into PIP_INVOICED_HOURS (MECHNO, BRANCH, BBEMPN, HOURS, HOURS100, DATEFROM, DATETO) "
             "values (105, 1, '5005', 3.25, 3.25, '2024-03-01', '2024-03-31')",
             "insert into PIP_INVOICED_HOURS (MECHNO, BRANCH, BBEMPN, HOURS, HOURS100, DATEFROM, DATETO) "
             "values (301, 3, '7001', 8, 8, '2024-03-01', '2024-03-31')",
             "insert into PIP_MECH_GRAFIK values (101, '5001', '2024-05-04', '', '', 0, 'W')",
             "insert into PIP_MECH_GRAFIK values (101, '5001', '2024-05-02', '07:00', '15:00', 8, 'P')",
             "insert into PIP_MECH_GRAFIK values (101, '5001', '2024-05-01', '', '', 0, 'S')",
             "insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, BONUS_PAID) values (1, 101, 3, 2024, 500)",
             "insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, BONUS_PAID) values (1, 102, 3, 2024, 0)",
             "insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, BONUS_PAID) values (1, 105, 3, 2024, 0)",
             "insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, BONUS_PAID) values (2, 201, 3, 2024, 650.50)",
             "insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, BONUS_PAID) values (1, 101, 2, 2024, 400)",
             "insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, BONUS_PAID) values (1, 9000, 3, 2024, 0)",
             "insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, BONUS_PAID) values (3, 301, 3, 2024, 900)"})
        dm.ExecIBSQL(q, t(sql));
    // Commits the inserts before any file is written from them.
    dm.commitAndRestart();
}

} // namespace

TEST(TetaFiles, FieldCleaningAndValueTexts)
{
    // Each case pairs an input with the full field tetaCsvField returns, including the ";" it
    // appends, so the empty input gives ";" alone.
    const struct
    {
        const char *name;
        QString in;
        const char *out;
    } fields[] = {
        {"semicolon inside is dropped", t("a;b"), "ab;"},
        {"line break inside is dropped", t("a\r\nb"), "ab;"},
        {"double quote becomes an apostrophe", t("Adam \"Ada\""), "Adam 'Ada';"},
        {"tab inside is dropped", t("a\tb"), "ab;"},
        {"blanks at both ends go, inner blanks stay", t("  a  b  "), "a  b;"},
        {"control characters at the ends go", t("\x01\t x \n"), "x;"},
        {"semicolon at the end, then blanks trimmed", t("x ;"), "x;"},
        {"Polish letters pass", t("Zażółć gęślą"), "Zażółć gęślą;"},
        {"empty", QString(), ";"},
    };
    for (const auto &c : fields) {
        // Names the failing case in the gtest output, since every case shares one EXPECT line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tetaCsvField(c.in), t(c.out));
    }
    // The older AppendCSVField entry point cleans the same way: outer blanks trimmed, the inner
    // semicolon dropped.
    EXPECT_EQ(AppendCSVField(t(" SAP;ID ")), t("SAPID;"));

    // tetaValueText gives a column's text before cleaning: decimals use a comma and drop trailing
    // zeros ("7.5000" gives "7,5", "8.0000" gives "8"), negative zero loses its sign, NULL gives
    // an empty text and Text values keep their blanks.
    const struct
    {
        const char *name;
        QVariant value;
        FieldType type;
        const char *out;
    } values[] = {
        {"seven and a half", QVariant(t("7.5000")), FieldType::Decimal, "7,5"},
        {"eight", QVariant(t("8.0000")), FieldType::Decimal, "8"},
        {"zero", QVariant(t("0.0000")), FieldType::Decimal, "0"},
        {"negative zero", QVariant(t("-0.0000")), FieldType::Decimal, "0"},
        {"negative", QVariant(t("-0.5000")), FieldType::Decimal, "-0,5"},
        {"no thousands separator", QVariant(t("1234567.2500")), FieldType::Decimal, "1234567,25"},
        {"float", QVariant(2.15), FieldType::Float, "2,15"},
        {"integer", QVariant(120), FieldType::Integer, "120"},
        {"date", QVariant(QDate(2024, 3, 1)), FieldType::Date, "2024-03-01"},
        {"NULL", QVariant(), FieldType::Decimal, ""},
        {"text as stored", QVariant(t(" A1 ")), FieldType::Text, " A1 "},
    };
    for (const auto &c : values) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tetaValueText(c.value, c.type), t(c.out));
    }
}

TEST(TetaFiles, EveryKindMatchesItsReferenceByteForByte)
{
    brx::testing::TempProgramFolder folder;
    TDM dm{t("teta-files")};
    dm.connect();
    loadFixture(dm);
    brx::testing::TestShell shell;
    QTemporaryDir out;

    // Each entry is a reference file's name and the select that must reproduce it; the flag picks
    // the branch file's variant whose reference is prefixed "test_". The bonus select is given
    // month 3 of 2024 and that month's first and last days.
    const struct
    {
        const char *reference;
        QString sql;
    } files[] = {
        {"OT_N_.csv", tetaBranchFileSql(TetaBranchFile::OvertimeNight, false)},
        {"OT_50_.csv", tetaBranchFileSql(TetaBranchFile::Overtime50, false)},
        {"OT_100_.csv", tetaBranchFileSql(TetaBranchFile::Overtime100, false)},
        {"OR_.csv", tetaBranchFileSql(TetaBranchFile::OvertimeReturns, false)},
        {"IH_.csv", tetaBranchFileSql(TetaBranchFile::InvoicedHours, false)},
        {"SP_.csv", tetaBranchFileSql(TetaBranchFile::ShiftPatterns, false)},
        {"test_OT_50_.csv", tetaBranchFileSql(TetaBranchFile::Overtime50, true)},
        {"test_OR_.csv", tetaBranchFileSql(TetaBranchFile::OvertimeReturns, true)},
        {"test_IH_.csv", tetaBranchFileSql(TetaBranchFile::InvoicedHours, true)},
        {"test_SP_.csv", tetaBranchFileSql(TetaBranchFile::ShiftPatterns, true)},
        {"OT_ALL_.csv", tetaAllOvertimeSql()},
        {"IH_ALL_.csv", tetaAllInvoicedAndNightSql()},
        {"BONUS_ALL_.csv", tetaAllBonusSql(3, 2024, QDate(2024, 3, 1), QDate(2024, 3, 31))},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.reference);
        // The output keeps the reference's own name, so a mismatch message names the file on both
        // sides.
        const QString written = out.filePath(QString::fromLatin1(f.reference));
        // ASSERT stops the test at the first write that fails, before comparing against bytes that
        // were never written.
        ASSERT_TRUE(SaveQueryToCSV(dm, shell, written, f.sql));
        const QByteArray got = bytesOf(written);
        const QByteArray want = bytesOf(reference(f.reference));
        // On a mismatch both byte arrays are printed whole, so a wrong separator or line ending
        // can be seen.
        EXPECT_EQ(got, want) << "got:\n" << got.toStdString() << "\nwant:\n" << want.toStdString();
    }
}

TEST(TetaFiles, WriterFailuresAndAnEmptySelect)
{
    brx::testing::TempProgramFolder folder;
    TDM dm{t("teta-writer")};
    dm.connect();
    // Messages the writer must show are queued in advance; the final check at the end of the test
    // requires each one to have been shown.
    brx::testing::ScriptedDialogs dialogs;
    brx::testing::TestShell shell;
    QTemporaryDir out;

    {
        SCOPED_TRACE("a select without rows gives the header line alone");
        const QString path = out.filePath(t("empty.csv"));
        // No fixture is loaded in this test, so the shift-pattern select finds no rows.
        ASSERT_TRUE(SaveQueryToCSV(dm, shell, path, tetaBranchFileSql(TetaBranchFile::ShiftPatterns, false)));
        // Even with no rows, the header names each column followed by ";" and ends with CR LF.
        EXPECT_EQ(bytesOf(path), QByteArray("SAP_ID;SP_DATE;SP_START;SP_END;HOURS;DAY_TYPE;\r\n"));
    }
    {
        SCOPED_TRACE("a folder that does not exist: told so, nothing run");
        const QString path = out.filePath(t("brak/plik.csv"));
        // The message names both the missing folder and the full path of the file.
        dialogs.expectMessage(t("Folder ") + out.filePath(t("brak")) + t(" nie istnieje: nie można zapisać pliku ") + path
                              + t("."));
        // The select names a table that does not exist and throws when run, as the next case
        // shows, so a plain false return here shows the writer stopped before running it.
        EXPECT_FALSE(SaveQueryToCSV(dm, shell, path, t("select * from no_such_table")));
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        SCOPED_TRACE("a failing select throws and leaves the existing file as it was");
        const QString path = out.filePath(t("old.csv"));
        ASSERT_TRUE(writeFile(path, "old\r\n"));
        // The failing select raises DataError, and the old bytes surviving show the target is not
        // truncated before the select succeeds.
        EXPECT_THROW(SaveQueryToCSV(dm, shell, path, t("select * from no_such_table")), DataError);
        EXPECT_EQ(bytesOf(path), QByteArray("old\r\n"));
    }
    // Every scripted message was consumed; one left over means the writer did not show it.
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST(TetaFiles, DeliveryNeverReplacesAnotherFile)
{
    QTemporaryDir dir;
    const QString local = dir.filePath(t("OT_N_X_20240331_1425.csv"));
    ASSERT_TRUE(writeFile(local, "SAP_ID;\r\n5001;\r\n"));
    QDir(dir.path()).mkpath(t("teta"));
    const QString folder = dir.filePath(t("teta"));

    // Blanks trailing the folder setting are trimmed and the name is joined with "/".
    const QString fresh = tetaTargetPath(folder + t("  "), t("OT_N_X_20240331_1425.csv"));
    EXPECT_EQ(fresh, folder + t("/OT_N_X_20240331_1425.csv"));
    // A missing target is written with the local file's exact bytes.
    EXPECT_EQ(copyToTeta(local, fresh), TetaTargetState::Delivered);
    EXPECT_EQ(bytesOf(fresh), bytesOf(local));
    // A second run in the same minute with the same content: delivered.
    EXPECT_EQ(copyToTeta(local, fresh), TetaTargetState::Delivered);

    // The same name holding other data (TETA would read the older file): not delivered, left alone.
    const QString other = folder + t("/OT_N_X_20240331_1426.csv");
    ASSERT_TRUE(writeFile(other, "older\r\n"));
    // A target holding different bytes is reported as OtherFileThere and kept as it was, not
    // overwritten.
    EXPECT_EQ(copyToTeta(local, other), TetaTargetState::OtherFileThere);
    EXPECT_EQ(bytesOf(other), QByteArray("older\r\n"));

    // A target in a folder that does not exist is not created and reports NotCopied.
    EXPECT_EQ(copyToTeta(local, dir.filePath(t("missing/x.csv"))), TetaTargetState::NotCopied);
    // A blank folder setting: the name alone, never copied anywhere.
    EXPECT_EQ(tetaTargetPath(t("  "), t("x.csv")), t("x.csv"));
    EXPECT_EQ(copyToTeta(local, t("x.csv")), TetaTargetState::NotCopied);
    EXPECT_FALSE(QFile::exists(t("x.csv")));

    // The name is the prefix, the trimmed tag, "_", then the time as yyyyMMdd_HHmm and ".csv";
    // seconds are dropped, so 14:25:59 gives 1425.
    EXPECT_EQ(tetaFileName(t("OT_N_"), t(" KW19 "), QDateTime(QDate(2024, 3, 31), QTime(14, 25, 59))),
              t("OT_N_KW19_20240331_1425.csv"));
    // An empty tag adds no extra "_", and hours and minutes are zero-padded: 9:05 gives 0905.
    EXPECT_EQ(tetaFileName(t("IH_ALL_"), QString(), QDateTime(QDate(2024, 3, 31), QTime(9, 5))),
              t("IH_ALL_20240331_0905.csv"));
}

TEST(TetaFiles, MailRecipientAndBody)
{
    // User ids whose mail always goes to the privileged recipients, whatever addresses they have.
    const QStringList privileged{t("ADMBRX1"), t("ADMBRX2")};
    // Each case gives the user's own address, the TETA_MAIL setting and the user id; blank-only
    // values count as empty, and the fallback address is the same in every case.
    const struct
    {
        const char *name;
        const char *own, *tetaMail, *user;
        const char *expected;
    } cases[] = {
        {"the user's own address first", " jan@d.pl ", "kadry@d.pl", "JKOWAL", "jan@d.pl"},
        {"then TETA_MAIL", "", "kadry@d.pl", "JKOWAL", "kadry@d.pl"},
        {"then the fallback", "  ", "  ", "JKOWAL", "teta@importer.pl"},
        {"a privileged user always the privileged recipients", "jan@d.pl", "kadry@d.pl", " ADMBRX2 ",
         "a@importer.pl; b@importer.pl"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tetaMailRecipients(t(c.own), t(c.tetaMail), t("teta@importer.pl"), t(c.user), privileged,
                                     t("a@importer.pl; b@importer.pl")),
                  t(c.expected));
    }
    // The body splits the path into the file name and its folder, keeping the folder's trailing
    // "/"; the flag chooses the success text or the upper-case failure text.
    EXPECT_EQ(tetaMailBody(t("/srv/teta/ot/OT_N_X_1.csv"), true),
              t("Plik  OT_N_X_1.csv  został dodany do folderu  /srv/teta/ot/"));
    EXPECT_EQ(tetaMailBody(t("/srv/teta/ot/OT_N_X_1.csv"), false),
              t("BŁĄD : Plik  OT_N_X_1.csv  NIE ZOSTAŁ DODANY do folderu : /srv/teta/ot/"));
}
