#include "reportframe/CopyWizardLogic.h"

#include "app/HostConnection.h"

#include <QDate>

namespace brx {

QString transferLinesSql(const QString &library, const QString &kind)
{
    const QString k = kind.trimmed();
    if (k != QLatin1String("N") && k != QLatin1String("M"))
        return QString();
    const QString lib = libraryForSql(library);
    // Incoming transfers are found by their reference, outgoing ones by their document number.
    const bool incoming = k == QLatin1String("N");
    const QString dxKey = incoming ? QStringLiteral("DXREFN = :DXREFN") : QStringLiteral("DXSTKM = :DXSTKM");
    const QString cqKey = incoming ? QStringLiteral("CQREFN = :DXREFN") : QStringLiteral("CQSTKM = :DXSTKM");
    return QStringLiteral("select DXPRPR, DXPRTN, DXCDE1, DXTRQY, DXDATP, DXBTID, DXTRNC, DXMM02, DXCDE4, DXORDA, "
                          "DXSTKM, DXREFN from ")
        + lib + QStringLiteral(".Qkf102 where DXBRNN = :DXBRNN and DXCDE1 = '") + k
        + QStringLiteral("' and DXDATP >= :OdDaty and DXDATP <= :DoDaty and ") + dxKey
        + QStringLiteral(" union all select CQPRPR as DXPRPR, CQPRTN as DXPRTN, CQCDE1 as DXCDE1, CQTRQY as DXTRQY, "
                         "CQDATP as DXDATP, CQBTID as DXBTID, CQTRNC as DXTRNC, CQMM02 as DXMM02, CQCDE4 as DXCDE4, "
                         "CQORDA as DXORDA, CQSTKM as DXSTKM, CQREFN as DXREFN from ")
        + lib + QStringLiteral(".Qkf069 where CQBRNN = :DXBRNN and CQCDE1 = '") + k
        + QStringLiteral("' and CQDATP >= :OdDaty and CQDATP <= :DoDaty and ") + cqKey;
}

QVariant numberOrNull(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    bool ok = false;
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

QString correctionPairInsertSql()
{
    return QStringLiteral("INSERT INTO PR_LISTA(LP, QKF151_BRANCH, QKF151_NRPR, QKF151_AMOUNT, QKF151_DATE, "
                          "QKF102_BRANCH, QKF102_NRDOK, QKF102_AMOUNT, QKF102_DATE) "
                          "VALUES (:LP, :QKF151_BRANCH, :QKF151_NRPR, :QKF151_AMOUNT, :QKF151_DATE, "
                          ":QKF102_BRANCH, :QKF102_NRDOK, :QKF102_AMOUNT, :QKF102_DATE)");
}

} // namespace brx
