/*
 * Turns a select on the local database into the semicolon-separated Windows-1250 file TETA reads.
 * SaveQueryToCSV opens the output file first and then runs the SQL through the data module's
 * shared qryTETA. tetaCsvBytes builds the whole file in memory: the header from the field names,
 * then each row's values, formatted by tetaValueText according to field type and cleaned by
 * tetaCsvField. The bytes are written and the file committed only after the rows are read and the
 * local work is committed.
 */
#include "worktime/TetaCsv.h"

#include "core/Log.h"
#include "core/OutputFile.h"
#include "core/WaitIndicator.h"
#include "core/Windows1250.h"
#include "data/fDM.h"
#include "dataset/Query.h"
#include "run/ShellServices.h"

#include <QDate>
#include <QDateTime>

namespace brx {

namespace {

// "7.5000" -> "7,5", "8.0000" -> "8", "-0.0000" -> "0".
QString decimalText(QString text)
{
    text = text.trimmed();
    // Zeros are stripped only from a text with a decimal point, so an integer text such as "100"
    // keeps them, while "12.00" becomes "12." and then "12".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0") || text.isEmpty())
        return QStringLiteral("0");
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace

QString AppendCSVField(const QString &value)
{
    QString s = value;
    s.remove(QLatin1Char(';'));
    return trimmedBlanks(s) + QLatin1Char(';');
}

QString tetaCsvField(const QString &text)
{
    QString s = trimmedBlanks(text);
    s.replace(QLatin1Char('"'), QLatin1Char('\''));
    QString kept;
    kept.reserve(s.size());
    for (const QChar c : s)
        if (c.unicode() >= 32 || c == QLatin1Char('\r'))
            kept += c;
    s = trimmedBlanks(kept);
    s.remove(QLatin1Char('\r'));
    return AppendCSVField(s);
}

QString tetaValueText(const QVariant &value, FieldType type)
{
    // A NULL or invalid variant gives an empty text, so the field is written as a bare ";".
    if (value.isNull() || !value.isValid())
        return QString();
    switch (type) {
    case FieldType::Decimal:
        return decimalText(value.toString());
    case FieldType::Float:
        // Ten fixed decimals before trimming: 2.25 gives "2.2500000000", then "2,25".
        return decimalText(QString::number(value.toDouble(), 'f', 10));
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::DateTime: {
        const QDateTime t = value.toDateTime();
        // A midnight time is written as the date alone: 2024-03-31 00:00 becomes "2024-03-31".
        if (t.time() == QTime(0, 0))
            return t.date().toString(QStringLiteral("yyyy-MM-dd"));
        return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

QByteArray tetaCsvBytes(DataSet &rows)
{
    const QList<FieldDef> fields = rows.fields();
    QString header;
    for (const FieldDef &f : fields)
        header += AppendCSVField(f.name);
    QByteArray out = cp1250::encode(header) + "\r\n";
    for (bool more = rows.first(); more; more = rows.next()) {
        QString line;
        for (int i = 0; i < fields.size(); ++i)
            line += tetaCsvField(tetaValueText(rows.value(i), fields.at(i).type));
        out += cp1250::encode(line);
        out += "\r\n";
    }
    return out;
}

bool SaveQueryToCSV(TDM &dm, ShellServices &shell, const QString &fileName, const QString &sql)
{
    WaitIndicator cursor;
    OutputFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        shell.ShowInfo(file.errorText());
        return false;
    }
    Query &q = dm.query(QStringLiteral("qryTETA"));
    q.close();
    q.setForwardOnly(true);
    q.setSqlTemplate(sql);
    q.open();
    QByteArray bytes;
    try {
        bytes = tetaCsvBytes(q);
    } catch (...) {
        q.close();
        throw;
    }
    q.close();
    // The rows are read: nothing of ours stays open while the user is told about the file.
    dm.commitAndRestart();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        shell.ShowInfo(file.errorText());
        return false;
    }
    return true;
}

} // namespace brx
