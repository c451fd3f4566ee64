#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

namespace brx::testing {

// A small stand-in host for one test: the host schema (standin/host-schema.txt) plus the rows the test gives,
// built by the same builder as the demo (standin/build_host.py) into a temporary folder.
//
//   StandinHost host;
//   host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF010"), {{{"AJORNO", 1234}, {"AJINDT", QDate(2026, 3, 5)}}});
//   ASSERT_TRUE(host.build()) << host.errorText();
//   QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", name); db.setDatabaseName(host.dsn());
//
// build() points ODBCINI at the host's odbc.ini until the StandinHost is destroyed (the earlier value comes
// back then), so the DSNs KW19 and KW28 reach this host. Columns a row leaves out get the host's defaults
// (blanks, 0, 0001-01-01); CHAR values are blank-padded to the column's length. Row values: QString, int,
// qlonglong, double, a decimal as text ("12.50"), QDate, QDateTime, QTime, or a null QVariant for NULL.
// A library named only in addLibrary() is created empty; with no library at all the demo's eight are created
// (empty); addDemoData() fills them with the demo's data first. At most 9 libraries. A host of the demo data
// alone is a copy of the one the build made (standin/demo-host in the build folder).
//
// How the stand-in's columns reach Qt through QODBC (the SQLite ODBC driver's types; the data-set layer maps
// these; checked with Qt 6.4):
//   - DECIMAL/NUMERIC(p,s) -> SQL_DOUBLE, column size p, scale reported as 0; the ODBC type name
//     (SQL_DESC_TYPE_NAME) tells the scale: "NUMERIC" = scale 0, "NUMERIC_REAL_2" = scale 2, "NUMERIC_REAL_4" =
//     scale 4 (computed columns: "double", "integer", "varchar"). QSqlField metaType Double. With the
//     default precision policy the value is a double; with QSql::HighPrecision (on the database or the query) a
//     QString with the driver's 15-significant-digit text: "6327.82", "-5.07", "104543", "4.275", "100.0"
//     (the scale's trailing zeros are not kept, a whole REAL may read "100.0"). Use HighPrecision for exact text.
//   - DATE -> SQL_TYPE_DATE -> QDate; TIME -> SQL_TYPE_TIME -> QTime; TIMESTAMP -> SQL_TYPE_TIMESTAMP -> QDateTime.
//   - CHAR(n) -> SQL_VARCHAR (size n) -> QString, blank-padded to n as on the host (trim when showing).
//   - INTEGER -> SQL_INTEGER -> int.
//   - Computed columns have no declared type; the driver goes by the value: SUM of amounts -> Double,
//     YEAR()/MONTH()/count(*) -> int, DIGITS()/CHAR()/|| -> QString (size 255). A NULL of such a column may come
//     back as an invalid QVariant: test isNull(), not the type.
//   - A date bound as a QDate parameter arrives as the text 'yyyy-mm-dd' and compares with DATE columns as on
//     the host; a QDateTime would arrive with its time and compare as a longer text, so bind dates as QDate.
//   - QODBC's database name is the DSN itself ("KW19"), see dsn(). A braced DSN ("DSN={KW19}") passes the
//     driver manager but not the SQLite driver, which then opens no host; braced UID/PWD values work
//     ("KW19;UID={u};PWD={p;x}").
class StandinHost
{
public:
    StandinHost();
    ~StandinHost();
    StandinHost(const StandinHost &) = delete;
    StandinHost &operator=(const StandinHost &) = delete;

    void addLibrary(const QString &library);
    void addRows(const QString &library, const QString &table, const QList<QVariantMap> &rows);
    // The demo's eight libraries and their data (standin/demo_data.py), before any rows added here;
    // `mechanicsFactor` times the demo's mechanics per branch.
    void addDemoData(int mechanicsFactor = 1)
    {
        m_demo = true;
        m_mechanicsFactor = mechanicsFactor;
    }

    // The documents of the dealers' libraries (orders, lines, invoices, clockings, mechanics, ...) written
    // `factor` times, each copy under new numbers on the same dates (build_host.py --scale); dealers "01", "11".
    void scaleDocuments(int factor, const QStringList &dealers)
    {
        m_scale = factor;
        m_scaleDealers = dealers;
    }

    // Runs the builder. False with errorText() filled when the builder refuses the rows or cannot run.
    bool build();

    QString errorText() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString odbcIni() const;
    // The DSN, also the QODBC database name. Qt 6.4's QODBC puts "DSN=" in front of a database name unless it
    // contains "DRIVER=", "SERVER=" or ".dsn", so "DSN=KW19" would become "DSN=DSN=KW19" and fail.
    QString dsn() const { return QStringLiteral("KW19"); }

    // Where the builder and the extension are (the source and build folders of this build).
    static QString builderScript();
    // The Python interpreter the builder runs under (found when the build was configured).
    static QString python();
    static QString extensionPath();

private:
    bool pointOdbcIniHere();

    QTemporaryDir m_dir;
    QStringList m_libraries;
    QList<QVariantMap> m_blocks;
    QString m_error;
    bool m_demo = false;
    int m_mechanicsFactor = 1;
    int m_scale = 1;
    QStringList m_scaleDealers;
    bool m_odbcIniSet = false;
    bool m_hadOdbcIni = false;
    QByteArray m_previousOdbcIni;
};

// One fixture row for addRows: column names and values, {{"LNBRAN", 1}, {"LNBRNA", "Gdańsk"}}.
inline QVariantMap row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &v : values)
        m.insert(QString::fromLatin1(v.first), v.second);
    return m;
}

} // namespace brx::testing
