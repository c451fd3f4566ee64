/*
 * Table-driven tests of two text conversions and one type mapping. toPositional turns named
 * parameters into question marks and lists the names in order. normalizeDecimalText rewrites
 * number text at a given scale. fieldDefFor picks a field type and decimal scale from a column's
 * driver, Qt metadata and native type name. Each case carries a name that SCOPED_TRACE attaches to
 * any failure inside its loop iteration.
 */
#include "dataset/FieldTypes.h"

#include <QSqlField>
#include "dataset/SqlLexer.h"
#include "TestDatabases.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SqlLexer, NamedParametersBecomePositional)
{
    // One SQL text, its expected positional form, and the expected parameter names in order of
    // appearance.
    struct Case
    {
        const char *name;
        const char *sql;
        const char *positional;
        std::vector<const char *> names;
    };
    // The names list has one entry per placeholder, so a name used twice appears twice. Text
    // inside quotes or comments, and a double colon, keep their colons untouched.
    const Case cases[] = {
        {"two parameters", "select * from T where D between :OdDaty and :DoDaty",
         "select * from T where D between ? and ?", {"OdDaty", "DoDaty"}},
        {"a name used twice", "where A = :P_X or B = :P_X", "where A = ? or B = ?", {"P_X", "P_X"}},
        {"colon in a literal", "select '12:30:00', :A from T", "select '12:30:00', ? from T", {"A"}},
        {"quoted name with a colon", "select \"a:b\" from T where X=:B", "select \"a:b\" from T where X=?", {"B"}},
        {"comment", "select 1 -- :NotAParam\n, :Yes /* :No */", "select 1 -- :NotAParam\n, ? /* :No */", {"Yes"}},
        {"double colon is no parameter", "select X::int from T", "select X::int from T", {}},
        {"parameter in brackets", "CAST(:FUBRAN AS integer)", "CAST(? AS integer)", {"FUBRAN"}},
        {"no parameters", "select 1 from T", "select 1 from T", {}},
    };
    for (const Case &c : cases) {
        // All cases share one test, so this labels the failures of this iteration with the case
        // name.
        SCOPED_TRACE(c.name);
        const auto p = brx::sql::toPositional(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.text, QString::fromUtf8(c.positional));
        std::vector<QString> expected;
        for (const char *n : c.names)
            expected.push_back(QString::fromUtf8(n));
        // Comparing whole vectors checks both order and count: for "a name used twice" the list
        // must be {P_X, P_X}, one name per question mark.
        EXPECT_EQ(p.names, expected);
    }
}

TEST(FieldTypes, DecimalTextIsExact)
{
    struct Case
    {
        const char *name;
        const char *in;
        int scale;
        const char *out;
    };
    // Scale -1 keeps the fraction digits as given. Any other scale pads, or rounds half away from
    // zero. For example, 9.995 at scale 2 rounds its third digit up, carries through 9.99 and
    // gives 10.00. A result that rounds to zero drops its minus sign.
    const Case cases[] = {
        {"padded to the scale", "1234.5", 2, "1234.50"},
        {"comma separator", "1234,56", 2, "1234.56"},
        {"negative small", "-.05", 2, "-0.05"},
        {"rounding half up", "0.125", 2, "0.13"},
        {"rounding negative away from zero", "-0.125", 2, "-0.13"},
        {"carry into the integer part", "9.995", 2, "10.00"},
        {"negative zero loses its sign", "-0.001", 2, "0.00"},
        {"leading zeros", "000123.40", 2, "123.40"},
        {"exponent", "1.5e-3", 4, "0.0015"},
        {"exponent up", "1.25E3", 1, "1250.0"},
        {"integer at scale zero", "17", 0, "17"},
        {"unknown scale keeps the digits", "0.30", -1, "0.30"},
        {"plus sign", "+5", 2, "5.00"},
        {"already exact", "-1234.50", 2, "-1234.50"},
        {"negative zero at the scale", "-0.00", 2, "0.00"},
        {"unknown scale keeps a short fraction", "1.5", -1, "1.5"},
        {"leading zeros of an integer", "007", -1, "7"},
        {"point without decimals", "12.", 2, "12.00"},
        {"not a number stays", "abc", 2, "abc"},
        {"empty stays", "", 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Text that is not a number, and the empty text, come back unchanged.
        EXPECT_EQ(brx::normalizeDecimalText(QString::fromUtf8(c.in), c.scale), QString::fromUtf8(c.out));
    }
}

TEST(FieldTypes, ColumnsMapToFieldTypes)
{
    using brx::FieldType;
    struct Case
    {
        const char *name;
        const char *driver;
        int nativeType;        // ODBC SQL type or Firebird sqltype
        QMetaType::Type meta;
        int precision;         // what Qt keeps as precision (Firebird: the scale)
        const char *typeName;  // ODBC SQL_DESC_TYPE_NAME
        int nativeScale;       // ODBC SQL_DESC_SCALE
        FieldType type;
        int decimalScale;
    };
    // For ODBC, a column reported as double still maps to Decimal when its native type name says
    // so: NUMERIC_REAL_2 gives scale 2 and decimal(11,2) gives 2, while "double" stays Float and
    // NUMERICAL stays Text. The Firebird cases carry no type name and a native scale of -1, and
    // take their scale from precision.
    const Case cases[] = {
        {"host DECIMAL with its scale", "QODBC", 3, QMetaType::Double, 2, "DECIMAL", 2, FieldType::Decimal, 2},
        {"host NUMERIC", "QODBC", 2, QMetaType::Double, 0, "NUMERIC", 0, FieldType::Decimal, 0},
        {"host INTEGER", "QODBC", 4, QMetaType::Int, 0, "INTEGER", 0, FieldType::Integer, -1},
        {"host CHAR", "QODBC", 1, QMetaType::QString, 0, "CHAR", 0, FieldType::Text, -1},
        {"host GRAPHIC as text", "QODBC", -95, QMetaType::QString, 0, "GRAPHIC", 0, FieldType::Text, -1},
        {"host CLOB", "QODBC", -1, QMetaType::QString, 0, "CLOB", 0, FieldType::Memo, -1},
        {"host DATE", "QODBC", 91, QMetaType::QDate, 0, "DATE", 0, FieldType::Date, -1},
        {"host TIMESTAMP", "QODBC", 93, QMetaType::QDateTime, 0, "TIMESTAMP", 0, FieldType::DateTime, -1},
        {"host DOUBLE", "QODBC", 8, QMetaType::Double, 0, "DOUBLE", 0, FieldType::Float, -1},
        {"host binary", "QODBC", -3, QMetaType::QByteArray, 0, "VARBINARY", 0, FieldType::Blob, -1},
        {"stand-in NUMERIC_REAL_2", "QODBC", 8, QMetaType::Double, 0, "NUMERIC_REAL_2", 0, FieldType::Decimal, 2},
        {"stand-in NUMERIC", "QODBC", 8, QMetaType::Double, 0, "NUMERIC", 0, FieldType::Decimal, 0},
        {"stand-in computed double", "QODBC", 8, QMetaType::Double, 0, "double", 0, FieldType::Float, -1},
        {"SQLite decimal without a scale", "QODBC", 12, QMetaType::QString, 0, "decimal", 0, FieldType::Decimal, -1},
        {"declared decimal(11,2)", "QODBC", 12, QMetaType::QString, 0, "decimal(11,2)", 0, FieldType::Decimal, 2},
        {"NUMERICAL is no decimal", "QODBC", 12, QMetaType::QString, 0, "NUMERICAL", 0, FieldType::Text, -1},
        {"Firebird NUMERIC(6,2)", "QIBASE", 496 | 1, QMetaType::Double, 2, "", -1, FieldType::Decimal, 2},
        {"Firebird BIGINT", "QIBASE", 580, QMetaType::LongLong, 0, "", -1, FieldType::Integer, -1},
        {"Firebird DOUBLE", "QIBASE", 480, QMetaType::Double, 0, "", -1, FieldType::Float, -1},
        {"Firebird DATE", "QIBASE", 570 | 1, QMetaType::QDate, 0, "", -1, FieldType::Date, -1},
        {"Firebird VARCHAR", "QIBASE", 448, QMetaType::QString, 0, "", -1, FieldType::Text, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brx::ColumnDescription col;
        col.driverName = QString::fromLatin1(c.driver);
        col.field = QSqlField(QStringLiteral("F"), QMetaType(c.meta));
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        col.field.setSqlType(c.nativeType);
        QT_WARNING_POP
        col.field.setPrecision(c.precision);
        col.nativeTypeName = QString::fromLatin1(c.typeName);
        col.nativeScale = c.nativeScale;
        // -2 is never an expected value, so each case checks that fieldDefFor writes the scale,
        // and writes -1 where the column has no decimal scale.
        int scale = -2;
        const brx::FieldDef def = brx::fieldDefFor(col, &scale);
        EXPECT_EQ(int(def.type), int(c.type));
        EXPECT_EQ(scale, c.decimalScale);
    }
}
