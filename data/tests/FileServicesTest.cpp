/*
 * Tests the file helpers against ScriptedDialogs, which answers each dialog from a queue of
 * expected replies and keeps every request shown. pickRememberedFolder reads and writes the last
 * folder through userOption::lastFolder in a QSettings store. SaveDialogXLS splits its FileName
 * into the folder and file name it offers. openProducedFile hands existing files to
 * QDesktopServices, where UrlCatcher stands in as the "file" URL handler so no application opens.
 */
#include "data/FileServices.h"
#include "data/UserSettings.h"
#include "testing/ScriptedDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace brx;

namespace {

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The slot's name must match the "open" given to setUrlHandler, which calls the slot by that
    // name.
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

TEST(FolderPicker, StartsInTheLastChosenFolderAndRemembersANewChoice)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    const QString teta = dir.filePath(QStringLiteral("TETA"));
    ASSERT_TRUE(QDir().mkpath(teta));

    brx::testing::ScriptedDialogs dialogs;
    // Three queued answers: the folder itself for the first dialog, then a cancel for each of the
    // other two.
    dialogs.expectDirectory(teta).expectDirectory(QString()).expectDirectory(QString());
    EXPECT_EQ(pickRememberedFolder(store, QStringLiteral("Folder docelowy")), teta);
    EXPECT_EQ(userOption::lastFolder.get(store), teta);
    EXPECT_EQ(pickRememberedFolder(store, QStringLiteral("Folder docelowy")), QString());
    // The second dialog starts in the folder the first one chose.
    EXPECT_EQ(dialogs.shown().at(1).request.directory, teta);
    // A cancelled choice keeps the remembered folder.
    EXPECT_EQ(userOption::lastFolder.get(store), teta);
    // A remembered folder that is gone: the picker starts elsewhere.
    ASSERT_TRUE(QDir(teta).removeRecursively());
    pickRememberedFolder(store, QStringLiteral("Folder docelowy"));
    // The remembered folder is gone, so the dialog gets some other folder that is not empty.
    EXPECT_NE(dialogs.shown().at(2).request.directory, teta);
    EXPECT_FALSE(dialogs.shown().at(2).request.directory.isEmpty());
}

TEST(SaveDialogXLS, ProposesTheFileInItsFolderAndReturnsTheChoice)
{
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectSaveFile(QStringLiteral("/tmp/wybrany.xlsx")).expectSaveFile(QString());
    SaveDialogXLS save;
    save.FileName = QStringLiteral("/home/jan/Dokumenty/Obroty_software_20261214_0730.xlsx");
    save.Filter = QStringLiteral("Excel (*.xlsx)");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, QStringLiteral("/tmp/wybrany.xlsx"));
    const DialogSeam::FileRequest &request = dialogs.shown().at(0).request;
    // The full FileName is split, so the dialog receives the folder and the bare file name
    // separately.
    EXPECT_EQ(request.directory, QStringLiteral("/home/jan/Dokumenty"));
    EXPECT_EQ(request.fileName, QStringLiteral("Obroty_software_20261214_0730.xlsx"));
    EXPECT_EQ(request.filter, QStringLiteral("Excel (*.xlsx)"));
    // A cancel returns false and leaves FileName at the last accepted choice.
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, QStringLiteral("/tmp/wybrany.xlsx"));
}

TEST(OpenProducedFile, OpensAnExistingFileAndExplainsAMissingOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Zestawienie.xlsx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QString error;
    EXPECT_TRUE(openProducedFile(file, &error));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.at(0), QUrl::fromLocalFile(file));

    EXPECT_FALSE(openProducedFile(dir.filePath(QStringLiteral("brak.xlsx")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie znaleziono pliku: "))) << error.toStdString();
    // The missing file fails before any URL is handed on, so the count stays 1.
    EXPECT_EQ(catcher.urls.size(), 1);
    // The handler is removed again, so later code does not reach the destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

#include "FileServicesTest.moc"
