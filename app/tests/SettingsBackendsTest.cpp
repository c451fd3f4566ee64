/*
 * Checks the login settings backend against a SettingsStore opened on a fresh program folder:
 * field edits and a new password must survive post and reopen, and be visible through the store
 * itself. It then checks that loginDealerRows turns a DealerList into rows carrying each dealer's
 * number, query library, branch and group.
 */
#include "app/SettingsBackends.h"
#include "data/DealerList.h"
#include "data/SettingsStore.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <gtest/gtest.h>

TEST(SettingsBackends, TheLoginStoresDealerUserAndPasswordThroughTheStore)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    brx::SettingsStore store(QStringLiteral("BRXKLUC"));
    brx::StoreLoginSettings login(store);
    EXPECT_EQ(login.field(QStringLiteral("DEALER")), QStringLiteral("04"));
    login.setField(QStringLiteral("DEALER"), QStringLiteral("11"));
    login.setField(QStringLiteral("ODDZIAL"), QStringLiteral("2"));
    login.setField(QStringLiteral("UZ"), QStringLiteral("ANOWAK"));
    // The trailing space is deliberate: the read-back below expects it unchanged, so the password
    // is not trimmed on the way through the store.
    login.setPassword(QStringLiteral("nowe hasło "));
    QString error;
    ASSERT_TRUE(login.post(&error)) << error.toStdString();
    ASSERT_TRUE(login.reopen(&error));
    EXPECT_EQ(store.FPassword(), QStringLiteral("nowe hasło "));
    EXPECT_EQ(store.value(brx::ust::ODDZIAL), 2);
    EXPECT_EQ(login.field(QStringLiteral("UZ")), QStringLiteral("ANOWAK"));
    EXPECT_TRUE(login.post(&error)); // nothing in edit: nothing to do

    brx::DealerList list;
    const QList<brx::DealerRow> rows = brx::loginDealerRows(list);
    // Four rows are expected, and their order is fixed: index 2 is dealer 11 and index 3 is dealer
    // 02.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(2).number, QStringLiteral("11"));
    EXPECT_EQ(rows.at(2).library, QStringLiteral("PLQK0PD11"));
    EXPECT_EQ(rows.at(2).branch, QStringLiteral("1"));
    EXPECT_EQ(rows.at(3).number, QStringLiteral("02"));
    EXPECT_EQ(rows.at(3).library, QStringLiteral("PLQK0PD02"));
    EXPECT_EQ(rows.at(0).group, QStringLiteral("Grupa Północ"));
}
