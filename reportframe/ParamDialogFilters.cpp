#include "reportframe/ParamDialogFilters.h"

#include "app/HostConnection.h"
#include "app/fTools.h"
#include "dataset/DataError.h"
#include "reportframe/ParamDialogLogic.h"

namespace brx {

namespace {

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

QString quotedDate(const QDate &d)
{
    return QLatin1Char('\'') + DateToIso(d) + QLatin1Char('\'');
}

QString between(const char *column, const QDate &from, const QDate &to)
{
    return L(column) + L(" between ") + quotedDate(from) + L(" and ") + quotedDate(to);
}

} // namespace

QString turnoverBranchText(const QStringList &checkedNumbers)
{
    QString text;
    for (const QString &n : checkedNumbers)
        text += QLatin1Char(' ') + branchNumberForSql(n) + L(", ");
    return text;
}

SaleCategories saleCategories(const QList<bool> &checkedRows)
{
    static const char *const codes[] = {"'E'", "'I'", "'W'", "'M' , 'S'"};
    static const char *const labels[] = {" External ", " Internal ", " Warranty ", " Contract "};
    SaleCategories out;
    for (int i = 0; i < 4 && i < checkedRows.size(); ++i) {
        if (!checkedRows.at(i))
            continue;
        out.list += (out.list.isEmpty() ? L(" ( ") : L(" , ")) + L(codes[i]);
        out.labels += L(labels[i]);
    }
    if (!out.list.isEmpty())
        out.list += L(" ) ");
    return out;
}

QString invCustomersSql(const QString &library, const QString &branchList, const QDate &from, const QDate &to)
{
    const QString lib = libraryForSql(library);
    const QString columns = L("CSCNMZ, CSTCBC, CSCGCP, CRDSCN, CRPRCF, CRLBRP, CRDLPE, CRDIDP, CRCUSCOD");
    const auto source = [&](const char *file, const char *p) -> QString {
        const QString num = L(p) + L("CNUM");
        return L("select ") + num + L(" as fcnum, ") + columns + L(" from ") + lib + L(".") + L(file) + L(", ")
               + lib + L(".QKF071, ") + lib + L(".QKF070 where ") + num + L(" = CSCUNO and ") + num
               + L(" = CRCUNO and ") + L(p) + L("BRNN in") + branchList + L("and ")
               + between((QString::fromLatin1(p) + QStringLiteral("IDAT")).toLatin1().constData(), from, to)
               + L(" group by ") + num + L(", ") + columns;
    };
    return source("QKF164", "FX") + L(" union ") + source("QKF110", "EF") + L(" ORDER BY 1");
}

QString productCodeFromKey(const QString &iykey5)
{
    const QString code = iykey5.mid(4, 1);
    if (code.size() != 1 || !(code.at(0).isLetterOrNumber() && code.at(0).unicode() < 128))
        throw DataError(L("Nieprawidłowy kod produktu \"%1\" w tabeli kodów produktów.").arg(iykey5.trimmed()));
    return code;
}

QStringList productFilters(const QString &code)
{
    if (code.isEmpty())
        return {QString(), QString(), QString(), QString()};
    const QString quoted = QLatin1Char('\'') + code + QLatin1Char('\'');
    return {L(" and DXCDE5 = ") + quoted, L(" and CQCDE5 = ") + quoted, L(" and FVPRCD = ") + quoted,
            L(" and LGPRCD = ") + quoted};
}

QStringList productFilterWords()
{
    return {L("parPRCD102"), L("parPRCD069"), L("parPRCD162"), L("parPRCD293")};
}

QString sundryInvoicesSql(const QString &library, int branch, const QDate &from, const QDate &to,
                          bool byCustomer, bool byCustomerRef, bool byAdditionalRef)
{
    const QString lib = libraryForSql(library);
    QString sql = L("select FOBRNN, FOINVN, FOCUNO, FOCNMZ, FOCRCD, FOPTCD, FOCREF, FODATE, FOVATC, FOAREF, "
                    "case when I9EXIN <> '' then I9EXIN else cast(FOINVN as varchar(26)) end as I9EXIN from ")
                  + lib + L(".Qkf145 left outer join ") + lib
                  + L(".QKF875 on FOBRNN = I9BRNN and FOINVN = I9INVN where FOBRNN = ") + QString::number(branch)
                  + L(" and FOSTCD = 'P' and ") + between("FODATE", from, to);
    if (byCustomer)
        sql += L(" and FOCUNO = :pKlient");
    if (byCustomerRef)
        sql += L(" and FOCREF like :pCusRefer");
    if (byAdditionalRef)
        sql += L(" and FOAREF like :pAddRefer");
    return sql + L(" order by FOINVN");
}

PartsAuditFilter partsAuditFilter(const QString &orderNr, const QString &partNr)
{
    if (!orderNr.trimmed().isEmpty())
        return PartsAuditFilter::ByOrder;
    if (!partNr.trimmed().isEmpty())
        return PartsAuditFilter::ByPart;
    return PartsAuditFilter::ByPeriod;
}

QString partsAuditSql(const QString &library, int branch, PartsAuditFilter filter, const QDate &from,
                      const QDate &to)
{
    const QString lib = libraryForSql(library);
    const auto where = [&](const char *p, const char *part) -> QString {
        const QString prefix = L(p);
        QString w = prefix + L("BRAN = ") + QString::number(branch);
        const QString dates = L(" and ") + between((prefix + L("DATE")).toLatin1().constData(), from, to);
        switch (filter) {
        case PartsAuditFilter::ByOrder: return w + L(" and ") + prefix + L("ORNO = :pOrderNr");
        case PartsAuditFilter::ByPart: return w + L(" and ") + L(part) + L(" = :pPartNr") + dates;
        case PartsAuditFilter::ByPeriod: break;
        }
        return w + dates;
    };
    return L("select AUBRAN, AUCUST, AUORNO, AUPAPR, AUPANO, AUOQTY, AUDQTY, AUPRCB, AUPRCA, AUDSCB, AUDSCA, "
             "AUUSER, AUDATE, AUTIME from ")
           + lib + L(".Tff220 where ") + where("AU", "AUPANO")
           + L(" union all select AVBRAN as AUBRAN, AVCUST as AUCUST, AVORNO as AUORNO, AVPAPR as AUPAPR, "
               "AVPANO as AUPANO, AVOQTY as AUOQTY, AVDQTY as AUDQTY, AVPRCB as AUPRCB, AVPRCA as AUPRCA, "
               "AVDSCB as AUDSCB, AVDSCA as AUDSCA, AVUSER as AUUSER, AVDATE as AUDATE, AVTIME as AUTIME from ")
           + lib + L(".Tff221 where ") + where("AV", "AVPANO")
           + L(" union all select G6BRAN as AUBRAN, G6CNUM as AUCUST, G6ORNO as AUORNO, G6PRPR as AUPAPR, "
               "G6PART as AUPANO, G6OQTY as AUOQTY, G6NQTY as AUDQTY, 0 as AUPRCB, 0 as AUPRCA, 0 as AUDSCB, "
               "0 as AUDSCA, G6USER as AUUSER, G6DATE as AUDATE, G6TIME as AUTIME from ")
           + lib + L(".Qkf639 where ") + where("G6", "G6PART") + L(" ORDER BY 3, 5, 13, 14");
}

} // namespace brx

namespace brx {

QString partsSalesPCSql(int branch, const QDate &from, const QDate &to, bool countersOnly, bool byCustomer)
{
    const auto source = [&](bool archive) -> QString {
        const QString p = archive ? L("CQ") : L("DX");
        const auto col = [&](const char *name) -> QString {
            if (archive)
                return L("CQ") + L(name) + L(" as DX") + L(name);
            return L("DX") + L(name);
        };
        QString sql = L("select ") + col("BRNN") + L(", ") + col("PRPR") + L(", ") + col("PRTN") + L(", ")
                      + col("TRQY") + L(", ") + col("CP03") + L(", ") + col("CDE2") + L(", ") + col("DATP")
                      + L(", ") + col("TRNC") + L(", ") + col("CS06") + L(", DVPDE1, ")
                      + L("CASE when I9EXIN <> '' then I9EXIN else CAST(") + p
                      + L("CP03 as VARCHAR(26))  END I9EXIN  from plqk0pd01.Qkf100, plqk0pd01.")
                      + (archive ? L("Qkf069") : L("Qkf102")) + L(" LEFT OUTER JOIN plqk0pd01.QKF875 on ") + p
                      + L("BRNN = I9BRNN and ") + p + L("CP03 = I9INVN  where ") + p + L("BRNN = ")
                      + QString::number(branch) + L(" and ") + p + L("PCCZ = :pPC and ") + p + L("DATP >= '")
                      + DateToIso(from) + L("' and ") + p + L("DATP <= '") + DateToIso(to) + L("' and ") + p
                      + L("CDE1 = 'I' and ") + p + L("BRNN = DVBRNN and ") + p + L("PRPR = DVPRPR and ") + p
                      + L("PRTN = DVPRTN and ") + p + (countersOnly ? L("MM02 = 49") : L("MM02 <> 49"));
        if (byCustomer)
            sql += L(" and ") + p + L("CS06 = :pCustomer");
        return sql;
    };
    return source(false) + L(" union all ") + source(true) + L(" order by  1,  3,  5 ");
}

namespace {
CheckedCodes walk(const QList<bool> &rows, const QList<QPair<const char *, const char *>> &table)
{
    CheckedCodes out;
    for (int i = 0; i < table.size() && i < rows.size(); ++i) {
        if (!rows.at(i))
            continue;
        out.list += (out.list.isEmpty() ? L(" ( ") : L(" , ")) + L(table.at(i).first);
        out.names += L(table.at(i).second);
    }
    if (!out.list.isEmpty())
        out.list += L(" ) ");
    return out;
}
} // namespace

CheckedCodes claimTypes(const QList<bool> &checkedRows)
{
    return walk(checkedRows, {{"'1' , ''", " Gwarancje "},
                              {"'4'", " Kontrakty "},
                              {"'2'", " Ręczne wnioski "},
                              {"'3'", " Operatora "}});
}

CheckedCodes claimStatuses(const QList<bool> &checkedRows)
{
    return walk(checkedRows, {{"'2' , '3' , '4'", " Zapłacony "}, {"'1' , '5'", " Niezapłacony "}});
}

QString gwarKontrSql(const QString &library)
{
    const QString lib = libraryForSql(library);
    return L("select STAT, CLMTYP, BRNZ, CLMZ, JOBZ, ORDZ, LABCLM, MATCLM, SUBCLM, LABCRD, MATCRD, SUBCRD, LABADJ, "
             "MATADJ, SUBADJ, ADDDAT, FXINVN  from ")
           + lib + L(".qkf065 ") + L(" left outer join ") + lib
           + L(".qkf164 on BRNZ = FXBRNN and ORDZ = FXORNO and  FXFAM1 <> 0 ")
           + L(" where BRNZ in parBranch and ADDDAT >= :OdDaty and ADDDAT <= :DoDaty AND ")
           + L(" CLMTYP in parClaimType ") + L(" and STAT in parClaimStatus ") + L(" order by BRNZ, CLMZ, JOBZ ");
}

TetaPeriods tetaPeriods(const QDate &hoursFrom, const QDate &hoursTo, const QDate &spFrom, const QDate &spTo,
                        bool anyHours, bool shiftPattern)
{
    TetaPeriods p{hoursFrom, hoursTo, spFrom, spTo};
    if (!shiftPattern) {
        p.pipOdDaty = p.odDaty;
        p.pipDoDaty = p.doDaty;
    }
    if (!anyHours) {
        p.odDaty = p.pipOdDaty;
        p.doDaty = p.pipDoDaty;
    }
    return p;
}

} // namespace brx

namespace brx {

namespace {
QString paymentCodeForSql(const QString &row)
{
    const QString code = row.left(2).trimmed();
    const bool ok = code.size() == 2 && code.at(0).isDigit() && code.at(1).isDigit() && code.at(0).unicode() < 128
                    && code.at(1).unicode() < 128;
    if (!ok)
        throw DataError(L("Nieprawidłowy kod typu płatności \"%1\" na liście typów płatności.").arg(row));
    return code;
}
} // namespace

EmployeeSalesSelection employeeSalesSelection(const EmployeeSalesChoice &choice)
{
    EmployeeSalesSelection out;
    out.salesTypes = walk(choice.salesTypes, {{"'E'", " Zewnętrzne "},
                                              {"'I'", " Wewnętrzne "},
                                              {"'W'", " Gwarancje "},
                                              {"'M' , 'S'", " Kontrakty "}});
    out.channels = walk(choice.channels, {{"'3'", " Lada "}, {"'W'", " Warsztat "}});
    const bool kits = choice.kitRange >= 0;
    QStringList kitCodes;
    for (int i = 0; i < choice.paymentRows.size(); ++i) {
        const bool checked = i < choice.paymentChecked.size() && choice.paymentChecked.at(i);
        if (checked != kits)
            continue;
        const QString code = paymentCodeForSql(choice.paymentRows.at(i));
        if (kits)
            kitCodes << code;
        else
            out.paymentCode += L(" and c.CRCCCN <> ") + code;
        out.paymentText += choice.paymentRows.at(i) + L(", ");
    }
    if (kits && !kitCodes.isEmpty())
        out.paymentCode = checkedCodesList(kitCodes);
    if (!kits && libraryForSql(choice.library).mid(7, 2) == L("11"))
        out.paymentCode += L(" and c.CRCUNO <> 24133 ");

    QStringList numbers;
    QStringList kitBranches;
    for (const QString &n : choice.checkedBranchNumbers) {
        numbers << branchNumberForSql(n);
        out.branchText += QLatin1Char(' ') + numbers.last() + L(", ");
        kitBranches << QLatin1Char('\'') + numbers.last().rightJustified(10, QLatin1Char('0')) + QLatin1Char('\'');
    }
    if (numbers.isEmpty())
        return out;
    out.branchList = checkedCodesList(numbers);
    if (kits) {
        const QString firm = L("'0000000000'");
        if (choice.kitRange == 1)
            out.kitList = L(" ( ") + firm + L(" ) ");
        else if (choice.kitRange == 0)
            out.kitList = checkedCodesList(kitBranches + QStringList{firm});
        else
            out.kitList = checkedCodesList(kitBranches);
    }
    return out;
}

} // namespace brx
