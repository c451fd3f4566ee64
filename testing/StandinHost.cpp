#include "testing/StandinHost.h"

#include "testing/OdbcSettings.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

namespace brx::testing {

namespace {

QJsonValue jsonValue(const QVariant &value)
{
    if (value.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz000"));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Whole numbers as text so that large ones stay exact through JSON.
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// Copies the host built in `from` (its databases and its odbc.ini, pointed at the copies) into `to`; the
// odbc.ini names the folder `namedAs` (the copy's own when empty).
bool copyBuiltHost(const QString &from, const QString &to, const QString &namedAs = QString())
{
    const QDir built(from);
    const QString ini = built.filePath(QStringLiteral("odbc.ini"));
    QFile in(ini);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(in.readAll());
    for (const QString &name : built.entryList({QStringLiteral("*.db"), QStringLiteral("*.sqlite")}, QDir::Files))
        if (!QFile::copy(built.filePath(name), QDir(to).filePath(name)))
            return false;
    text.replace(built.absolutePath() + QLatin1Char('/'), QDir(namedAs.isEmpty() ? to : namedAs).absolutePath() + QLatin1Char('/'));
    QFile out(QDir(to).filePath(QStringLiteral("odbc.ini")));
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text.toUtf8()) == text.toUtf8().size();
}

// The demo host that the build made once for every test (standin/CMakeLists.txt): copied, it saves each test
// process the builder's run of a quarter of a minute. Tests may write into their copy.
bool copyBuiltDemo(const QString &to)
{
    return copyBuiltHost(QStringLiteral(BRX_STANDIN_DEMO), to);
}

// Hosts built from a fixture, kept for the other test processes of the same fixture (the builder takes seconds,
// a copy milliseconds): under the build folder, in a generation named for the demo host's build, which the build
// makes again whenever the builder, the schema or the demo data change; older generations are removed. Without
// BRX_BINARY_DIR (a test run by hand) nothing is kept.
class BuiltHosts
{
public:
    // `key`: what makes the host what it is (the fixture and the builder's options, no paths).
    explicit BuiltHosts(const QByteArray &key)
    {
        const QString binary = qEnvironmentVariable("BRX_BINARY_DIR");
        const QFileInfo demo(QDir(QStringLiteral(BRX_STANDIN_DEMO)).filePath(QStringLiteral("odbc.ini")));
        if (binary.isEmpty() || !demo.exists())
            return;
        m_root = QDir(binary).filePath(QStringLiteral("testing/built-hosts"));
        m_generation = QString::number(demo.lastModified().toMSecsSinceEpoch());
        m_entry = QDir(m_root).filePath(m_generation + QLatin1Char('/')
                                        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()));
    }

    bool copyTo(const QString &to) const
    {
        return !m_entry.isEmpty() && QFileInfo::exists(QDir(m_entry).filePath(QStringLiteral("odbc.ini")))
               && copyBuiltHost(m_entry, to);
    }

    // Keeps a copy of the host built in `from`. A process that built the same host meanwhile keeps its own: the
    // copy is made beside the entry and renamed to it, so no reader sees half a host.
    void keep(const QString &from) const
    {
        if (m_entry.isEmpty())
            return;
        const QDir root(m_root);
        for (const QString &old : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (old != m_generation)
                QDir(root.filePath(old)).removeRecursively();
        QDir().mkpath(QFileInfo(m_entry).path());
        QTemporaryDir staging(m_entry + QStringLiteral("-XXXXXX"));
        if (!staging.isValid() || !copyBuiltHost(from, staging.path(), m_entry))
            return;
        if (QDir().rename(staging.path(), m_entry))
            staging.setAutoRemove(false);
    }

private:
    QString m_root;
    QString m_generation;
    QString m_entry;
};

} // namespace

StandinHost::StandinHost() = default;

StandinHost::~StandinHost()
{
    if (!m_odbcIniSet)
        return;
    if (m_hadOdbcIni)
        qputenv("ODBCINI", m_previousOdbcIni);
    else
        qunsetenv("ODBCINI");
    forgetOdbcSettings(odbcIni());
}

void StandinHost::addLibrary(const QString &library)
{
    if (!m_libraries.contains(library.toUpper()))
        m_libraries.append(library.toUpper());
}

void StandinHost::addRows(const QString &library, const QString &table, const QList<QVariantMap> &rows)
{
    addLibrary(library);
    QVariantMap block;
    block.insert(QStringLiteral("library"), library.toUpper());
    block.insert(QStringLiteral("table"), table.toUpper());
    QVariantList list;
    for (const QVariantMap &row : rows)
        list.append(row);
    block.insert(QStringLiteral("rows"), list);
    m_blocks.append(block);
}

QString StandinHost::odbcIni() const
{
    return m_dir.filePath(QStringLiteral("odbc.ini"));
}

QString StandinHost::builderScript()
{
    return QStringLiteral(BRX_STANDIN_BUILDER);
}

QString StandinHost::python()
{
    return QStringLiteral(BRX_PYTHON);
}

QString StandinHost::extensionPath()
{
    return QStringLiteral(BRX_STANDIN_EXTENSION);
}

bool StandinHost::build()
{
    m_error.clear();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    if (m_demo && m_mechanicsFactor == 1 && m_scale == 1 && m_blocks.isEmpty() && m_libraries.isEmpty()
        && copyBuiltDemo(m_dir.path()))
        return pointOdbcIniHere();
    QJsonArray blocks;
    for (const QVariantMap &block : m_blocks) {
        QJsonArray rows;
        for (const QVariant &row : block.value(QStringLiteral("rows")).toList()) {
            QJsonObject object;
            const QVariantMap map = row.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                object.insert(it.key(), jsonValue(it.value()));
            rows.append(object);
        }
        QJsonObject b;
        b.insert(QStringLiteral("library"), block.value(QStringLiteral("library")).toString());
        b.insert(QStringLiteral("table"), block.value(QStringLiteral("table")).toString());
        b.insert(QStringLiteral("rows"), rows);
        blocks.append(b);
    }
    QJsonObject fixture;
    fixture.insert(QStringLiteral("libraries"), QJsonArray::fromStringList(m_libraries));
    fixture.insert(QStringLiteral("rows"), blocks);

    const QString fixturePath = m_dir.filePath(QStringLiteral("fixture.json"));
    QFile file(fixturePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(fixture).toJson(QJsonDocument::Compact)) < 0) {
        m_error = QStringLiteral("cannot write ") + fixturePath + QStringLiteral(": ") + file.errorString();
        return false;
    }
    file.close();

    // -S: the builder needs the standard library alone, and an installation's site hooks cost more than it does.
    QStringList options;
    if (m_demo)
        options.append(QStringLiteral("--demo"));
    if (m_demo && m_mechanicsFactor != 1)
        options << QStringLiteral("--mechanics-factor") << QString::number(m_mechanicsFactor);
    if (m_scale != 1)
        options << QStringLiteral("--scale") << QString::number(m_scale) << QStringLiteral("--scale-dealer")
                << m_scaleDealers.join(QLatin1Char(','));
    const BuiltHosts built(QJsonDocument(fixture).toJson(QJsonDocument::Compact) + '\n'
                           + options.join(QLatin1Char(' ')).toUtf8());
    if (built.copyTo(m_dir.path()))
        return pointOdbcIniHere();

    const QStringList arguments = QStringList{QStringLiteral("-S"), builderScript(), QStringLiteral("--fixture"),
                                              fixturePath, QStringLiteral("--extension"), extensionPath(), m_dir.path()}
                                  + options;
    QProcess builder;
    builder.setProcessChannelMode(QProcess::MergedChannels);
    builder.start(python(), arguments);
    if (!builder.waitForFinished(600000) || builder.exitStatus() != QProcess::NormalExit || builder.exitCode() != 0) {
        m_error = QStringLiteral("build_host.py failed: ") + QString::fromUtf8(builder.readAll()) + builder.errorString();
        return false;
    }
    built.keep(m_dir.path());
    return pointOdbcIniHere();
}

bool StandinHost::pointOdbcIniHere()
{
    if (!m_odbcIniSet) {
        m_hadOdbcIni = qEnvironmentVariableIsSet("ODBCINI");
        m_previousOdbcIni = qgetenv("ODBCINI");
        m_odbcIniSet = true;
    }
    qputenv("ODBCINI", QFile::encodeName(odbcIni()));
    if (!forgetOdbcSettings(odbcIni())) {
        m_error = QStringLiteral("the ODBC installer library cannot write ") + odbcIni();
        return false;
    }
    return true;
}

} // namespace brx::testing
