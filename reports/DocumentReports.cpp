#include "reports/DocumentReports.h"

#include "app/ReportRegistry.h"
#include "app/frFuncStr.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reports/ReportServices.h"
#include "reports/ReportSupport.h"

namespace brx {

namespace {

// The report with the issuing branch's record (frxOddz) for its heading.
QString runWithBranch(ReportServices &s, ReportContext &context, const QString &layoutFile)
{
    Query &branch = s.queries->query(QStringLiteral("qryOddz"));
    openWithBranch(branch, s.branch ? s.branch() : 0);
    const ReportRunResult result = runLayout(s, context, layoutFile);
    branch.close();
    return result.ok() ? QString() : result.error;
}

QString runAfterDialog(ReportServices &s, ReportContext &context, int mode, int page, const QString &title,
                       const QString &layoutFile)
{
    if (!s.showParamDialog)
        return QStringLiteral("Okno parametrów wydruku nie jest dostępne.");
    if (!s.showParamDialog(mode, page, title))
        return QString();
    if (layoutFile.isEmpty())
        return QString();
    return runWithBranch(s, context, layoutFile);
}

// The transfer list's filter holds while the transport document is chosen and printed, and never after.
class TransportFilter
{
public:
    explicit TransportFilter(Query &header) : m_header(header) { m_header.setFilter(qryListaMMHdrFilterRecord); }
    ~TransportFilter() { m_header.clearFilter(); }

private:
    Query &m_header;
};

} // namespace

QString printPZCopy(ReportServices &s, const QString &layoutFile, bool unattended)
{
    ReportContext context;
    context.unattended = unattended;
    if (layoutFile.endsWith(QLatin1String("KopiaPZ.fr3"))) {
        Query &list = s.queries->query(QStringLiteral("qryListaPZ"));
        if (!list.isActive() || list.eof())
            return QStringLiteral("Nie wybrano dokumentu PZ.");
        Query &number = s.queries->query(QStringLiteral("qryPZNumer"));
        number.close();
        number.setParam(QStringLiteral("pRefere"), list.value(QStringLiteral("FUREFE")).toString());
        number.setParam(QStringLiteral("pData"), list.value(QStringLiteral("FUPODT")).toDate());
        number.setParam(QStringLiteral("oddzial"), FixedField(QString::number(s.branch ? s.branch() : 0), 10));
        number.open();
    }
    return runWithBranch(s, context, layoutFile);
}

QString printDocumentLayout(ReportServices &s, const QString &layoutFile)
{
    ReportContext context;
    return runWithBranch(s, context, layoutFile);
}

QString printTransportDocument(ReportServices &s)
{
    Query &lines = s.queries->query(QStringLiteral("qryListaMMDet"));
    if (!lines.isActive() || lines.eof())
        return QStringLiteral("Nie wybrano dokumentu MM.");
    const QString batchId = lines.value(QStringLiteral("DXBTID")).toString();
    const QVariant receiving = batchIdPart(batchId, 11, 10);
    if (receiving.isNull())
        return QStringLiteral("Numer oddziału odbierającego w identyfikatorze partii „%1” dokumentu MM nie jest "
                              "liczbą: dokument przewozowy nie został wydrukowany.")
            .arg(batchId.trimmed());
    Query &branch = s.queries->query(QStringLiteral("qryOddz1"));
    openWithBranch(branch, receiving.toInt());
    ReportContext context;
    return runWithBranch(s, context, QStringLiteral("Reports/DokumentPrzewozMM.fr3"));
}

void registerDocumentReports(ReportRegistry &registry, ReportServices &services)
{
    ReportServices *s = &services;
    const auto add = [&registry](const char *name, FunctionReport::Body body) {
        registry.add(QString::fromLatin1(name), [body] { return std::make_unique<FunctionReport>(body); });
    };
    add("MIKopiaPZClick", [s](ReportContext &c) {
        if (!s->showParamDialog)
            return QStringLiteral("Okno parametrów wydruku nie jest dostępne.");
        if (!s->showParamDialog(1, 1, QStringLiteral("Zbiorczy dokument PZ do faktury - Kopia")))
            return QString();
        return printPZCopy(*s, QStringLiteral("Reports/KopiaPZ.fr3"), c.unattended);
    });
    add("MIKopiaPZsingleClick", [s](ReportContext &c) {
        return runAfterDialog(*s, c, 30, 1, QStringLiteral("Dokument PZ - Kopia"), QStringLiteral("Reports/KopiaPZs.fr3"));
    });
    add("MIZestawieniePZClick", [s](ReportContext &c) {
        return runAfterDialog(*s, c, 2, 1, QStringLiteral("Zestawienie dokumentów PZ"),
                              QStringLiteral("Reports/ZestawieniePZ.fr3"));
    });
    // The dialog's last step prints the PR copy itself.
    add("MIKopiaPRClick", [s](ReportContext &c) {
        return runAfterDialog(*s, c, 4, 4, QStringLiteral("Dokument PR - Kopia"), QString());
    });
    add("MIZestawieniePRClick", [s](ReportContext &c) {
        return runAfterDialog(*s, c, 3, 4, QStringLiteral("Zestawienie dokumentów PR"),
                              QStringLiteral("Reports/ZestawieniePR.fr3"));
    });
    add("MIKopiaMMClick", [s](ReportContext &c) {
        s->queries->query(QStringLiteral("qryListaMMHdr")).clearFilter();
        return runAfterDialog(*s, c, 6, 7, QStringLiteral("Dokument MM - Kopia"), QStringLiteral("Reports/KopiaMM.fr3"));
    });
    add("MIZestawienieMMClick", [s](ReportContext &c) {
        s->queries->query(QStringLiteral("qryListaMMHdr")).clearFilter();
        return runAfterDialog(*s, c, 5, 7, QStringLiteral("Zestawienie dokumentów MM"),
                              QStringLiteral("Reports/ZestawienieMM.fr3"));
    });
    add("DokumentprzewozowydodokumentuMM1Click", [s](ReportContext &) {
        if (!s->showParamDialog)
            return QStringLiteral("Okno parametrów wydruku nie jest dostępne.");
        TransportFilter outgoingOnly(s->queries->query(QStringLiteral("qryListaMMHdr")));
        if (!s->showParamDialog(34, 7, QStringLiteral("Dokument przewozowy do MM-")))
            return QString();
        return printTransportDocument(*s);
    });
}

} // namespace brx
