/*
 * Builds the SQL texts of the print-parameter dialog as pure functions of a library name, dates,
 * branch numbers and filter flags. Most builders pass the library through libraryForSql and write
 * dates as quoted yyyy-MM-dd literals through the helpers of the first anonymous namespace.
 * Several union a current file with its archive twin under the current file's column names, so one
 * result set and one set of parameter bindings serve both. Filter values mostly go in as named
 * parameters; the part conditions quote their texts with every quote doubled. None of these
 * functions keeps state of its own, so they can be called in any order.
 */
#include "forms/ParamDialogQueries.h"

#include "dataset/DataError.h"
#include "dataset/HostLibrary.h"

namespace brx {

namespace {

// Short form used throughout to turn literal pieces into QString, read as UTF-8.
QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// "yyyy-mm-dd"; empty for an invalid date.
QString isoDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// An invalid date yields the empty literal '' here.
QString quotedDate(const QDate &d)
{
    return QLatin1Char('\'') + isoDate(d) + QLatin1Char('\'');
}

// SQL between is inclusive at both ends, so rows dated on `from` or on `to` are kept.
QString between(const char *column, const QDate &from, const QDate &to)
{
    return L(column) + L(" between ") + quotedDate(from) + L(" and ") + quotedDate(to);
}

} // namespace

// The message quotes the number as given, untrimmed. Example: " 12 " gives "12"; "", "  " and "1a"
// throw, since `digits` starts false for an empty text and turns false at the first non-digit.
QString branchNumberForSql(const QString &number)
{
    const QString n = number.trimmed();
    bool digits = !n.isEmpty();
    for (const QChar c : n)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits)
        throw DataError(QString::fromUtf8("Nieprawidłowy numer oddziału \"%1\" na liście oddziałów.").arg(number));
    return n;
}

QString allBranchesSql(const QString &library)
{
    return QStringLiteral("select * from ") + libraryForSql(library) + QStringLiteral(".tff301");
}

// Example: {"1", "3"} gives "... .tff301 where LNBRAN = 1 or LNBRAN = 3". Every number is checked
// as it is appended, so a bad one throws before any text is returned.
QString selectedBranchesSql(const QString &library, const QStringList &checkedNumbers)
{
    QString sql = allBranchesSql(library);
    for (int i = 0; i < checkedNumbers.size(); ++i)
        sql += (i == 0 ? QStringLiteral(" where LNBRAN = ") : QStringLiteral(" or LNBRAN = "))
               + branchNumberForSql(checkedNumbers.at(i));
    return sql;
}

// Example: {"1", "3"} gives " ( 1 , 3 ) "; the outer blanks let callers append the list directly
// after "in" and before "and".
QString checkedCodesList(const QStringList &items)
{
    QString out;
    for (int i = 0; i < items.size(); ++i)
        out += (i == 0 ? QStringLiteral(" ( ") : QStringLiteral(" , ")) + items.at(i);
    return out + QStringLiteral(" ) ");
}

QString wartMagNaDzienSql(const QString &library, int levelIndex, const QDate &from, const QDate &to)
{
    // Takes the two characters at indexes 7 and 8 of the library text; for "plqk0pd01" that is
    // "01", giving the query library "plqk0pq01".
    const QString dealer = libraryForSql(library).mid(7, 2);
    const QString queryLibrary = libraryForSql(QStringLiteral("plqk0pq") + dealer);
    const auto quoted = [](const QString &s) -> QString { return QLatin1Char('\'') + s + QLatin1Char('\''); };
    QString sql = QStringLiteral("select *  from ") + queryLibrary + QStringLiteral(".STANWARMAG ")
                  + QStringLiteral(" where BREAKLVL = ") + quoted(QString::number(levelIndex + 1))
                  + QStringLiteral(" and DATASTANU >= ") + quoted(isoDate(from))
                  + QStringLiteral(" and DATASTANU <= ") + quoted(isoDate(to));
    // Level index 0 (BREAKLVL '1') sorts by snapshot date and time only; the deeper levels add
    // branch and product so their rows group per item.
    sql += levelIndex == 0 ? QStringLiteral(" ORDER BY DATASTANU,  CZASSTANU ")
                           : QStringLiteral(" ORDER BY DATASTANU, CZASSTANU, DVBRNN, DVPRPR");
    return sql;
}

QString invCustomersSql(const QString &library, const QString &branchList, const QDate &from, const QDate &to)
{
    const QString lib = libraryForSql(library);
    const QString columns = L("CSCNMZ, CSTCBC, CSCGCP, CRDSCN, CRPRCF, CRLBRP, CRDLPE, CRDIDP, CRCUSCOD");
    // Builds one half of the union for an invoice file whose columns start with `p`: for "FX" it
    // joins FXCNUM to both customer files and filters FXBRNN and FXIDAT. `branchList` is placed
    // with no blanks of its own, relying on those checkedCodesList puts around it.
    const auto source = [&](const char *file, const char *p) -> QString {
        const QString num = L(p) + L("CNUM");
        return L("select ") + num + L(" as fcnum, ") + columns + L(" from ") + lib + L(".") + L(file) + L(", ")
               + lib + L(".QKF071, ") + lib + L(".QKF070 where ") + num + L(" = CSCUNO and ") + num
               + L(" = CRCUNO and ") + L(p) + L("BRNN in") + branchList + L("and ")
               + between((QString::fromLatin1(p) + QStringLiteral("IDAT")).toLatin1().constData(), from, to)
               + L(" group by ") + num + L(", ") + columns;
    };
    // The plain union drops customers found in both files, and ORDER BY 1 sorts by customer number
    // (fcnum).
    return source("QKF164", "FX") + L(" union ") + source("QKF110", "EF") + L(" ORDER BY 1");
}

// The four entries follow the order of the turnover sources: current movements (DX), archive
// movements (CQ), then the two labour files (FV, LG). An empty code gives four null texts, so
// appending them adds nothing.
QStringList productFilters(const QString &code)
{
    if (code.isEmpty())
        return {QString(), QString(), QString(), QString()};
    const QString quoted = QLatin1Char('\'') + code + QLatin1Char('\'');
    return {L(" and DXCDE5 = ") + quoted, L(" and CQCDE5 = ") + quoted, L(" and FVPRCD = ") + quoted,
            L(" and LGPRCD = ") + quoted};
}

QString sundryInvoicesSql(const QString &library, int branch, const QDate &from, const QDate &to,
                          bool byCustomer, bool byCustomerRef, bool byAdditionalRef)
{
    const QString lib = libraryForSql(library);
    // The left outer join keeps invoices with no QKF875 row; their I9EXIN is null, the comparison
    // is not true, and the case falls back to the invoice number as text.
    QString sql = L("select FOBRNN, FOINVN, FOCUNO, FOCNMZ, FOCRCD, FOPTCD, FOCREF, FODATE, FOVATC, FOAREF, "
                    "case when I9EXIN <> '' then I9EXIN else cast(FOINVN as varchar(26)) end as I9EXIN from ")
                  + lib + L(".Qkf145 left outer join ") + lib
                  + L(".QKF875 on FOBRNN = I9BRNN and FOINVN = I9INVN where FOBRNN = ") + QString::number(branch)
                  + L(" and FOSTCD = 'P' and ") + between("FODATE", from, to);
    // Each typed filter adds its parameter only when used, so the caller must bind exactly the
    // ones it switched on.
    if (byCustomer)
        sql += L(" and FOCUNO = :pKlient");
    if (byCustomerRef)
        sql += L(" and FOCREF like :pCusRefer");
    if (byAdditionalRef)
        sql += L(" and FOAREF like :pAddRefer");
    return sql + L(" order by FOINVN");
}

QString partsAuditSql(const QString &library, int branch, PartsAuditFilter filter, const QDate &from,
                      const QDate &to)
{
    const QString lib = libraryForSql(library);
    // Builds the filter of one audit source from its column prefix and part-number column. ByOrder
    // drops the period entirely; ByPart and ByPeriod keep it. The same parameter names then appear
    // in all three sources.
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
    // The third source has no prices or discounts, so it supplies zeros cast to the first source's
    // decimal types to keep the union all aligned. ORDER BY 3, 5, 13, 14 is order number, part
    // number, date and time.
    return L("select AUBRAN, AUCUST, AUORNO, AUPAPR, AUPANO, AUOQTY, AUDQTY, AUPRCB, AUPRCA, AUDSCB, AUDSCA, "
             "AUUSER, AUDATE, AUTIME from ")
           + lib + L(".Tff220 where ") + where("AU", "AUPANO")
           + L(" union all select AVBRAN as AUBRAN, AVCUST as AUCUST, AVORNO as AUORNO, AVPAPR as AUPAPR, "
               "AVPANO as AUPANO, AVOQTY as AUOQTY, AVDQTY as AUDQTY, AVPRCB as AUPRCB, AVPRCA as AUPRCA, "
               "AVDSCB as AUDSCB, AVDSCA as AUDSCA, AVUSER as AUUSER, AVDATE as AUDATE, AVTIME as AUTIME from ")
           + lib + L(".Tff221 where ") + where("AV", "AVPANO")
           + L(" union all select G6BRAN as AUBRAN, G6CNUM as AUCUST, G6ORNO as AUORNO, G6PRPR as AUPAPR, "
               "G6PART as AUPANO, G6OQTY as AUOQTY, G6NQTY as AUDQTY, cast(0 as decimal(13, 2)) as AUPRCB, "
               "cast(0 as decimal(13, 2)) as AUPRCA, cast(0 as decimal(5, 2)) as AUDSCB, "
               "cast(0 as decimal(5, 2)) as AUDSCA, G6USER as AUUSER, G6DATE as AUDATE, G6TIME as AUTIME from ")
           + lib + L(".Qkf639 where ") + where("G6", "G6PART") + L(" ORDER BY 3, 5, 13, 14");
}

QString partsSalesPCSql(int branch, const QDate &from, const QDate &to, bool countersOnly, bool byCustomer)
{
    // One half of the union: the current movements Qkf102 (DX columns) or the archive Qkf069 (CQ
    // columns, renamed to the DX names by `col`), each tied to Qkf100 by branch, product and part.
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
                      + isoDate(from) + L("' and ") + p + L("DATP <= '") + isoDate(to) + L("' and ") + p
                      + L("CDE1 = 'I' and ") + p + L("BRNN = DVBRNN and ") + p + L("PRPR = DVPRPR and ") + p
                      + L("PRTN = DVPRTN and ") + p + (countersOnly ? L("MM02 = 49") : L("MM02 <> 49"));
        if (byCustomer)
            sql += L(" and ") + p + L("CS06 = :pCustomer");
        return sql;
    };
    // ORDER BY 1, 3, 5 sorts by branch, part number and the CP03 column.
    return source(false) + L(" union all ") + source(true) + L(" order by  1,  3,  5 ");
}

// parBranch, parClaimType and parClaimStatus stand where in-lists belong and are not bind
// parameters, so they must be replaced in the text before the statement runs. The join condition
// FXFAM1 <> 0 sits in the ON clause, so claims without such an invoice stay, with FXINVN null.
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

QString transferLinesSql(const QString &library, const QString &kind)
{
    // Only "N" or "M" reaches the text, which is why the kind can be inlined between quotes.
    const QString k = kind.trimmed();
    if (k != QLatin1String("N") && k != QLatin1String("M"))
        return QString();
    const QString lib = libraryForSql(library);
    // Incoming transfers are found by their reference, outgoing ones by their document number.
    const bool incoming = k == QLatin1String("N");
    const QString dxKey = incoming ? QStringLiteral("DXREFN = :DXREFN") : QStringLiteral("DXSTKM = :DXSTKM");
    // The archive half uses the same parameter names as the current one, so a single binding of
    // :DXREFN or :DXSTKM serves both.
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

QString correctionPairInsertSql()
{
    // Parameter names match the column names one for one.
    return QStringLiteral("INSERT INTO PR_LISTA(LP, QKF151_BRANCH, QKF151_NRPR, QKF151_AMOUNT, QKF151_DATE, "
                          "QKF102_BRANCH, QKF102_NRDOK, QKF102_AMOUNT, QKF102_DATE) "
                          "VALUES (:LP, :QKF151_BRANCH, :QKF151_NRPR, :QKF151_AMOUNT, :QKF151_DATE, "
                          ":QKF102_BRANCH, :QKF102_NRDOK, :QKF102_AMOUNT, :QKF102_DATE)");
}

namespace {

// Example: A'B becomes 'A''B'.
QString quoted(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Comparing with `start` puts "or" before every pair but the first. Example: one part ("X", "1")
// gives " and ( ( DC.LXPRP1 = 'X' and  DC.LXPRT1 = '1' ) )"; an empty list gives " and ()".
QString condition(const QList<PartListEntry> &parts, const QString &codeColumn, const QString &partColumn)
{
    const QString start = QStringLiteral(" and (");
    QString text = start;
    for (const PartListEntry &p : parts) {
        if (text != start)
            text += QLatin1String("or");
        text += QLatin1String(" ( ") + codeColumn + QLatin1String(" = ") + quoted(p.partCode) + QLatin1String(" and ")
                + QLatin1Char(' ') + partColumn + QLatin1String(" = ") + quoted(p.part) + QLatin1String(" ) ");
    }
    return text + QLatin1Char(')');
}

} // namespace

// Brace order fills `current` first, then `archived`.
PartConditions partConditions(const QList<PartListEntry> &parts)
{
    return {condition(parts, QStringLiteral("DC.LXPRP1"), QStringLiteral("DC.LXPRT1")),
            condition(parts, QStringLiteral("DC.NLPRP1"), QStringLiteral("DC.NLPRT1"))};
}

// A row goes whenever any row with a smaller id has the same pair, so of n copies n - 1 are
// deleted.
QString partListDuplicatesSql()
{
    // "is not distinct from": rows with an empty code or number are copies of each other too.
    return QStringLiteral("delete from lista_part z where exists (select 1 from lista_part y"
                          " where y.part is not distinct from z.part and y.partcode is not distinct from z.partcode"
                          " and y.id < z.id)");
}

} // namespace brx
