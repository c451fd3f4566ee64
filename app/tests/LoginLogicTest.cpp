/*
 * Tests the login's pure helpers and the LoginSteps sequence against the in-memory settings and
 * host. The helpers build the window caption, the database version warning, the dealer list for
 * the current library's group and the password filter texts. The LoginSteps tests drive run with
 * typed entries and a dealer choice. They then read the committed settings and the host's call log
 * to check what is stored, the order in which the host is used and which step number a failure
 * reports.
 */
#include "app/LoginLogic.h"
#include "LoginFakes.h"

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::demoDealers;
using brx::testing::demoSettings;
using brx::testing::FakeLoginHost;
using brx::testing::FakeLoginSettings;

TEST(LoginCaption, CarriesProgramAndDatabaseVersionAndClientFacts)
{
    // Nothing to show in the brackets: no empty "()" at the end.
    EXPECT_EQ(loginCaption(QStringLiteral("45"), {}), QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45"));
    // With any probe set, seven blanks and a bracket follow the version: the flag puts a fixed
    // client name in the bracket, the second field goes inside it and the third follows it after
    // one blank.
    ClientProbes probes{true, QStringLiteral("SSL=1"), QStringLiteral("IBM=V1R1M0")};
    EXPECT_EQ(loginCaption(QStringLiteral("45"), probes),
              QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45       (IBM i Access Client Solutions SSL=1) IBM=V1R1M0"));
    EXPECT_EQ(loginCaption(QStringLiteral("45"), {false, QStringLiteral("SSL=1"), QString()}),
              QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45       (SSL=1)"));
    EXPECT_EQ(loginCaption(QStringLiteral("45"), {true, QString(), QString()}),
              QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45       (IBM i Access Client Solutions)"));
    // With only the third field set there is no bracket and no seven blanks, just one blank before
    // it.
    EXPECT_EQ(loginCaption(QStringLiteral("45"), {false, QString(), QStringLiteral("IBM=V1R1M0")}),
              QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45 IBM=V1R1M0"));
}

TEST(LoginCaption, WarnsOnlyForAnotherDatabaseVersion)
{
    EXPECT_EQ(databaseVersionWarning(QStringLiteral("45")), QString());
    // Any other value, the empty one included, gives the message with the expected 45 first and
    // the given value after "<>" and two blanks.
    EXPECT_EQ(databaseVersionWarning(QStringLiteral("44")), QStringLiteral("Nieprawidowa weraja bazy: 45 <>  44"));
    EXPECT_EQ(databaseVersionWarning(QString()), QStringLiteral("Nieprawidowa weraja bazy: 45 <>  "));
}

TEST(DealerList, OffersTheGroupOfTheCurrentLibrary)
{
    // One row per library and stored dealer, with the names offered and the index expected to be
    // selected.
    struct Case
    {
        const char *name;
        QString library;
        QString dealer;
        QStringList names;
        int selected;
    };
    const QString outside = QStringLiteral("Dealer spoza listy");
    // The group of the PLQK0PD04 row in demo order, with the outside entry last.
    const QStringList north = {QStringLiteral("Auto-Truck Serwis Poznań"), QStringLiteral("Tir-Mar Wrocław"),
                               QStringLiteral("Grupa Północ Centrala"), outside};
    // The stored dealer is selected only when it is in the group of the row whose library matches;
    // a lower-case library matches no row and leaves only the outside entry.
    const Case cases[] = {
        {"group of dealer 04, dealer 04 selected", QStringLiteral("PLQK0PD04"), QStringLiteral("04"), north, 1},
        {"stored dealer not in the list: nothing selected", QStringLiteral("PLQK0PD04"), QStringLiteral("77"), north,
         -1},
        {"stored dealer of another group selects nothing", QStringLiteral("PLQK0PD04"), QStringLiteral("20"), north, -1},
        {"other group", QStringLiteral("LVQK0PD01"), QStringLiteral("20"), {QStringLiteral("Kesta Latvia"), outside}, 0},
        {"empty library: only the outside entry", QString(), QStringLiteral("04"), {outside}, -1},
        {"library compared exactly", QStringLiteral("plqk0pd04"), QString(), {outside}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DealerChoice choice = fillDealerList(demoDealers(), c.library, c.dealer);
        EXPECT_EQ(choice.names, c.names);
        EXPECT_EQ(choice.selected, c.selected);
        // One number per listed dealer; the outside entry, always last, has none.
        EXPECT_EQ(choice.numbers.size(), c.names.size() - 1);
        // The number panel belongs to the outside entry alone, and having no selection hides it.
        EXPECT_TRUE(choice.numberPanelVisible(choice.outsideListIndex()));
        EXPECT_FALSE(choice.numberPanelVisible(-1));
    }
}

TEST(PasswordFilter, ForbiddenCharactersAndTexts)
{
    // The five characters refused in a password; the closing brace is refused while the opening
    // brace, brackets, the single quote and the other symbols in the second list are allowed.
    for (const QChar c : QStringLiteral("!^};\""))
        EXPECT_TRUE(isForbiddenPasswordCharacter(c)) << QString(c).toStdString();
    for (const QChar c : QStringLiteral("aZ9@#$%&*()_{[]:'<>?/"))
        EXPECT_FALSE(isForbiddenPasswordCharacter(c)) << QString(c).toStdString();
    EXPECT_EQ(passwordErrorText(), QStringLiteral("Błędny znak w haśle.\nW haśle NIE mogą wystąpić następujące znaki:\n"
                                                  "!   ^   }   ;   \"   "));
    EXPECT_EQ(passwordToolTip(), QStringLiteral("Uwaga: ważna jest wielkość liter.\n"
                                                "W haśle NIE mogą wystąpić poniższe znaki::\n! ^ } ; \""));
    // A password made only of blanks counts as not entered.
    EXPECT_FALSE(loginInputComplete(QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("04")));
    EXPECT_TRUE(loginInputComplete(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("04")));
    // The step number and the error text are joined into one line with fixed blanks around them.
    EXPECT_EQ(loginFailureMessage(QStringLiteral("11"), QStringLiteral("zły login")),
              QStringLiteral(" Błąd logowania 11   zły login"));
}

TEST(LoginSteps, SuccessfulLoginStoresDealerUserAndPasswordThenConnectsAndRetargets)
{
    FakeLoginSettings settings = demoSettings();
    FakeLoginHost host(settings);
    // The host starts connected, so close must come before open.
    host.open_ = true; // an earlier connection is closed first
    LoginSteps steps(settings, host, demoDealers);
    const DealerChoice choice = fillDealerList(demoDealers(), QStringLiteral("PLQK0PD01"), QStringLiteral("01"));
    // The user is typed in lower case, the typed dealer is 01, list index 1 is chosen and the
    // number panel is hidden.
    LoginEntries entries{QStringLiteral("jkowal"), QStringLiteral("Tajne1"), QStringLiteral("01"), 1, false};
    QString label;
    // No failure comes back as nullopt; the chosen row, index 1 of the group list, replaces the
    // typed 01 by 04 and gives the label.
    EXPECT_EQ(steps.run(entries, choice, &label), std::nullopt);
    EXPECT_EQ(entries.dealer, QStringLiteral("04"));
    EXPECT_EQ(label, QStringLiteral("Tir-Mar Wrocław"));
    // The user is stored upper-cased, and that is also what lets the host accept it.
    EXPECT_EQ(settings.stored.value(QStringLiteral("UZ")), QStringLiteral("JKOWAL"));
    // Library, branch and short name all come from the chosen row.
    EXPECT_EQ(settings.stored.value(QStringLiteral("LIBRARY")), QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(settings.stored.value(QStringLiteral("ODDZIAL")), QStringLiteral("2"));
    EXPECT_EQ(settings.stored.value(QStringLiteral("NAZWA_SK")), QStringLiteral("Tir-Mar Wrocław"));
    EXPECT_EQ(settings.storedPassword, QStringLiteral("Tajne1"));
    // Close, open, retarget in this order: open gets the upper-cased user and the row's dealer,
    // and retarget sees the row's library.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("close"), QStringLiteral("open JKOWAL 04"),
                                       QStringLiteral("retarget")}));
    EXPECT_EQ(host.retargetedTo, QStringLiteral("PLQK0PD04"));
}

TEST(LoginSteps, FailuresNameTheirStepAndKeepWhatEarlierStepsStored)
{
    const DealerChoice choice = fillDealerList(demoDealers(), QStringLiteral("PLQK0PD01"), QStringLiteral("01"));
    {
        SCOPED_TRACE("no dealer chosen, number panel hidden");
        FakeLoginSettings settings = demoSettings();
        FakeLoginHost host(settings);
        LoginSteps steps(settings, host, demoDealers);
        LoginEntries entries{QStringLiteral("JKOWAL"), QStringLiteral("Tajne1"), QStringLiteral("01"), -1, false};
        // run takes a null label pointer here, on failing and succeeding runs alike.
        const auto failure = steps.run(entries, choice, nullptr);
        ASSERT_TRUE(failure.has_value());
        // Step 1 fails before the host is touched.
        EXPECT_EQ(failure->step, QStringLiteral("1"));
        EXPECT_TRUE(host.calls.isEmpty());
    }
    {
        SCOPED_TRACE("wrong password: step 11, the new dealer stays stored, the user is not");
        FakeLoginSettings settings = demoSettings();
        FakeLoginHost host(settings);
        LoginSteps steps(settings, host, demoDealers);
        LoginEntries entries{QStringLiteral("JKOWAL"), QStringLiteral("zle"), QStringLiteral("01"), 1, false};
        const auto failure = steps.run(entries, choice, nullptr);
        ASSERT_TRUE(failure.has_value());
        // Step 11 is the connection, and the host's error text is passed through unchanged.
        EXPECT_EQ(failure->step, QStringLiteral("11"));
        EXPECT_EQ(failure->text, QStringLiteral("[unixODBC] Authorization failure"));
        // The dealer's library was posted before connecting; the user reached open through the
        // record but was not posted, and retarget never ran.
        EXPECT_EQ(settings.stored.value(QStringLiteral("LIBRARY")), QStringLiteral("PLQK0PD04"));
        EXPECT_EQ(settings.stored.value(QStringLiteral("UZ")), QStringLiteral("STARY"));
        EXPECT_TRUE(host.retargetedTo.isEmpty());
    }
    {
        SCOPED_TRACE("dealer outside the list with an unknown number keeps the stored dealer");
        FakeLoginSettings settings = demoSettings();
        FakeLoginHost host(settings);
        LoginSteps steps(settings, host, demoDealers);
        // Outside the list with the panel shown, the typed number 99 is used as it stands.
        LoginEntries entries{QStringLiteral("JKOWAL"), QStringLiteral("Tajne1"), QStringLiteral("99"),
                             choice.outsideListIndex(), true};
        EXPECT_EQ(steps.run(entries, choice, nullptr), std::nullopt);
        // A number that matches no row changes neither the dealer nor the library in the file, yet
        // the login still succeeds.
        EXPECT_EQ(settings.stored.value(QStringLiteral("DEALER")), QStringLiteral("01"));
        EXPECT_EQ(settings.stored.value(QStringLiteral("LIBRARY")), QStringLiteral("PLQK0PD01"));
        // The host was not connected, so open is its first call, with the typed number.
        EXPECT_EQ(host.calls.value(0), QStringLiteral("open JKOWAL 99"));
    }
    {
        SCOPED_TRACE("settings file cannot be written: step 2");
        FakeLoginSettings settings = demoSettings();
        // Makes every post fail, so the first write reports step 2 with post's error text.
        settings.failPostWith = QStringLiteral("Brak dostępu do pliku ReportsBRX.bin");
        FakeLoginHost host(settings);
        LoginSteps steps(settings, host, demoDealers);
        LoginEntries entries{QStringLiteral("JKOWAL"), QStringLiteral("Tajne1"), QStringLiteral("01"), 1, false};
        const auto failure = steps.run(entries, choice, nullptr);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->step, QStringLiteral("2"));
        EXPECT_EQ(failure->text, QStringLiteral("Brak dostępu do pliku ReportsBRX.bin"));
    }
}

TEST(LoginSteps, DealerLookupShowsTheStoredShortNameForTheStoredDealer)
{
    FakeLoginSettings settings = demoSettings();
    FakeLoginHost host(settings);
    LoginSteps steps(settings, host, demoDealers);
    // A marker value shows whether lookupDealer wrote the label.
    QString label = QStringLiteral("bez zmian");
    QString error;
    // Blanks around the number are ignored; the label shows the short name stored before the
    // lookup, and then the row's full name is posted.
    EXPECT_TRUE(steps.lookupDealer(QStringLiteral(" 01 "), &label, &error));
    EXPECT_EQ(label, QStringLiteral("Auto-Truck"));
    EXPECT_EQ(settings.stored.value(QStringLiteral("NAZWA_SK")), QStringLiteral("Auto-Truck Serwis Poznań"));
    label = QStringLiteral("bez zmian");
    // 4 is not 04, so no row matches: the label stays and nothing is posted, yet the call still
    // returns true.
    EXPECT_TRUE(steps.lookupDealer(QStringLiteral("4"), &label, &error));
    EXPECT_EQ(label, QStringLiteral("bez zmian"));
    EXPECT_TRUE(steps.lookupDealer(QStringLiteral("   "), &label, &error));
    // Only the first lookup wrote the file, and none of them reopened it.
    EXPECT_EQ(settings.calls, QStringList{QStringLiteral("post")});
}
