#include "dataset/NumberDisplay.h"

#include <QLocale>

namespace brx {

namespace {

const QLocale &polish()
{
    static const QLocale locale(QLocale::Polish, QLocale::Poland);
    return locale;
}

} // namespace

QString displayNumber(const QVariant &value, NumberDisplay how)
{
    if (value.isNull())
        return QString();
    const QString text = value.toString().trimmed();
    if (how == NumberDisplay::Plain)
        return value.toString();
    bool ok = false;
    // The host's text and a double's own text both use a point, whatever the user's locale.
    const double number = value.typeId() == QMetaType::Double ? value.toDouble(&ok) : QLocale::c().toDouble(text, &ok);
    if (!ok)
        return value.toString();
    switch (how) {
    case NumberDisplay::Amount: {
        // Groups of three from four digits on, as a Polish sheet writes amounts: 1234.5 -> "1 234,50" (with a
        // no-break space, so a cell never breaks inside an amount).
        QString shown = QLocale::c().toString(number, 'f', 2);
        const qsizetype point = shown.indexOf(QLatin1Char('.'));
        const qsizetype firstDigit = shown.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (qsizetype at = point - 3; at > firstDigit; at -= 3)
            shown.insert(at, polish().groupSeparator());
        return shown.replace(QLatin1Char('.'), polish().decimalPoint());
    }
    case NumberDisplay::Quantity: {
        // As many places as the host's text has (a double gets six), then the zeros behind the last digit go.
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        const int places = value.typeId() == QMetaType::Double ? 6 : point < 0 ? 0 : int(text.size() - point - 1);
        QString shown = QLocale::c().toString(number, 'f', places);
        // Only zeros behind the point: "10" stays "10".
        while (shown.contains(QLatin1Char('.')) && shown.endsWith(QLatin1Char('0')))
            shown.chop(1);
        if (shown.endsWith(QLatin1Char('.')))
            shown.chop(1);
        if (shown == QLatin1String("-0"))
            shown = QStringLiteral("0");
        return shown.replace(QLatin1Char('.'), polish().decimalPoint());
    }
    case NumberDisplay::Whole: {
        const qlonglong whole = QLocale::c().toLongLong(text, &ok);
        return ok ? QString::number(whole) : QString::number(qRound64(number));
    }
    case NumberDisplay::Plain:
        break;
    }
    return value.toString();
}

} // namespace brx
