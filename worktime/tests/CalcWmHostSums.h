#pragma once

// The WM calculator's invoiced hours and VAS sales as the host holds them, by a query of the tests' own: the
// invoiced labour lines of both files (QKF162, the archive QKF293), each under the order header that holds its
// invoice in either file (QKF010, QKF020), of one branch and an invoice date in the period, a credit note
// negative. The order of a line is looked up as the union of both files, so a fixture or demo must not hold an
// invoice in both.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <array>
#include <optional>

namespace brx::testing {

// E20 (type E), E21 (W), E22 (M and S), E23 (I) of orders outside the crash department 2, E24 (every type of
// department 2) and D25 (the sales price of VAS operations, QKF025 AYACTC 2); nothing when the query fails
// (`error` says why).
inline std::optional<std::array<double, 6>> calcWmHostLabour(const QSqlDatabase &db, const QString &library, int branch,
                                                             const QDate &from, const QDate &to, QString *error)
{
    QString sql = QStringLiteral(
        "with lines (b, i, k, h, p, o, c) as ("
        "select FVBRNN, FVINVN, FVCDE3, FVHOUR, FVSPRC, FVONUM, FVPRCD from LIB.QKF162 union all "
        "select LGBRNN, LGINVN, LGCDE3, LGHOUR, LGSPRC, LGONUM, LGPRCD from LIB.QKF293), "
        "orders (b, i, d, f, dep) as ("
        "select AJGNN2, AJINVN, AJINDT, AJCD2, AJDPNO from LIB.QKF010 union all "
        "select ATGNN2, ATINVN, ATINDT, ATCD2, ATDPNO from LIB.QKF020), "
        "month as (select l.k, case when o.f = 'C' then -l.h else l.h end h, case when o.f = 'C' then -l.p else l.p end p, "
        "o.dep, l.o, l.c from lines l join orders o on o.b = l.b and o.i = l.i where l.b = BRANCH and o.d between PERIOD) "
        "select (select coalesce(sum(h), 0) from month where dep <> 2 and k = 'E'), "
        "(select coalesce(sum(h), 0) from month where dep <> 2 and k = 'W'), "
        "(select coalesce(sum(h), 0) from month where dep <> 2 and k in ('M', 'S')), "
        "(select coalesce(sum(h), 0) from month where dep <> 2 and k = 'I'), "
        "(select coalesce(sum(h), 0) from month where dep = 2), "
        "(select coalesce(sum(p), 0) from month where exists (select 1 from LIB.QKF025 where AYONUM = month.o "
        "and AYCDE1 = month.c and AYACTC = 2))");
    sql.replace(QStringLiteral("LIB"), library).replace(QStringLiteral("BRANCH"), QString::number(branch));
    sql.replace(QStringLiteral("PERIOD"), QStringLiteral("'%1' and '%2'").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    std::array<double, 6> out{};
    for (int i = 0; i < 6; ++i)
        out[i] = q.value(i).toDouble();
    return out;
}

} // namespace brx::testing
