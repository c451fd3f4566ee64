/*
 * Builds the work-table rows of the stock-correction wizard. Each posting becomes one row, joined
 * with the movement document at the same index or, once the movement list runs out, with the last
 * one. numberOrNull and amount normalise the host values, so every row carries the same typed
 * columns.
 */
#include "reportframe/CopyWizardLogic.h"


#include <QDate>

namespace brx {

QVariant numberOrNull(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    bool ok = false;
    // Trimming first lets blank-padded host text such as "7001   " parse. Text that still fails,
    // an empty one included, yields a null variant rather than 0.
    const qlonglong n = value.toString().trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

namespace {

QVariant amount(const QVariant &value)
{
    // Decimals arrive as exact texts; keep them so (a missing amount is 0, as the row still pairs).
    if (value.isNull())
        return QStringLiteral("0");
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

QList<QVariantMap> correctionPairs(const QList<QVariantMap> &postings, const QList<QVariantMap> &movements)
{
    QList<QVariantMap> rows;
    rows.reserve(postings.size());
    for (int i = 0; i < postings.size(); ++i) {
        const QVariantMap &p = postings.at(i);
        QVariantMap row;
        // LP counts from 1, so the third posting gets 3.
        row.insert(QStringLiteral("LP"), i + 1);
        row.insert(QStringLiteral("QKF151_BRANCH"), numberOrNull(p.value(QStringLiteral("FUBRAN"))));
        row.insert(QStringLiteral("QKF151_NRPR"), numberOrNull(p.value(QStringLiteral("FUSTKM"))));
        row.insert(QStringLiteral("QKF151_AMOUNT"), amount(p.value(QStringLiteral("FUDRVP"))));
        row.insert(QStringLiteral("QKF151_DATE"), p.value(QStringLiteral("FUPODT")).toDate());
        if (movements.isEmpty()) {
            row.insert(QStringLiteral("QKF102_BRANCH"), 0);
            row.insert(QStringLiteral("QKF102_NRDOK"), 0);
            row.insert(QStringLiteral("QKF102_AMOUNT"), QStringLiteral("0"));
            row.insert(QStringLiteral("QKF102_DATE"), QDate(1899, 12, 30));
        } else {
            // The index is clamped: with 2 movements, postings 0, 1, 2 and 3 pair with movements
            // 0, 1, 1 and 1.
            const QVariantMap &m = movements.at(std::min(i, int(movements.size()) - 1));
            row.insert(QStringLiteral("QKF102_BRANCH"), numberOrNull(m.value(QStringLiteral("DXBRNN"))));
            row.insert(QStringLiteral("QKF102_NRDOK"), numberOrNull(m.value(QStringLiteral("DXSTKM"))));
            row.insert(QStringLiteral("QKF102_AMOUNT"), amount(m.value(QStringLiteral("DXAMOUNT"))));
            row.insert(QStringLiteral("QKF102_DATE"), m.value(QStringLiteral("DXDATP")).toDate());
        }
        rows << row;
    }
    return rows;
}

} // namespace brx
