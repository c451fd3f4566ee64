/*
 * Registers the main window's document copies and lists. Five reports are table-driven: each entry
 * gives a menu handler, dialog mode, dialog page, title and template, and they share one
 * dialog-then-print path. Three need handlers of their own. The PZ copy looks up the chosen
 * receipt's number before printing. The PR copy leaves printing to its dialog. The transport
 * document filters the transfer header list for as long as its dialog is open, then prints through
 * printTransportDocument, which finds the receiving branch from the chosen transfer's batch
 * identifier.
 */
#include "reports/DocumentReports.h"

#include "data/frFuncStr.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/PrintedReport.h"
#include "reportframe/ReportRun.h"
#include "run/ReportRegistry.h"

namespace brx {

namespace {

// The transfer list's filter holds while the transport document is chosen and printed; the handler's
// query scope clears it afterwards.
class TransportFilter
{
public:
    // The filter is set on construction, so it is already in place when the dialog opens and shows
    // the header list.
    explicit TransportFilter(Query &header) : m_header(header) { m_header.setFilter(qryListaMMHdrFilterRecord); }
    // Runs on every way out of transportDocument: a cancel, a finished print or a thrown error.
    ~TransportFilter() { m_header.clearFilter(); }

private:
    Query &m_header;
};

// The PZ copy per invoice: the receipt chosen in the wizard's list, its number looked up by reference and day.
void goodsReceiptCopy(ReportContext &c)
{
    // A cancelled dialog returns here, before qryPZNumer is touched.
    if (!showParamDialog(c, ParamMode::GoodsReceiptCopy, 1, QStringLiteral("Zbiorczy dokument PZ do faktury - Kopia")))
        return;
    MainQueries &queries = queriesOf(c);
    Query &list = queries.query(QStringLiteral("qryListaPZ"));
    // An inactive or empty list means no receipt was chosen; the user gets the DataError message
    // and nothing prints.
    if (!list.isActive() || list.eof())
        throw DataError(QStringLiteral("Nie wybrano dokumentu PZ."));
    Query &number = queries.query(QStringLiteral("qryPZNumer"));
    // Closed first, so that the open below runs with the parameters set here rather than those of
    // an earlier run.
    number.close();
    // The reference and the day come from the list's current row, which is the receipt picked in
    // the wizard.
    number.setParam(QStringLiteral("pRefere"), list.value(QStringLiteral("FUREFE")).toString());
    number.setParam(QStringLiteral("pData"), list.value(QStringLiteral("FUPODT")).toDate());
    number.setParam(QStringLiteral("pNrOddz"), FixedField(QString::number(c.settings.branch), 10));
    number.open();
    // Prints while qryPZNumer is open on the looked-up number.
    printWithBranchHeading(c, QStringLiteral("Reports/KopiaPZ.fr3"));
}

// The dialog's last step prints the PR copy itself.
void stockCorrectionCopy(ReportContext &c)
{
    // The result is ignored because nothing follows the dialog here.
    showParamDialog(c, ParamMode::StockCorrectionCopy, 4, QStringLiteral("Dokument PR - Kopia"));
}

void transportDocument(ReportContext &c)
{
    // Built before the dialog so the filter is active while the user picks; it is cleared when
    // this function returns.
    TransportFilter outgoingOnly(queriesOf(c).query(QStringLiteral("qryListaMMHdr")));
    if (!showParamDialog(c, ParamMode::TransportDocument, 7, QStringLiteral("Dokument przewozowy do MM-")))
        return;
    printTransportDocument(c);
}

} // namespace

void printTransportDocument(ReportContext &c)
{
    MainQueries &queries = queriesOf(c);
    Query &lines = queries.query(QStringLiteral("qryListaMMDet"));
    if (!lines.isActive() || lines.eof())
        throw DataError(QStringLiteral("Nie wybrano dokumentu MM."));
    // The batch identifier is read from the current line of the chosen transfer.
    const QString batchId = lines.value(QStringLiteral("DXBTID")).toString();
    const QVariant receiving = batchIdPart(batchId, 11, 10);
    // A null part means the identifier holds no number there, so no receiving branch is known and
    // the print stops with the trimmed identifier in the message.
    if (receiving.isNull())
        throw DataError(QStringLiteral("Numer oddziału odbierającego w identyfikatorze partii „%1” dokumentu MM nie "
                                       "jest liczbą: dokument przewozowy nie został wydrukowany.")
                            .arg(batchId.trimmed()));
    // qryOddz1 is opened on the receiving branch before the template prints.
    openWithBranch(queries.query(QStringLiteral("qryOddz1")), receiving.toInt());
    printWithBranchHeading(c, QStringLiteral("Reports/DokumentPrzewozMM.fr3"));
}

void registerDocumentReports(ReportRegistry &registry)
{
    const QString oddz = QStringLiteral("qryOddz");
    // Each entry names qryOddz as its only query.
    addPrintedReports(registry, {
        {QStringLiteral("MIKopiaPZsingleClick"), ParamMode::GoodsReceiptSingleCopy, 1,
         QStringLiteral("Dokument PZ - Kopia"), QStringLiteral("Reports/KopiaPZs.fr3"), {oddz}},
        {QStringLiteral("MIZestawieniePZClick"), ParamMode::GoodsReceiptList, 1,
         QStringLiteral("Zestawienie dokumentów PZ"), QStringLiteral("Reports/ZestawieniePZ.fr3"), {oddz}},
        {QStringLiteral("MIZestawieniePRClick"), ParamMode::StockCorrectionList, 4,
         QStringLiteral("Zestawienie dokumentów PR"), QStringLiteral("Reports/ZestawieniePR.fr3"), {oddz}},
        {QStringLiteral("MIKopiaMMClick"), ParamMode::TransferCopy, 7, QStringLiteral("Dokument MM - Kopia"),
         QStringLiteral("Reports/KopiaMM.fr3"), {oddz}},
        {QStringLiteral("MIZestawienieMMClick"), ParamMode::TransferList, 7,
         QStringLiteral("Zestawienie dokumentów MM"), QStringLiteral("Reports/ZestawienieMM.fr3"), {oddz}},
    });
    // These three need steps beyond the shared dialog-then-print path.
    addReport(registry, QStringLiteral("MIKopiaPZClick"), goodsReceiptCopy);
    addReport(registry, QStringLiteral("MIKopiaPRClick"), stockCorrectionCopy);
    addReport(registry, QStringLiteral("DokumentprzewozowydodokumentuMM1Click"), transportDocument);
}

} // namespace brx
