/*
 * Turns what a Qt SQL driver reports about a column into a FieldDef, and a raw value read from it
 * into the form the data sets use. fieldDefFor starts from the Qt value type and lets the native
 * type code of the QODBC or QIBASE driver override it, giving decimal columns a scale too.
 * dataSetValue then converts each value by that type. NULLs become typed nulls, decimals become
 * canonical text through normalizeDecimalText, and numbers and dates sent as text are parsed where
 * possible. A value that cannot be parsed passes through unchanged.
 */
#include "dataset/FieldTypes.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace brx {

namespace {

// ODBC SQL type codes (sql.h / sqlext.h), spelled out so that this file needs no ODBC header.
enum OdbcType {
    OdbcChar = 1, OdbcNumeric = 2, OdbcDecimal = 3, OdbcInteger = 4, OdbcSmallInt = 5, OdbcFloat = 6,
    OdbcReal = 7, OdbcDouble = 8, OdbcDateTimeV2 = 9, OdbcTimeV2 = 10, OdbcTimestampV2 = 11, OdbcVarChar = 12,
    OdbcTypeDate = 91, OdbcTypeTime = 92, OdbcTypeTimestamp = 93, OdbcLongVarChar = -1, OdbcBinary = -2,
    OdbcVarBinary = -3, OdbcLongVarBinary = -4, OdbcBigInt = -5, OdbcTinyInt = -6, OdbcBit = -7, OdbcWChar = -8,
    OdbcWVarChar = -9, OdbcWLongVarChar = -10, OdbcGraphic = -95, OdbcVarGraphic = -96, OdbcLongVarGraphic = -97
};

// Firebird's sqltype codes (ibase.h), without the nullable bit.
enum FirebirdType {
    FbVarying = 448, FbText = 452, FbDouble = 480, FbFloat = 482, FbLong = 496, FbShort = 500,
    FbTimestamp = 510, FbBlob = 520, FbDFloat = 530, FbTime = 560, FbDate = 570, FbInt64 = 580,
    FbBoolean = 32764
};

// The fallback mapping from the Qt value type. It stands as is for other drivers and for native
// codes the switches below do not list. Unlisted types, QString included, count as Text, and a Qt
// double becomes Float, never Decimal.
FieldType typeFromMeta(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::Text;
    }
}

// A decimal column told by its type name, as the SQLite stand-in reports it: "NUMERIC" (scale 0),
// "NUMERIC_REAL_2" (scale 2), "DECIMAL(11,2)"; a bare "DECIMAL" or "DEC" says no scale (-1).
// Returns false for other names.
bool decimalFromTypeName(const QString &name, int *scale)
{
    // Capture 1 is the word, capture 2 the scale after "_REAL_", and capture 3 the scale inside
    // the parentheses. The pattern is anchored at both ends, so any trailing text fails the match.
    // It is static, so it is compiled once.
    static const QRegularExpression pattern(
        QStringLiteral("^(DECIMAL|NUMERIC|DEC)(?:_REAL_(\\d+))?\\s*(?:\\(\\s*\\d+\\s*(?:,\\s*(\\d+)\\s*)?\\))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(name.trimmed());
    if (!m.hasMatch())
        return false;
    // Traces: "NUMERIC_REAL_2" gives 2, "DECIMAL(11,2)" gives 2, "NUMERIC(11)" gives 0, and
    // "DECIMAL(11)" or "dec" gives -1, since the match ignores case.
    if (!m.captured(2).isEmpty())
        *scale = m.captured(2).toInt();
    else if (!m.captured(3).isEmpty())
        *scale = m.captured(3).toInt();
    else
        *scale = m.captured(1).compare(QLatin1String("NUMERIC"), Qt::CaseInsensitive) == 0 ? 0 : -1;
    return true;
}

} // namespace

FieldDef fieldDefFor(const ColumnDescription &column, int *decimalScale)
{
    const QSqlField &f = column.field;
    FieldDef def;
    def.name = f.name();
    // A length that is not positive, meaning unknown, is stored as 0.
    def.size = f.length() > 0 ? int(f.length()) : 0;
    def.type = typeFromMeta(QMetaType::Type(f.metaType().id()));
    int scale = -1;

    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const int native = f.typeID();
    QT_WARNING_POP

    if (column.driverName == QLatin1String("QODBC")) {
        switch (native) {
        case OdbcNumeric:
        case OdbcDecimal:
            def.type = FieldType::Decimal;
            // The scale is the column's nativeScale when it is known (0 or more), else the field's
            // precision, else -1 for unknown.
            scale = column.nativeScale >= 0 ? column.nativeScale : (f.precision() >= 0 ? int(f.precision()) : -1);
            break;
        case OdbcInteger: case OdbcSmallInt: case OdbcBigInt: case OdbcTinyInt:
            def.type = FieldType::Integer;
            break;
        case OdbcBit:
            def.type = FieldType::Boolean;
            break;
        case OdbcFloat: case OdbcReal: case OdbcDouble:
            def.type = FieldType::Float;
            break;
        case OdbcTypeDate: case OdbcDateTimeV2:
            def.type = FieldType::Date;
            break;
        case OdbcTypeTime: case OdbcTimeV2:
            def.type = FieldType::Time;
            break;
        case OdbcTypeTimestamp: case OdbcTimestampV2:
            def.type = FieldType::DateTime;
            break;
        case OdbcChar: case OdbcVarChar: case OdbcWChar: case OdbcWVarChar: case OdbcGraphic: case OdbcVarGraphic:
            def.type = FieldType::Text;
            break;
        case OdbcLongVarChar: case OdbcWLongVarChar: case OdbcLongVarGraphic:
            def.type = FieldType::Memo;
            break;
        case OdbcBinary: case OdbcVarBinary: case OdbcLongVarBinary:
            def.type = FieldType::Blob;
            break;
        default:
            break;
        }
        // The SQLite stand-in reports its decimal columns as doubles (or texts); the type name still says
        // what the column is, and the stand-in's names carry the scale.
        int namedScale = -1;
        // A column that the native code typed otherwise, such as a double or a text, still becomes
        // Decimal when its type name names a decimal, and it takes the scale from the name.
        if (def.type != FieldType::Decimal && decimalFromTypeName(column.nativeTypeName, &namedScale)) {
            def.type = FieldType::Decimal;
            scale = namedScale;
        }
    } else if (column.driverName == QLatin1String("QIBASE")) {
        // Clearing the lowest bit makes a nullable code and its non-nullable code land on the same
        // case.
        switch (native & ~1) {
        case FbShort: case FbLong: case FbInt64:
            // An integer storage type with a precision above 0 is read as a scaled decimal with
            // that scale. A precision of 0 stays a plain Integer.
            if (f.precision() > 0) {
                def.type = FieldType::Decimal;
                scale = int(f.precision());
            } else {
                def.type = FieldType::Integer;
            }
            break;
        case FbDouble: case FbFloat: case FbDFloat:
            def.type = FieldType::Float;
            break;
        case FbDate:
            def.type = FieldType::Date;
            break;
        case FbTime:
            def.type = FieldType::Time;
            break;
        case FbTimestamp:
            def.type = FieldType::DateTime;
            break;
        case FbText: case FbVarying:
            def.type = FieldType::Text;
            break;
        case FbBlob:
            def.type = FieldType::Blob;
            break;
        case FbBoolean:
            def.type = FieldType::Boolean;
            break;
        default:
            break;
        }
    }
    if (def.type == FieldType::Decimal) {
        // def.scale is never negative, because an unknown scale is stored as 0. The scale handed
        // back keeps -1, so callers can tell there is no declared scale and keep every decimal a
        // value has.
        def.scale = scale > 0 ? scale : 0;
    }
    if (decimalScale)
        *decimalScale = def.type == FieldType::Decimal ? scale : -1;
    return def;
}

QVariant nullValueFor(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        // Each null keeps its type's QMetaType, so even a NULL still tells the kind of its column.
        return QVariant(QMetaType::fromType<qlonglong>());
    case FieldType::Float:
        return QVariant(QMetaType::fromType<double>());
    case FieldType::Date:
        return QVariant(QMetaType::fromType<QDate>());
    case FieldType::DateTime:
        return QVariant(QMetaType::fromType<QDateTime>());
    case FieldType::Time:
        return QVariant(QMetaType::fromType<QTime>());
    case FieldType::Boolean:
        return QVariant(QMetaType::fromType<bool>());
    case FieldType::Blob:
        return QVariant(QMetaType::fromType<QByteArray>());
    case FieldType::Text:
    // Text, Decimal and Memo fall through to a QString-typed null, which is the form fieldNumber
    // reads as 0, since decimals are held as text.
    case FieldType::Decimal:
    case FieldType::Memo:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

// True when `text` already is what normalizeDecimalText would make of it: an optional "-", digits without a
// needless leading zero, and a point with exactly `scale` decimals (any number of them for -1). The common
// case, so it is checked without building any text.
static bool isCanonicalDecimal(const QString &text, int scale)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Only '-' is accepted here: "+5" or padded text fails and takes the slow path.
    if (n > 0 && text.at(0) == QLatin1Char('-'))
        ++i;
    const qsizetype intStart = i;
    bool nonZero = false;
    while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
        nonZero = nonZero || text.at(i) != QLatin1Char('0');
        ++i;
    }
    const qsizetype intDigits = i - intStart;
    // Refuses text with no integer digit (".5", "" or "-") and text with a needless leading zero
    // ("012"). A lone "0" passes.
    if (intDigits == 0 || (intDigits > 1 && text.at(intStart) == QLatin1Char('0')))
        return false;
    qsizetype fracDigits = 0;
    if (i < n) {
        if (text.at(i) != QLatin1Char('.'))
            return false;
        ++i;
        while (i < n && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
            nonZero = nonZero || text.at(i) != QLatin1Char('0');
            ++i;
            ++fracDigits;
        }
        // A point must be followed by digits right up to the end, so "1." and "1.2x" fail.
        if (i < n || fracDigits == 0)
            return false;
    }
    if (intStart == 1 && !nonZero)
        return false; // "-0.00" loses its sign
    // A scale of -1 accepts any number of decimals. For example, "12" passes at -1 and at 0 but
    // fails at 2, where the slow path makes it "12.00".
    return scale < 0 || fracDigits == scale;
}

QString normalizeDecimalText(const QString &text, int scale)
{
    if (isCanonicalDecimal(text, scale))
        return text;
    QString s = text.trimmed();
    // Blank text comes back unchanged rather than turning into 0.
    if (s.isEmpty())
        return text;
    bool negative = false;
    int i = 0;
    // A '+' is dropped. A '-' is kept only when the result is not zero.
    if (s.at(0) == QLatin1Char('-') || s.at(0) == QLatin1Char('+')) {
        negative = s.at(0) == QLatin1Char('-');
        i = 1;
    }
    // Digits of the number without the point, and where the point stands among them.
    QString digits;
    int pointAt = -1;
    int exponent = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Only ASCII digits count; any other digit makes the input come back as it was.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            any = true;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && pointAt < 0) {
            pointAt = int(digits.size());
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && any) {
            bool ok = false;
            exponent = s.mid(i + 1).toInt(&ok);
            if (!ok)
                return text;
            i = int(s.size());
            break;
        } else {
            // Any other character means the text is not a number, and the input comes back as it
            // was.
            return text;
        }
    }
    if (!any)
        return text;
    if (pointAt < 0)
        pointAt = int(digits.size());
    pointAt += exponent;
    // Leading zeros so that the point stands after at least one digit, trailing zeros so that it stands
    // inside the digits.
    if (pointAt <= 0) {
        digits.prepend(QString(1 - pointAt, QLatin1Char('0')));
        pointAt = 1;
    }
    if (pointAt > digits.size())
        digits.append(QString(pointAt - int(digits.size()), QLatin1Char('0')));
    QString intPart = digits.left(pointAt);
    QString fracPart = digits.mid(pointAt);

    if (scale >= 0) {
        if (fracPart.size() > scale) {
            // Rounds half up on the first dropped digit alone, whatever the sign: at scale 2,
            // "2.345" gives "2.35", "2.344" gives "2.34", and "-2.345" gives "-2.35".
            const bool roundUp = fracPart.at(scale) >= QLatin1Char('5');
            fracPart.truncate(scale);
            if (roundUp) {
                // Add one unit in the last kept place, carrying leftwards: 9.995 at scale 2 gives 10.00.
                QString all = intPart + fracPart;
                int k = int(all.size()) - 1;
                while (k >= 0) {
                    if (all.at(k) == QLatin1Char('9')) {
                        all[k] = QLatin1Char('0');
                        --k;
                    } else {
                        all[k] = QChar(all.at(k).unicode() + 1);
                        break;
                    }
                }
                if (k < 0)
                    all.prepend(QLatin1Char('1'));
                // The last scale digits are the fraction, and a carry out of the top digit
                // lengthens the integer part.
                intPart = all.left(all.size() - scale);
                fracPart = all.right(scale);
            }
        } else {
            // A short fraction is padded: "1.5" at scale 3 becomes "1.500". At scale 0 there is
            // nothing to pad and no point is written.
            fracPart.append(QString(scale - int(fracPart.size()), QLatin1Char('0')));
        }
    }
    // Leading zeros are stripped down to one: "007.5" gives "7.5", and "0.5" stays as it is.
    while (intPart.size() > 1 && intPart.at(0) == QLatin1Char('0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    // A result made only of zeros loses its minus: "-0.004" at scale 2 gives "0.00".
    bool zero = true;
    for (QChar c : QString(intPart + fracPart))
        if (c != QLatin1Char('0'))
            zero = false;
    QString out = (negative && !zero) ? QStringLiteral("-") : QString();
    out += intPart;
    if (!fracPart.isEmpty())
        out += QLatin1Char('.') + fracPart;
    return out;
}

QVariant dataSetValue(const QVariant &v, FieldType type, int decimalScale)
{
    // A NULL or an invalid value becomes the typed null of its field type.
    if (v.isNull() || !v.isValid())
        return nullValueFor(type);
    switch (type) {
    case FieldType::Decimal: {
        if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
            const double d = v.toDouble();
            // A double is printed with exactly decimalScale decimals when the scale is known, else
            // with 15 significant digits. That can come out in exponent form ("1e-05"), which
            // normalizeDecimalText expands to "0.00001".
            return normalizeDecimalText(decimalScale >= 0 ? QString::number(d, 'f', decimalScale) : QString::number(d, 'g', 15),
                                        decimalScale);
        }
        return normalizeDecimalText(v.toString(), decimalScale);
    }
    case FieldType::Float: {
        if (v.metaType().id() == QMetaType::Double)
            return v;
        bool ok = false;
        // A comma is accepted as the decimal separator. Text that still fails to parse is returned
        // unconverted.
        const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    case FieldType::Integer: {
        const int id = v.metaType().id();
        if (id == QMetaType::Int || id == QMetaType::LongLong)
            return v;
        bool ok = false;
        // Other integer types, and text such as "12", convert here.
        const qlonglong n = v.toLongLong(&ok);
        if (ok)
            return n;
        // A text such as "12.0" from a loosely typed source.
        const double d = v.toString().toDouble(&ok);
        return ok && d == double(qlonglong(d)) ? QVariant(qlonglong(d)) : v;
    }
    case FieldType::Date:
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (v.metaType().id() == QMetaType::QString) {
            // Only the first ten characters are parsed, the length of a yyyy-MM-dd date, so a time
            // part after them is ignored. Text that does not parse stays text.
            const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            return d.isValid() ? QVariant(d) : v;
        }
        return v;
    case FieldType::DateTime:
        if (v.metaType().id() == QMetaType::QString) {
            // The text is parsed as an ISO date-time, with or without milliseconds. Text that does
            // not parse stays text.
            const QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            return d.isValid() ? QVariant(d) : v;
        }
        return v;
    case FieldType::Text:
    case FieldType::Memo:
        if (v.metaType().id() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        return v.metaType().id() == QMetaType::QString ? v : QVariant(v.toString());
    case FieldType::Time:
    case FieldType::Boolean:
    case FieldType::Blob:
        // Times, booleans and blobs pass through unchanged.
        return v;
    }
    return v;
}

} // namespace brx
