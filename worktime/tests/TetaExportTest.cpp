// The two TETA exports from the menu on the demo host: the branch files written into the documents folder,
// copied into their TETA folders and mailed (a real SMTP server on loopback) with the file attached; the test
// variant into a picked folder without mails; a target that holds other data, a mail the server refuses; the
// importer-level files with and without the month's Workshop Performance rebuild, and a privileged user who
// keeps the files local.

#include "core/InstallSettings.h"
#include "core/Termination.h"
#include "core/Windows1250.h"
#include "mail/tests/SmtpSink.h"
#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "testing/SmallDisk.h"
#include "worktime/TetaDelivery.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/syscall.h>
#include <unistd.h>

using namespace brx;
using namespace brx::testing;
using brx::mail::testing::SmtpSink;

namespace {

QString t(const char *s) { return QString::fromUtf8(s); }

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A documents folder of the test's own (HOME, or `homeFolder` when given), TETA folders and the mail server
// of the installation.
struct TetaFixture
{
    explicit TetaFixture(ReportBench &bench, const char *user = "JKOWAL", const QString &homeFolder = QString())
    {
        oldHome = qgetenv("HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QString homePath = homeFolder.isEmpty() ? home.path() : homeFolder;
        qputenv("HOME", homePath.toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        documents = homePath + t("/Documents");
        for (const char *f : {"ot_n", "ot_50", "ot_100", "or", "ih", "sp"})
            QDir(teta.path()).mkpath(QString::fromLatin1(f));
        const QString ini = bench.folder.filePath(InstallSettings::fileName());
        InstallSettings::write(ini, {{t("SmtpHost"), t("127.0.0.1")},
                                     {t("SmtpPort"), QString::number(sink.port())},
                                     {t("SmtpTls"), t("off")},
                                     {t("ReportMailSender"), t("noreply@dealer.example.pl")},
                                     {t("PrivilegedUserIds"), t("ADMBRX1,ADMBRX2")},
                                     {t("TetaFallbackRecipient"), t("teta@importer.example.pl")},
                                     {t("TetaPrivilegedRecipients"), t("admin1@importer.example.pl; admin2@importer.example.pl")}});
        bench.installation = InstallSettings(ini);
        const QString userId = QString::fromLatin1(user);
        const QString root = teta.path();
        bench.adjustContext = [userId, root](ReportContext &c) {
            c.settings.userId = userId;
            c.settings.record.set(ust::TETA_KLASA_MECH, t("DO"));
            c.settings.record.set(ust::DEALER, t("KW19 "));
            c.settings.record.set(ust::TETA_MAIL, t("kadry@dealer.example.pl"));
            c.settings.record.set(ust::TETA_FOLDER_OT_N, root + t("/ot_n "));
            c.settings.record.set(ust::TETA_FOLDER_OT_50, root + t("/ot_50"));
            c.settings.record.set(ust::TETA_FOLDER_OT_100, root + t("/ot_100"));
            c.settings.record.set(ust::TETA_FOLDER_OR, root + t("/or"));
            c.settings.record.set(ust::TETA_FOLDER_IH, root + t("/ih"));
            c.settings.record.set(ust::TETA_FOLDER_SP, root + t("/sp"));
        };
        setTetaMailPause(0);
    }
    ~TetaFixture()
    {
        qputenv("HOME", oldHome);
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);
        setTetaMailPause(3000);
    }
    QString folder(const char *kind) const { return teta.filePath(QString::fromLatin1(kind)); }

    QTemporaryDir home;
    QTemporaryDir teta;
    QString documents;
    SmtpSink sink;
    QByteArray oldHome, oldConfig;
};

QString subjectOf(const SmtpSink::Received &mail)
{
    return mail.parsed.value(t("headers")).toObject().value(t("Subject")).toString();
}

QJsonArray partsOf(const SmtpSink::Received &mail)
{
    return mail.parsed.value(t("parts")).toArray();
}

QString bodyOf(const SmtpSink::Received &mail)
{
    return QString::fromUtf8(QByteArray::fromBase64(partsOf(mail).at(0).toObject().value(t("data")).toString().toLatin1()));
}

// The dialog of the branch export: the hours of September 2026 (a quarter's end), the shift patterns of
// October, the kinds ticked as given; `withoutSending` presses "Pliki bez wysyłania do TETY".
std::function<void(ParamDialog &)> branchDialog(bool all, bool withoutSending)
{
    return [all, withoutSending](ParamDialog &d) {
        setPeriod(d, "JvDEHoursOdDaty", "JvDEHoursDoDaty", QDate(2026, 9, 1), QDate(2026, 9, 30));
        setPeriod(d, "JvDESPOdDaty", "JvDESPDoDaty", QDate(2026, 10, 1), QDate(2026, 10, 31));
        for (const char *box : {"chbOvertime", "chbOvertimeReturns", "chbInvoicedHours", "chbShiftPattern"})
            d.form().control<QCheckBox>(QString::fromLatin1(box))->setChecked(all || QByteArray(box) == "chbOvertime");
        if (withoutSending)
            d.JvBitBtn1Click();
        else
            d.btnOKClick();
    };
}

} // namespace

TEST(TetaExport, BranchFilesLandInTheirFoldersAndAreMailedWithTheFile)
{
    ReportBench bench(t("PLQK0PD01"), 1);
    DialogDriver dialog(bench);
    TetaFixture fx(bench);
    ASSERT_TRUE(fx.sink.startError().isEmpty()) << fx.sink.startError().toStdString();
    dialog.drive = branchDialog(true, false);
    dialog.dialogs.expectMessage(t("Czy wysłać dane do TETY?"), DialogSeam::Answer::Yes)
        .expectMessage(t("Procedura exportu plików do TETA  zakończona poprawnie"));
    const ReportRegistry::Result result = bench.run(t("MITETA_BranchClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);

    // Six files, each in its own folder, each the same bytes as its local copy in the documents folder.
    const struct
    {
        const char *folder, *prefix, *title, *header;
    } kinds[] = {
        {"ot_n", "OT_N_KW19_20261214_0730.csv", "KW19   Zarejestrowane nadgodziny Nocne", "SAP_ID;CATEGORY;HOURS;"},
        {"ot_50", "OT_50_KW19_20261214_0730.csv", "KW19   Zarejestrowane nadgodziny 50", "SAP_ID;CATEGORY;HOURS;"},
        {"ot_100", "OT_100_KW19_20261214_0730.csv", "KW19   Zarejestrowane nadgodziny 100", "SAP_ID;CATEGORY;HOURS;"},
        {"or", "OR_KW19_20261214_0730.csv", "KW19   Odebrane nadgodziny", "SAP_ID;OR_DATE;OR_HOURS;"},
        {"ih", "IH_KW19_20261214_0730.csv", "KW19   Godziny zafakturowane",
         "SAP_ID;INV_HOURS_100TO120;INV_HOURS_120TO140;INV_HOURS_140TO160;INV_HOURS_160TO180;INV_HOURS_180TO200;INV_HOURS_PLUS200;"},
        {"sp", "SP_KW19_20261214_0730.csv", "KW19   Harmonogramy", "SAP_ID;SP_DATE;SP_START;SP_END;HOURS;DAY_TYPE;"},
    };
    const auto received = fx.sink.received();
    ASSERT_EQ(received.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const auto &k = kinds[i];
        SCOPED_TRACE(k.prefix);
        const QString name = QString::fromLatin1(k.prefix);
        ASSERT_EQ(filesIn(fx.folder(k.folder)), QStringList{name});
        const QByteArray target = bytesOf(fx.folder(k.folder) + QLatin1Char('/') + name);
        EXPECT_EQ(target, bytesOf(fx.documents + QLatin1Char('/') + name));
        EXPECT_TRUE(target.startsWith(QByteArray(QByteArray(k.header) + "\r\n")));
        EXPECT_TRUE(target.endsWith("\r\n"));
        // The mail: to the user's own address, the subject (DEALER as stored, "KW19 ", and two blanks), the
        // body line and the file attached.
        const SmtpSink::Received &mail = received.at(i);
        EXPECT_EQ(mail.mailFrom, t("noreply@dealer.example.pl"));
        EXPECT_EQ(mail.rcptTo, QStringList{t("jkowal@dealer01.example.pl")});
        EXPECT_EQ(subjectOf(mail).toStdString(), std::string(k.title));
        EXPECT_EQ(bodyOf(mail), t("Plik  ") + name + t("  został dodany do folderu  ") + fx.folder(k.folder) + t("/"));
        const QJsonArray parts = partsOf(mail);
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts.at(1).toObject().value(t("filename")).toString(), name);
        EXPECT_EQ(QByteArray::fromBase64(parts.at(1).toObject().value(t("data")).toString().toLatin1()), target);
    }

    // The demo has content: the invoiced-hours file lists every person of the table with a payroll number,
    // and the shift patterns hold October's days.
    QSqlQuery q(bench.localDb.IBDBReports());
    ASSERT_TRUE(q.exec(t("select count(*) from PIP_INVOICED_HOURS where trim(BBEMPN) <> ''")) && q.next());
    const int invoicedPersons = q.value(0).toInt();
    EXPECT_GT(invoicedPersons, 0);
    EXPECT_EQ(bytesOf(fx.folder("ih") + t("/IH_KW19_20261214_0730.csv")).count("\r\n"), invoicedPersons + 1);
    const QByteArray shifts = bytesOf(fx.folder("sp") + t("/SP_KW19_20261214_0730.csv"));
    EXPECT_TRUE(shifts.contains(";2026-10-01;")) << shifts.left(300).toStdString();
    EXPECT_FALSE(shifts.contains(";2026-09-30;"));

    const QStringList &status = bench.shell.statusLines;
    EXPECT_TRUE(status.contains(t("Trwa przetwarzanie danych o Harmonogramach - proszę czekać")));
    EXPECT_TRUE(status.contains(t("Koniec procedury tworzenia pliku Nadgodzin Nocnych do TETA")));
    EXPECT_TRUE(status.contains(t("Wysyłanie maila z plikiem Nadgodzin Nocnych") + fx.folder("ot_n")
                                + t("/OT_N_KW19_20261214_0730.csv")));
    EXPECT_TRUE(status.contains(t("Mail(e) wysłany(e) do TETA")));
    EXPECT_EQ(status.last(), t("Koniec procedury exportu plików do TETA"));
}

TEST(TetaExport, TestVariantWritesTheReaderColumnsIntoThePickedFolderWithoutMail)
{
    ReportBench bench(t("PLQK0PD01"), 1);
    DialogDriver dialog(bench);
    TetaFixture fx(bench);
    QTemporaryDir picked;
    bench.now = QDateTime(QDate(2026, 11, 5), QTime(9, 1));
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "JvDEHoursOdDaty", "JvDEHoursDoDaty", QDate(2026, 10, 1), QDate(2026, 10, 31));
        setPeriod(d, "JvDESPOdDaty", "JvDESPDoDaty", QDate(2026, 10, 1), QDate(2026, 10, 31));
        d.form().control<QCheckBox>(t("chbOvertimeReturns"))->setChecked(true);
        d.JvBitBtn1Click();
    };
    dialog.dialogs.expectDirectory(picked.path())
        .expectMessage(t("Procedura exportu plików do TETA  zakończona poprawnie"));
    const ReportRegistry::Result result = bench.run(t("MITETA_BranchClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    // October is no quarter's end: the night overtime alone of the overtime files.
    EXPECT_EQ(filesIn(picked.path()), (QStringList{t("IH_KW19_20261105_0901.csv"), t("OR_KW19_20261105_0901.csv"),
                                                   t("OT_N_KW19_20261105_0901.csv"), t("SP_KW19_20261105_0901.csv")}));
    EXPECT_TRUE(bytesOf(picked.filePath(t("IH_KW19_20261105_0901.csv")))
                    .startsWith("SAP_ID;MECH_NAME;INV_HOURS;INV_HOURS_100TO120;"));
    EXPECT_TRUE(bytesOf(picked.filePath(t("OT_N_KW19_20261105_0901.csv")))
                    .startsWith("SAP_ID;MECH_NAME;CATEGORY;HOURS;DATA_OD;DATA_DO;\r\n"));
    for (const char *f : {"ot_n", "or", "ih", "sp"})
        EXPECT_TRUE(filesIn(fx.folder(f)).isEmpty()) << f;
    EXPECT_TRUE(fx.sink.received().isEmpty());
}

TEST(TetaExport, AnOlderFileAtTheTargetAndARefusedMailEndTheRunInError)
{
    ReportBench bench(t("PLQK0PD01"), 1);
    DialogDriver dialog(bench);
    TetaFixture fx(bench);
    // The night-overtime target already holds other data of the same minute.
    const QString older = fx.folder("ot_n") + t("/OT_N_KW19_20261214_0730.csv");
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SAP_ID;CATEGORY;HOURS;\r\n");
    }
    // The mail server takes no mail from this sender's domain: the installation names a server that is gone.
    const QString ini = bench.folder.filePath(InstallSettings::fileName());
    InstallSettings::write(ini, {{t("SmtpHost"), t("127.0.0.1")},
                                 {t("SmtpPort"), QString::number(SmtpSink::freePort())},
                                 {t("SmtpTls"), t("off")},
                                 {t("ReportMailSender"), t("noreply@dealer.example.pl")}});
    bench.installation = InstallSettings(ini);
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "JvDEHoursOdDaty", "JvDEHoursDoDaty", QDate(2026, 11, 1), QDate(2026, 11, 30));
        for (const char *box : {"chbInvoicedHours", "chbShiftPattern"})
            d.form().control<QCheckBox>(QString::fromLatin1(box))->setChecked(false);
        d.btnOKClick();
    };
    dialog.dialogs.expectMessage(t("Czy wysłać dane do TETY?"), DialogSeam::Answer::Yes)
        .expectMessage(t("nie zostal wyslany na serwer TETY: w folderze TETA jest już inny zbiór"))
        .expectMessage(QString()) // the mail layer's own message of the refused mail
        .expectMessage(t("Procedura exportu plików do TETA  ZAKOŃCZONA BŁĘDEM"));
    const ReportRegistry::Result result = bench.run(t("MITETA_BranchClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    EXPECT_EQ(bytesOf(older), QByteArray("SAP_ID;CATEGORY;HOURS;\r\n"));
    EXPECT_TRUE(QFile::exists(fx.documents + t("/OT_N_KW19_20261214_0730.csv")));
    EXPECT_FALSE(bench.shell.statusLines.contains(t("Mail(e) wysłany(e) do TETA")));
}

namespace {

// The month dialog of the importer-level export: month `index` (0 = January) of the current year.
std::function<void(ParamDialog &)> monthDialog(int index)
{
    return [index](ParamDialog &d) {
        d.form().setRadioIndex(t("RGMonth"), index);
        d.btnOKClick();
    };
}

bool hasWorkshopPerformanceTemplate(ReportBench &bench)
{
    return QFile::exists(bench.folder.filePath(t("Skeleton/PIP-WP.xlsx")));
}

} // namespace

TEST(TetaExport, ImporterFilesOfAQuarterEndWithTheBonusesOfTheRebuiltMonth)
{
    ReportBench bench(t("PLQK0PD01"), 1);
    DialogDriver dialog(bench);
    TetaFixture fx(bench);
    ASSERT_TRUE(hasWorkshopPerformanceTemplate(bench));
    // A September row of PIP_SUM from an earlier run that the rebuild must replace.
    QSqlQuery stale(bench.localDb.IBDBReports());
    ASSERT_TRUE(stale.exec(t("insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, BONUS_PAID) values (1, 8888, 9, 2026, 777)")));
    bench.localDb.commitAndRestart();
    dialog.drive = monthDialog(8);
    dialog.dialogs.expectMessage(t("Koniec procedury exportu zbiorczych plików MZLT do TETA"));
    const ReportRegistry::Result result = bench.run(t("MITETA_AllClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    EXPECT_EQ(dialog.dialogs.lastText(), t("Koniec procedury exportu zbiorczych plików MZLT do TETA"));

    EXPECT_EQ(filesIn(fx.folder("ot_50")), QStringList{t("OT_ALL_20261214_0730.csv")});
    EXPECT_EQ(filesIn(fx.folder("ih")), (QStringList{t("BONUS_ALL_20261214_0730.csv"), t("IH_ALL_20261214_0730.csv")}));
    for (const char *name : {"ot_50/OT_ALL_20261214_0730.csv", "ih/IH_ALL_20261214_0730.csv", "ih/BONUS_ALL_20261214_0730.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bytesOf(fx.teta.filePath(QString::fromLatin1(name))),
                  bytesOf(fx.documents + QLatin1Char('/') + QFileInfo(QString::fromLatin1(name)).fileName()));
    }
    // The bonus file: the rebuilt month only (the stale row is gone), the month's first and last day on every row.
    const QString bonus = cp1250::decode(bytesOf(fx.folder("ih") + t("/BONUS_ALL_20261214_0730.csv")));
    QStringList lines = bonus.split(t("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.takeFirst(), t("DEALER_NAME;SAP_ID;MECH_NAME;BONUS_PAID;DATA_OD;DATA_DO;"));
    for (const QString &line : lines) {
        EXPECT_TRUE(line.startsWith(t("Auto-Truck Serwis "))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(t(";2026-09-01;2026-09-30;"))) << line.toStdString();
    }
    EXPECT_FALSE(bonus.contains(t(";777;")));
    QSqlQuery rows(bench.localDb.IBDBReports());
    ASSERT_TRUE(rows.exec(t("select count(*) from PIP_SUM s join P_QKF220 d on d.BRANCH = s.BRANCH and d.LIB = 'PL01' "
                            "join PIP_MECH m on m.MECHNO = s.MECHNO where s.DATA_MM = 9 and s.DATA_YY = 2026")) && rows.next());
    EXPECT_EQ(lines.size(), rows.value(0).toInt());

    // Three mails, in the order of the files, each with its file.
    const auto received = fx.sink.received();
    ASSERT_EQ(received.size(), 3);
    const char *subjects[] = {"KW19   Zarejestrowane nadgodziny 50/100", "KW19   Godziny zafakturowane i godziny nocne",
                              "KW19   Bonusy mechanikow"};
    const char *files[] = {"OT_ALL_20261214_0730.csv", "IH_ALL_20261214_0730.csv", "BONUS_ALL_20261214_0730.csv"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(subjectOf(received.at(i)).toStdString(), std::string(subjects[i]));
        EXPECT_EQ(received.at(i).rcptTo, QStringList{t("jkowal@dealer01.example.pl")});
        const QJsonArray parts = partsOf(received.at(i));
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts.at(1).toObject().value(t("filename")).toString(), QString::fromLatin1(files[i]));
    }
}

TEST(TetaExport, NoBonusFileFromAMonthThatWasNotRebuilt)
{
    ReportBench bench(t("PLQK0PD01"), 1);
    DialogDriver dialog(bench);
    TetaFixture fx(bench);
    // No Workshop Performance template: the month is not rebuilt, so whatever PIP_SUM holds is never sent.
    ASSERT_TRUE(QFile::remove(bench.folder.filePath(t("Skeleton/PIP-WP.xlsx"))));
    QSqlQuery stale(bench.localDb.IBDBReports());
    ASSERT_TRUE(stale.exec(t("insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, BONUS_PAID) values (1, 8888, 11, 2026, 777)")));
    bench.localDb.commitAndRestart();
    dialog.drive = monthDialog(10);
    dialog.dialogs.expectMessage(t("Brak zbioru: "))
        .expectMessage(t("Zbiór BONUS_ALL_ nie został utworzony"))
        .expectMessage(t("Koniec procedury exportu zbiorczych plików MZLT do TETA ZAKOŃCZONA BŁĘDEM"));
    const ReportRegistry::Result result = bench.run(t("MITETA_AllClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    // November: no overtime file; the invoiced hours alone, with their mail.
    EXPECT_TRUE(filesIn(fx.folder("ot_50")).isEmpty());
    EXPECT_EQ(filesIn(fx.folder("ih")), QStringList{t("IH_ALL_20261214_0730.csv")});
    EXPECT_FALSE(QFile::exists(fx.documents + t("/BONUS_ALL_20261214_0730.csv")));
    const auto received = fx.sink.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(subjectOf(received.first()).toStdString(), std::string("KW19   Godziny zafakturowane i godziny nocne"));
}

TEST(TetaExport, APrivilegedUserWhoKeepsTheFilesLocalStillGetsTheMails)
{
    ReportBench bench(t("PLQK0PD01"), 1);
    DialogDriver dialog(bench);
    TetaFixture fx(bench, "ADMBRX1");
    ASSERT_TRUE(hasWorkshopPerformanceTemplate(bench));
    dialog.drive = monthDialog(10);
    dialog.dialogs.expectMessage(t("Czy kopiować plik na serwer ?"), DialogSeam::Answer::No)
        .expectMessage(t("Czy kopiować plik na serwer ?"), DialogSeam::Answer::No)
        .expectMessage(t("Koniec procedury exportu zbiorczych plików MZLT do TETA"));
    const ReportRegistry::Result result = bench.run(t("MITETA_AllClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    EXPECT_EQ(dialog.dialogs.lastText(), t("Koniec procedury exportu zbiorczych plików MZLT do TETA"));
    EXPECT_TRUE(filesIn(fx.folder("ih")).isEmpty());
    EXPECT_EQ(filesIn(fx.documents), (QStringList{t("BONUS_ALL_20261214_0730.csv"), t("IH_ALL_20261214_0730.csv")}));
    const auto received = fx.sink.received();
    ASSERT_EQ(received.size(), 2);
    for (const auto &mail : received) {
        EXPECT_EQ(mail.rcptTo, (QStringList{t("admin1@importer.example.pl"), t("admin2@importer.example.pl")}));
        EXPECT_TRUE(bodyOf(mail).startsWith(t("BŁĄD : Plik  "))) << bodyOf(mail).toStdString();
        EXPECT_EQ(partsOf(mail).size(), 1);
    }
}

TEST(TetaExport, TheUserIdIsBoundIntoTheHostLookUpTrimmedAndUpperCased)
{
    const struct
    {
        const char *name, *user, *recipient;
    } cases[] = {
        {"blanks and lower case", " jkowal ", "jkowal@dealer01.example.pl"},
        {"a quote cannot widen the select", "X' OR 'A'='A", "kadry@dealer.example.pl"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportBench bench(t("PLQK0PD01"), 1);
        DialogDriver dialog(bench);
        TetaFixture fx(bench, c.user);
        const QString file = fx.folder("ih") + t("/IH_ALL_20261214_0730.csv");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SAP_ID;\r\n");
        f.close();
        ReportContext context = bench.context();
        EXPECT_TRUE(WyslijMailTETA(context, file, t("Godziny zafakturowane i godziny nocne"), true));
        const auto received = fx.sink.received();
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.first().rcptTo, QStringList{QString::fromLatin1(c.recipient)});
    }
}

TEST(TetaExport, ShiftPatternsAloneOnTheirOwnRangeMatchTheDemoReference)
{
    // Dealer 01, branch 1 of the demo: six mechanics on shift Z1 (7 to 15, half an hour's break) from Monday to
    // Friday; 1 and 11 November are holidays. The reference demo01_SP_.csv was worked out from that plan.
    ReportBench bench(t("PLQK0PD01"), 1);
    DialogDriver dialog(bench);
    TetaFixture fx(bench);
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "JvDEHoursOdDaty", "JvDEHoursDoDaty", QDate(2026, 9, 1), QDate(2026, 9, 30));
        setPeriod(d, "JvDESPOdDaty", "JvDESPDoDaty", QDate(2026, 10, 31), QDate(2026, 11, 11));
        for (const char *box : {"chbOvertime", "chbOvertimeReturns", "chbInvoicedHours"})
            d.form().control<QCheckBox>(QString::fromLatin1(box))->setChecked(false);
        d.form().control<QCheckBox>(t("chbShiftPattern"))->setChecked(true);
        d.btnOKClick();
    };
    dialog.dialogs.expectMessage(t("Czy wysłać dane do TETY?"), DialogSeam::Answer::Yes)
        .expectMessage(t("Procedura exportu plików do TETA  zakończona poprawnie"));
    const ReportRegistry::Result result = bench.run(t("MITETA_BranchClick"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    const QByteArray written = bytesOf(fx.folder("sp") + t("/SP_KW19_20261214_0730.csv"));
    const QByteArray reference =
        bytesOf(QDir(brx::testing::sourceDir()).filePath(t("worktime/tests/teta/demo01_SP_.csv")));
    EXPECT_EQ(written, reference) << written.toStdString();
    // The other kinds did not run: no other file, one mail.
    for (const char *f : {"ot_n", "ot_50", "ot_100", "or", "ih"})
        EXPECT_TRUE(filesIn(fx.folder(f)).isEmpty()) << f;
    EXPECT_EQ(fx.sink.received().size(), 1);
    EXPECT_FALSE(bench.shell.statusLines.contains(t("Trwa przetwarzanie danych o Nadgodzinach - proszę czekać")));
}

// A documents folder too full for this month's files, each with an earlier file of its name in it: nothing is
// copied into a TETA folder or attached to a mail, each mail says the file was not added, and the run ends in
// error. Both exports, each in a process of its own with the documents folder on a small disk.
TEST(TetaExport, AFileThatCouldNotBeWrittenIsNeitherCopiedNorMailed)
{
    // November: the night overtime alone of the branch files; the invoiced hours and the bonuses of the
    // importer's.
    const auto branchNovember = [](ParamDialog &d) {
        setPeriod(d, "JvDEHoursOdDaty", "JvDEHoursDoDaty", QDate(2026, 11, 1), QDate(2026, 11, 30));
        for (const char *box : {"chbOvertimeReturns", "chbInvoicedHours", "chbShiftPattern"})
            d.form().control<QCheckBox>(QString::fromLatin1(box))->setChecked(false);
        d.form().control<QCheckBox>(t("chbOvertime"))->setChecked(true);
        d.btnOKClick();
    };
    const struct
    {
        const char *name, *handler;
        std::function<void(ParamDialog &)> drive;
        QStringList files;
        const char *folder; // the TETA folder of every file of the case
        QString question, end;
    } cases[] = {
        {"branch files", "MITETA_BranchClick", branchNovember, {t("OT_N_KW19_20261214_0730.csv")}, "ot_n",
         t("Czy wysłać dane do TETY?"), t("Procedura exportu plików do TETA  ZAKOŃCZONA BŁĘDEM")},
        {"importer files", "MITETA_AllClick", monthDialog(10),
         {t("IH_ALL_20261214_0730.csv"), t("BONUS_ALL_20261214_0730.csv")}, "ih", QString(),
         t("Koniec procedury exportu zbiorczych plików MZLT do TETA ZAKOŃCZONA BŁĘDEM")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString documents = home.filePath(t("Documents"));
        ASSERT_TRUE(QDir().mkpath(documents));
        const brx::testing::ChildRun run = brx::testing::runInOwnMountNamespace([&](const auto &) {
            QString why;
            ASSERT_TRUE(brx::testing::mountSmallDisk(documents, 64 * 1024, &why)) << why.toStdString();
            ReportBench bench(t("PLQK0PD01"), 1);
            DialogDriver dialog(bench);
            TetaFixture fx(bench, "JKOWAL", home.path());
            ASSERT_TRUE(fx.sink.startError().isEmpty()) << fx.sink.startError().toStdString();
            const QByteArray earlier("SAP_ID;CATEGORY;HOURS;\r\nwczesniejszy;\r\n");
            for (const QString &file : c.files) {
                QFile f(documents + QLatin1Char('/') + file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
            }
            ASSERT_TRUE(brx::testing::fillDisk(documents + t("/wypelnienie")));
            dialog.drive = c.drive;
            if (!c.question.isEmpty())
                dialog.dialogs.expectMessage(c.question, DialogSeam::Answer::Yes);
            for (const QString &file : c.files)
                dialog.dialogs.expectMessage(t("Brak miejsca na dysku: nie można zapisać pliku ") + documents
                                             + QLatin1Char('/') + file + QLatin1Char('.'));
            dialog.dialogs.expectMessage(c.end);
            const ReportRegistry::Result result = bench.run(QString::fromLatin1(c.handler));
            ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
            EXPECT_EQ(dialog.dialogs.pending(), 0);
            EXPECT_EQ(dialog.dialogs.lastText().toStdString(), c.end.toStdString());
            EXPECT_TRUE(filesIn(fx.folder(c.folder)).isEmpty());
            const auto received = fx.sink.received();
            ASSERT_EQ(received.size(), c.files.size());
            for (int i = 0; i < c.files.size(); ++i) {
                SCOPED_TRACE(c.files.at(i).toStdString());
                EXPECT_EQ(bytesOf(documents + QLatin1Char('/') + c.files.at(i)), earlier);
                const QString body = t("BŁĄD : Plik  ") + c.files.at(i) + t("  NIE ZOSTAŁ DODANY do folderu : ")
                                     + fx.folder(c.folder) + t("/");
                EXPECT_EQ(bodyOf(received.at(i)).toStdString(), body.toStdString());
                EXPECT_EQ(partsOf(received.at(i)).size(), 1);
            }
        });
        if (run.skipped)
            GTEST_SKIP() << run.output.toStdString();
        EXPECT_TRUE(run.passed) << run.output.toStdString();
    }
}

namespace {

// The threads of this process, by id.
QStringList threadIds()
{
    return QDir(t("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// A stop (SIGTERM) while the first of the six mails waits for the server: that mail is given up, no further mail
// starts and no further connection opens; the run ends as cut short, logged and not shown (no message follows).
TEST(TetaExport, AStopDuringTheMailsStartsNoFurtherMail)
{
    // The signals taken as the program takes them, by a thread of their own. The test process has threads that
    // started before and do not block the signal, so the stop goes to that thread itself.
    const QStringList before = threadIds();
    ASSERT_TRUE(TerminationSignals::catchEarly());
    QStringList taker = threadIds();
    for (const QString &id : before)
        taker.removeAll(id);
    ASSERT_EQ(taker.size(), 1) << "the thread that takes the signals";
    const pid_t takerId = pid_t(taker.first().toInt());
    ReportBench bench(t("PLQK0PD01"), 1);
    DialogDriver dialog(bench);
    TetaFixture fx(bench);
    ASSERT_TRUE(fx.sink.startError().isEmpty()) << fx.sink.startError().toStdString();
    dialog.drive = branchDialog(true, false);
    dialog.dialogs.expectMessage(t("Czy wysłać dane do TETY?"), DialogSeam::Answer::Yes);
    ASSERT_TRUE(fx.sink.hold());
    bool stopped = false;
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (!stopped && fx.sink.holding()) {
            ::syscall(SYS_tgkill, ::getpid(), takerId, SIGTERM);
            stopped = true;
        }
    });
    stop.start(10);
    const ReportRegistry::Result result = bench.run(t("MITETA_BranchClick"));
    stop.stop();
    fx.sink.release();
    EXPECT_TRUE(stopped) << "no mail reached the server";
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Failed) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    EXPECT_TRUE(fx.sink.received().isEmpty());
    EXPECT_EQ(fx.sink.conversations(), 1);
    QFile logFile(bench.folder.filePath(t("log/log_txt.log")));
    const QString log = logFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(logFile.readAll()) : QString();
    // One mail given up, none started after it.
    EXPECT_EQ(log.count(t("Mail nie został wysłany")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(t("Wysyłanie przerwane: program kończy pracę."))) << log.toStdString();
    EXPECT_TRUE(log.contains(t("Wysyłanie maili do TETA przerwane na sygnał SIGTERM: pominięto 5 z 6 maili.")))
        << log.toStdString();
    // The six files were delivered before the mails.
    for (const char *kind : {"ot_n", "ot_50", "ot_100", "or", "ih", "sp"})
        EXPECT_EQ(filesIn(fx.folder(kind)).size(), 1) << kind;
}
