#include "app/ProgramServices.h"
#include "app/Startup.h"
#include "app/fMain.h"
#include "app/fMyLogin.h"
#include "data/SettingsStore.h"
#include "run/ReportRegistry.h"
#include "testing/ScriptedDialogs.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// Keeps the working directory seen at construction and restores it in the destructor, so nothing
// the startup does to it carries over into later tests in the same process.
struct KeepCurrentDir
{
    QString path = QDir::currentPath();
    ~KeepCurrentDir() { QDir::setCurrent(path); }
};

// Answers the login window when it comes up: a demo user of dealer 04.
void answerLoginWhenShown(const QString &user, const QString &password, const QString &dealerName)
{
    // Reschedules itself every 50 ms until the login dialog is the active modal widget; it must be
    // queued before prepare(), because prepare blocks in the dialog's own loop.
    QTimer::singleShot(50, qApp, [=] {
        auto *login = qobject_cast<TfrmMyLogin *>(QApplication::activeModalWidget());
        if (!login) {
            answerLoginWhenShown(user, password, dealerName);
            return;
        }
        // findText gives -1 for a dealer missing from the list; the assertion then ends the lambda
        // before anything is typed or clicked.
        const int index = login->cbDelaer()->findText(dealerName);
        ASSERT_GE(index, 0) << dealerName.toStdString();
        login->cbDelaer()->setCurrentIndex(index);
        QTest::keyClicks(login->edUser(), user);
        QTest::keyClicks(login->edPassword(), password);
        // Save is checked only after both fields are typed, so the dialog's own rule for enabling
        // it is exercised.
        ASSERT_TRUE(login->BtnSave()->isEnabled());
        login->BtnSave()->click();
    });
}

} // namespace

TEST(ProgramStart, ADemoUserOfDealer04LogsInAgainstTheStandinHostAndGetsTheMenuOfDealer04)
{
    KeepCurrentDir keep;
    brx::testing::TempProgramFolder folder;
    brx::testing::StandinHost host;
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    brx::testing::ScriptedDialogs dialogs;

    const StartupArguments arguments = StartupArguments::recognise({});
    const InstallSettings installation = InstallSettings::load();
    ProgramServices program(arguments, installation);
    ReportRegistry registry;
    Startup startup(arguments, registry, installation.privilegedUserIds(), program.startupServices());

    answerLoginWhenShown(QStringLiteral("jkowal"), QStringLiteral("demo"), QStringLiteral("Tir-Mar Wrocław"));
    ASSERT_TRUE(startup.prepare());
    TfrmMain &w = *startup.mainWindow();
    EXPECT_TRUE(w.caption().startsWith(QStringLiteral("Raport BRX ver: 6.03o wersja bazy: 45"))) << w.caption().toStdString();
    EXPECT_EQ(program.settings().value(ust::UZ), QStringLiteral("JKOWAL"));
    EXPECT_EQ(program.settings().value(ust::LIBRARY), QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(w.statusPanel(0)->text(), QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(w.statusPanel(1)->text(), QStringLiteral("JKOWAL"));
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral("Tir-Mar Wrocław"));

    QFile::remove(folder.filePath(TfrmMain::noAutoUpdateMarker()));
    w.show();
    // Processing the queued events after show lets the menu rules settle before visibility and
    // enabled state are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.menuItem(QStringLiteral("MIMH"))->isVisible());
    EXPECT_TRUE(w.menuItem(QStringLiteral("MIMechanicHours"))->isVisible());
    EXPECT_FALSE(w.menuItem(QStringLiteral("MIMechanicHoursPC"))->isVisible());
    EXPECT_TRUE(w.menuItem(QStringLiteral("MIPIPexport"))->isVisible());
    EXPECT_FALSE(w.menuItem(QStringLiteral("MIPIPexport"))->isEnabled());
    EXPECT_FALSE(w.menuItem(QStringLiteral("MITETA"))->isEnabled());
    EXPECT_FALSE(w.menuItem(QStringLiteral("MISalesReportXJ"))->isEnabled());
    // Stopped so the update timer cannot fire after the window is destroyed at the end of the
    // test.
    w.tUpdProgram()->stop();
}
