#include "data/EngineRoot.h"
#include "data/fDM.h"
#include "dataset/Query.h"
#include "testing/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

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

// The root's ICU conversion library is the one the engine's first lookup finds, and the engine's conversions
// through it are right: upper case and character counts of Polish text, and text through WIN1250 and back.
TEST(EngineRoot, TheRootsIcuLibraryServesTheEnginesConversions)
{
    const QString root = qEnvironmentVariable("FIREBIRD");
    ASSERT_FALSE(root.isEmpty()) << "run the tests through ctest";
    brx::testing::TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(loadEngineIcu());
    TDM dm;
    dm.connect();
    void *handle = dlopen("libicuuc.so.5", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_TRUE(handle) << "the engine's first name is not among the loaded libraries";
    void *open = dlsym(handle, "ucnv_open_52");
    Dl_info info{};
    ASSERT_TRUE(open && dladdr(open, &info));
    EXPECT_EQ(QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath(),
              QFileInfo(root + QStringLiteral("/lib/libicuuc.so.5")).canonicalFilePath());
    dlclose(handle);

    Query &q = dm.qryTmpHdrFB();
    ASSERT_TRUE(dm.OpenIBQuery(q, QStringLiteral("select upper(_utf8 'zażółć gęślą jaźń'), char_length(_utf8 'Łódź'), "
                                                 "cast(cast(_utf8 'Żółw Łódź' as varchar(20) character set win1250) "
                                                 "as varchar(20) character set utf8) from rdb$database")));
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"));
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Żółw Łódź"));
    q.close();
}
