// The service-package statements without a host: the library walk, its failures and the texts it writes.
#include "reports/ServicePackages.h"

#include "data/HostConnection.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/ExcelAutomation.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <gtest/gtest.h>

using namespace brx;

// Checks the 25-slot table: indices 0 to 19 hold PLQK0PD01 to PLQK0PD05 then PLQK0PD08 to
// PLQK0PD22 without further gaps (15 slots from index 5 to 19 for 08 to 22), and indices 20 to 24
// are blank.
TEST(ServicePackages, LibrarySlotsAndDealerCodes)
{
    const QStringList &slots_ = packageLibrarySlots();
    ASSERT_EQ(slots_.size(), 25);
    EXPECT_EQ(slots_.at(0), QStringLiteral("PLQK0PD01"));
    EXPECT_EQ(slots_.at(4), QStringLiteral("PLQK0PD05"));
    EXPECT_EQ(slots_.at(5), QStringLiteral("PLQK0PD08")); // dealers 06 and 07 have no library
    EXPECT_EQ(slots_.at(19), QStringLiteral("PLQK0PD22"));
    for (int i = 20; i < 25; ++i)
        EXPECT_TRUE(slots_.at(i).isEmpty()) << i;
    // In both cases shown, the dealer code is "PL" followed by the library's last two digits.
    EXPECT_EQ(dealerCodeOfLibrary(QStringLiteral("PLQK0PD04")), QStringLiteral("PL04"));
    EXPECT_EQ(dealerCodeOfLibrary(QStringLiteral("PLQK0PD22")), QStringLiteral("PL22"));

    // A last-visit value reads the same whether the host returns a date or ISO text; an empty
    // string gives empty text just as a null does.
    EXPECT_EQ(lastVisitText(QVariant(QDate(2026, 1, 20))), QStringLiteral("2026-01-20"));
    EXPECT_EQ(lastVisitText(QVariant(QStringLiteral("2026-01-20"))), QStringLiteral("2026-01-20"));
    EXPECT_EQ(lastVisitText(QVariant()), QString()); // no earlier visit: max() of nothing
    EXPECT_EQ(lastVisitText(QVariant(QString())), QString());
}

// A library name that is not letters and digits never reaches the host's SQL text.
TEST(ServicePackages, RetargetingRefusesALibraryThatIsNotLettersAndDigits)
{
    HostConnection host(QStringLiteral("servicePackagesRefusal"));
    const OpenInLibrary open = hostOpener(host);
    Query q(QStringLiteral("qryTmp"));
    // The bad names hold a dot with an SQL comment marker, a quote, a space, or nothing; each must
    // throw DataError.
    for (const char *bad : {"PLQK0PD01.QKF010 --", "PL'04", "PLQK0 PD01", ""})
        EXPECT_THROW(open(q, QStringLiteral("select 1 from plqk0pd01.qkf010"), QString::fromLatin1(bad), {}), DataError)
            << bad;
    // The query is still inactive afterwards, so each refusal comes before the query is opened.
    EXPECT_FALSE(q.isActive());
}

// With every library failing (a dead host): each of the 20 named slots is asked once, the blank ones never;
// all 20 are named in A6; the workbook keeps its header and gets the end row in A9; the status panel ends blank.
TEST(ServicePackages, EveryLibraryFailingIsNamedAndTheStatementStillEnds)
{
    using namespace brx::testing;
    TempProgramFolder program;
    // Both statement kinds go through the same failing library walk and must end alike.
    for (const bool ztnavo : {false, true}) {
        SCOPED_TRACE(ztnavo ? "ZTNAVO" : "all packages");
        xlsx::Error error;
        auto book = xlsx::Workbook::open(
            program.filePath(ztnavo ? QStringLiteral("Skeleton/Zestawienie-Sprzedazy-Pakietow-ZTNAVO.xlsx")
                                    : QStringLiteral("Skeleton/Zestawienie-Sprzedazy-Pakietow.xlsx")),
            &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        ExcelWorksheet sheet(book->sheet(1));
        QStringList asked, shown;
        PackageStatementRun run;
        // Every call records its library and then throws, as a lost connection would, so no
        // library yields rows.
        run.open = [&asked](Query &, const QString &, const QString &library, const QVariantMap &) {
            asked << library;
            throw DataError(QStringLiteral("Brak połączenia"), QStringLiteral("[unixODBC] connection lost"));
        };
        run.libraryShown = [&shown](const QString &library) { shown << library; };
        run.from = QDate(2026, 3, 1);
        run.to = QDate(2026, 3, 31);
        run.fromText = QStringLiteral("2026-03-01");
        run.toText = QStringLiteral("2026-03-31");
        run.printDate = QStringLiteral(" Data wydruku : 2026-04-02 10:15");
        const PackageStatementResult result = ztnavo ? fillZtnavoStatement(sheet, run) : fillPackageStatement(sheet, run);

        // Only the first 20 slots are named, so only these should be asked and reported unread.
        const QStringList named = packageLibrarySlots().mid(0, 20);
        EXPECT_EQ(asked, named);
        EXPECT_EQ(result.unread, named);
        EXPECT_EQ(result.rows, 0);
        // All 25 slots reach the status panel, blanks included, although only 20 are asked.
        EXPECT_EQ(shown.size(), 25);
        EXPECT_TRUE(shown.last().isEmpty());
        xlsx::Worksheet &s = *book->sheet(1);
        // A6 holds the unread note, and A9 holds the end row because no data rows came in between.
        EXPECT_EQ(s.text(6, 1), unreadLibrariesNote(named));
        EXPECT_TRUE(s.text(6, 1).endsWith(QStringLiteral("PLQK0PD21, PLQK0PD22")));
        EXPECT_EQ(s.text(9, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
        EXPECT_TRUE(s.text(10, 1).isEmpty());
        EXPECT_EQ(s.text(4, 5), QStringLiteral("Od Daty 2026-03-01"));
        EXPECT_EQ(s.text(5, 5), QStringLiteral("Do Daty 2026-03-31"));
        // The print date's column depends on the template: 24 for ZTNAVO, 21 for all packages.
        EXPECT_EQ(s.text(1, ztnavo ? 24 : 21), QStringLiteral(" Data wydruku : 2026-04-02 10:15"));
    }
    // The message joins the unread libraries with ", " inside a fixed sentence that points to the
    // log.
    EXPECT_EQ(unreadLibrariesMessage({QStringLiteral("PLQK0PD03"), QStringLiteral("PLQK0PD05")}),
              QString::fromUtf8("Nie udało się odczytać danych z bibliotek: PLQK0PD03, PLQK0PD05. Zestawienie nie "
                                "zawiera ich pakietów (szczegóły w logu)."));
}
