#include "data/EngineRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// Restores FIREBIRD (ctest sets it for every test) whatever a case did to it.
struct KeepFirebirdVariable
{
    bool had = qEnvironmentVariableIsSet("FIREBIRD");
    QByteArray value = qgetenv("FIREBIRD");
    ~KeepFirebirdVariable()
    {
        if (had)
            qputenv("FIREBIRD", value);
        else
            qunsetenv("FIREBIRD");
    }
};

} // namespace

TEST(EngineRoot, TheProgramsOwnRootIsUsedUnlessTheUserChoseOne)
{
    QTemporaryDir withRoot, withoutRoot;
    ASSERT_TRUE(QDir(withRoot.path()).mkpath(QStringLiteral("firebird")));
    QFile conf(withRoot.filePath(QStringLiteral("firebird/firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("ServerMode = Classic\n");
    conf.close();
    const QString ownRoot = withRoot.filePath(QStringLiteral("firebird"));

    struct Case
    {
        const char *name;
        QString userSetting; // empty: FIREBIRD unset
        QString executableDir;
        QString expectedRoot; // empty: the engine keeps its default
    };
    const Case cases[] = {
        {"own root beside the executable", {}, withRoot.path(), ownRoot},
        {"the user's FIREBIRD stands", QStringLiteral("/opt/firebird"), withRoot.path(), QStringLiteral("/opt/firebird")},
        {"no root beside the executable", {}, withoutRoot.path(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeepFirebirdVariable keep;
        if (c.userSetting.isEmpty())
            qunsetenv("FIREBIRD");
        else
            qputenv("FIREBIRD", QFile::encodeName(c.userSetting));
        EXPECT_EQ(useOwnEngineRoot(c.executableDir).toStdString(), c.expectedRoot.toStdString());
        EXPECT_EQ(qEnvironmentVariable("FIREBIRD").toStdString(), c.expectedRoot.toStdString());
    }
}

// The build's root serves the program: Classic mode, and the character-set module the WIN1250 database needs
// is found under it (a link in its place is refused by the engine).
TEST(EngineRoot, TheBuiltRootRunsClassicWithTheCharacterSetModule)
{
    const QString root = qEnvironmentVariable("FIREBIRD");
    ASSERT_FALSE(root.isEmpty()) << "run the tests through ctest";
    QFile conf(root + QStringLiteral("/firebird.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    bool classic = false;
    for (const QByteArray &line : conf.readAll().split('\n'))
        classic = classic || line.simplified() == "ServerMode = Classic";
    EXPECT_TRUE(classic);
    const QFileInfo module(root + QStringLiteral("/intl/fbintl"));
    EXPECT_TRUE(module.isFile() && !module.isSymLink());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/intl/fbintl.conf")).isFile());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/plugins/libEngine12.so")).isFile());
}
