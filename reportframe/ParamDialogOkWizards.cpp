#include "reportframe/ParamDialog.h"

#include "core/WaitIndicator.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "dataset/RowMarks.h"
#include "reportframe/CopyWizardLogic.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"

#include <QLabel>
#include <QStringList>

// The document-copy wizards: date range, list of documents, lines of the chosen document. OK on the first
// two pages moves on and prepares the main window's queries for the next page; OK on the last page closes
// the dialog for the caller to print (the stock correction prints here and stays open).

namespace brx {

namespace {

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

QString text(const Query &query, const char *field)
{
    return query.value(L(field)).toString().trimmed();
}

} // namespace

// The names one goods-receipt wizard works with: mode 1 (per invoice) and mode 30 (single receipt).
struct ReceiptWizard
{
    bool single;
    const char *list;
    const char *lines;
    const char *keyParam;   // pINVN or pNrPZ
    const char *keyField;   // FUREFE or FUSTKM
    const char *deliveries;
    const char *linesPerDelivery;
    const char *partsMaster;
    const char *partsGridSource;
};

namespace {

// The part records follow the lines per delivery in both copies, which print their lines delivery by
// delivery: each printed line shows its own part's description and location.
const ReceiptWizard kPerInvoice{false, "qryListaPZ", "qryPZCzesci", "pINVN", "FUREFE", "qryDostawy", "qryPZCzesciDost",
                                "qryPZCzesciDost", "qryPZCzesci"};
const ReceiptWizard kSingle{true, "qryListaPZsingle", "qryPZCzesciSingle", "pNrPZ", "FUSTKM", "qryDostawySingle",
                            "qryPZCzesciDostSingle", "qryPZCzesciDostSingle", "qryPZCzesciSingle"};

} // namespace

void ParamDialog::goToPage(const QString &pageName)
{
    m_form->showPage(m_form->pageIndex(pageName));
}

RowMarks &ParamDialog::listMarks(const QString &gridName, const QStringList &keyFields)
{
    RowMarks &m = marks(gridName);
    m.setKeyFields(keyFields);
    return m;
}

// The list of a wizard is opened: marks of an earlier list go, the grid shows the new rows. An empty list
// says so and keeps the wizard on its first page.
bool ParamDialog::showDocumentList(Query &list, const QString &gridName, const QStringList &keyFields,
                                   const QString &listPage)
{
    RowMarks &m = listMarks(gridName, keyFields);
    m.clear();
    m_form->attachGrid(gridName, &list, &m);
    if (list.isEmpty()) {
        showError(L("brak danych"));
        return false;
    }
    goToPage(listPage);
    return true;
}

// The marks only decide whether the document step runs; it works on the row under the grid's cursor.
bool ParamDialog::documentMarked(const QString &gridName, Query &list)
{
    return marks(gridName).count() > 0 && list.isActive() && !list.eof();
}

// The last page prints only a document whose lines the wizard opened; otherwise it says what is missing.
bool ParamDialog::documentChosen(const char *linesQuery)
{
    Query *lines = m_env.queries->find(L(linesQuery));
    if (lines && lines->isActive())
        return true;
    showError(L("Nie wybrano dokumentu: zaznacz dokument na liście i naciśnij OK."));
    keepOpen();
    return false;
}

// The number of the chosen document beside the line page's heading (empty when none is chosen).
void ParamDialog::showDocumentNumber(const char *label, const QString &number)
{
    if (auto *text = m_form->control<QLabel>(L(label)))
        text->setText(number);
}

void ParamDialog::closeAll(const QStringList &names)
{
    for (const QString &name : names)
        closeIfPresent(name);
}

// ---------------------------------------------------------------- goods receipts (modes 1 and 30)

void ParamDialog::receiptWizard(const ReceiptWizard &w)
{
    const QString page = m_form->activePageName();
    Query &list = q(L(w.list));
    const QString listGrid = QStringLiteral("SMDBGListaPZ");
    const QString partsGrid = QStringLiteral("SMDBGPZCzesci");

    if (page == QLatin1String("KopiaPZ_Daty")) {
        keepOpen();
        if (!datesInOrder("JvDEPZOdDaty", "JvDEPZDoDaty"))
            return;
        periodPair("JvDEPZOdDaty", "JvDEPZDoDaty");
        list.close();
        list.setParam(QStringLiteral("OdDaty"), date("JvDEPZOdDaty"));
        list.setParam(QStringLiteral("DoDaty"), date("JvDEPZDoDaty"));
        WaitIndicator wait;
        OpenSelectedBranches(m_form->checkList(QStringLiteral("ChLBoxPZOddzialy")),
                             m_form->checkList(QStringLiteral("ChLBoxPZOddzialyN")));
        list.open();
        showDocumentList(list, listGrid, {L("FUPODT"), L("FUSTKM"), L("FUREFE"), L("FUUSID")},
                         QStringLiteral("KopiaPZ_Lista"));
        return;
    }
    if (page == QLatin1String("KopiaPZ_Lista")) {
        keepOpen();
        goToPage(QStringLiteral("KopiaPZ_Czesci"));
        const QStringList parts = {L(w.lines), L("qrySupplier"), L(w.deliveries), L(w.linesPerDelivery),
                                   L("qryParts")};
        closeAll(parts);
        m_form->attachGrid(partsGrid, nullptr);
        if (!documentMarked(listGrid, list))
            return;

        const QDate day = list.value(QStringLiteral("FUPODT")).toDate();
        const QString key = text(list, w.keyField);
        ReportVars &vars = m_env.state->reportVars;
        vars.setPair(3, QStringLiteral("DataPZ"), day);
        vars.setPair(4, QStringLiteral("Refer"), text(list, "FUREFE"));
        if (w.single)
            vars.setPair(5, QStringLiteral("NrPZ"), text(list, "FUSTKM"));

        WaitIndicator wait;
        for (const char *name : {w.lines, w.deliveries, w.linesPerDelivery}) {
            Query &query = q(L(name));
            query.setParam(QStringLiteral("pData"), day);
            query.setParam(L(w.keyParam), key);
        }
        Query &lines = q(L(w.lines));
        lines.open();
        Query &supplier = q(QStringLiteral("qrySupplier"));
        supplier.setParam(QStringLiteral("pNrDost"), lines.eof() ? QVariant(QString()) : lines.value(QStringLiteral("DXSUCD")));
        supplier.open();
        q(L(w.deliveries)).open();
        q(L(w.linesPerDelivery)).open();
        Query &partRecords = q(QStringLiteral("qryParts"));
        partRecords.setMaster(&q(L(w.partsMaster)));
        partRecords.open();
        m_form->attachGrid(partsGrid, &q(L(w.partsGridSource)));
        return;
    }
    if (page == QLatin1String("KopiaPZ_Czesci"))
        documentChosen(w.lines);
}

void ParamDialog::okMode1()
{
    receiptWizard(kPerInvoice);
}

void ParamDialog::okMode30()
{
    receiptWizard(kSingle);
}

// ---------------------------------------------------------------- stock corrections (mode 4)

void ParamDialog::okMode4()
{
    const QString page = m_form->activePageName();
    Query &list = q(QStringLiteral("qryListaPR"));
    const QString listGrid = QStringLiteral("SMDBGListaPR");

    if (page == QLatin1String("ZestawieniePR_Daty")) {
        keepOpen();
        if (!datesInOrder("JvDEPROdDaty", "JvDEPRDoDaty"))
            return;
        periodPair("JvDEPROdDaty", "JvDEPRDoDaty");
        Query &movements = q(QStringLiteral("qryPRCzesci"));
        list.close();
        movements.close();
        for (Query *query : {&list, &movements}) {
            query->setParam(QStringLiteral("OdDaty"), date("JvDEPROdDaty"));
            query->setParam(QStringLiteral("DoDaty"), date("JvDEPRDoDaty"));
        }
        WaitIndicator wait;
        list.open();
        movements.open();
        rebuildCorrectionPairs(list, movements);
        movements.close();
        showDocumentList(list, listGrid, {L("FUBRAN"), L("FUPODT"), L("FUSTKM"), L("FUUSID")},
                         QStringLiteral("KopiaPR_Lista"));
        return;
    }
    if (page == QLatin1String("KopiaPR_Lista")) {
        keepOpen();
        goToPage(QStringLiteral("KopiaPR_Czesci"));
        closeAll({L("qryPRNumerCzesci"), L("qryPRPrzyczyna"), L("qryPRParts")});
        m_form->attachGrid(QStringLiteral("SMDBGPRNumerCzesci"), nullptr);
        showDocumentNumber("DBText1", QString());
        if (!documentMarked(listGrid, list))
            return;
        showDocumentNumber("DBText1", text(list, "FUSTKM"));
        TDM &dm = dataModule();
        WaitIndicator wait;
        const QDate day = list.value(QStringLiteral("FUPODT")).toDate();
        Query &pair = dm.qryIBtmp();
        QVariant document = 0;
        if (dm.OpenIBQuery(pair, QStringLiteral("SELECT * FROM PR_LISTA WHERE QKF151_NRPR = :nrpr"),
                           {{QStringLiteral("nrpr"), numberOrNull(list.value(QStringLiteral("FUSTKM")))}}))
            document = pair.value(QStringLiteral("QKF102_NRDOK"));
        pair.close();
        ReportVars &vars = m_env.state->reportVars;
        vars.setPair(5, QStringLiteral("DataPR"), day);
        vars.setPair(6, QStringLiteral("pFUSTKM"), text(list, "FUSTKM"));
        Query &lines = q(QStringLiteral("qryPRNumerCzesci"));
        lines.setParam(QStringLiteral("pNrDok"), document.isNull() ? QVariant(0) : QVariant(document.toLongLong()));
        lines.setParam(QStringLiteral("pDataPR"), day);
        lines.open();
        m_form->attachGrid(QStringLiteral("SMDBGPRNumerCzesci"), &lines);
        q(QStringLiteral("qryPRPrzyczyna")).open();
        q(QStringLiteral("qryPRParts")).open();
        return;
    }
    if (page == QLatin1String("KopiaPR_Czesci")) {
        // The copy is printed here; the dialog stays on this page for another copy or Cancel.
        keepOpen();
        if (!documentChosen("qryPRNumerCzesci"))
            return;
        if (!m_env.runReport) {
            showError(L("Wydruk nie jest dostępny."));
            return;
        }
        WaitIndicator wait;
        const QString error = m_env.runReport(QStringLiteral("Reports/KopiaPR.fr3"));
        if (!error.isEmpty())
            showError(error);
    }
}

// PR_LISTA pairs the period's correction postings with its correction movement documents by position.
void ParamDialog::rebuildCorrectionPairs(Query &postings, Query &movements)
{
    const auto rowsOf = [](Query &query, std::initializer_list<const char *> fields) {
        QList<QVariantMap> rows;
        for (bool more = query.first(); more && !query.eof(); more = query.next()) {
            QVariantMap row;
            for (const char *field : fields)
                row.insert(L(field), query.value(L(field)));
            rows << row;
        }
        return rows;
    };
    const QList<QVariantMap> pairs =
        correctionPairs(rowsOf(postings, {"FUBRAN", "FUSTKM", "FUDRVP", "FUPODT"}),
                        rowsOf(movements, {"DXBRNN", "DXSTKM", "DXAMOUNT", "DXDATP"}));
    // The list stands on its last posting, as after the walk.
    if (const int count = postings.recordCount(); count > 0)
        postings.seek(count - 1);

    TDM &dm = dataModule();
    Query &statement = dm.qryIBtmp();
    dm.startTransaction();
    try {
        dm.ExecIBSQL(statement, QStringLiteral("DELETE from PR_LISTA"));
        for (const QVariantMap &row : pairs)
            dm.ExecIBSQL(statement, correctionPairInsertSql(), row);
        dm.commitAndRestart();
    } catch (...) {
        // Half a table would pair the wrong documents: the old pairs stay.
        dm.rollback();
        dm.startTransaction();
        throw;
    }
}

// ---------------------------------------------------------------- transfers (mode 6, also for mode 34)

void ParamDialog::okMode6()
{
    const QString page = m_form->activePageName();
    Query &headers = q(QStringLiteral("qryListaMMHdr"));
    const QString listGrid = QStringLiteral("SMDBGListaMM");

    if (page == QLatin1String("ZestawienieMM_Daty")) {
        keepOpen();
        if (!datesInOrder("JvDEMMOdDaty", "JvDEMMDoDaty"))
            return;
        periodPair("JvDEMMOdDaty", "JvDEMMDoDaty");
        closeAll({L("qryListaMMHdr"), L("qryListaMMDet"), L("qryMMCzesci")});
        headers.setParam(QStringLiteral("OdDaty"), date("JvDEMMOdDaty"));
        headers.setParam(QStringLiteral("DoDaty"), date("JvDEMMDoDaty"));
        WaitIndicator wait;
        OpenSelectedBranches(m_form->checkList(QStringLiteral("ChLBoxMMOddzialy")),
                             m_form->checkList(QStringLiteral("ChLBoxMMOddzialyN")));
        headers.open();
        showDocumentList(headers, listGrid, {L("DXCDE1"), L("DXDATP"), L("DXSTKM"), L("DXREFN"), L("DXBRNN")},
                         QStringLiteral("KopiaMM_Lista"));
        return;
    }
    if (page == QLatin1String("KopiaMM_Lista")) {
        keepOpen();
        goToPage(QStringLiteral("KopiaMM_Czesci"));
        Query &lines = q(QStringLiteral("qryListaMMDet"));
        closeAll({L("qryListaMMDet"), L("qryMMCzesci")});
        m_form->attachGrid(QStringLiteral("SMDBGNumerCzesci"), nullptr);
        showDocumentNumber("DBText2", QString());
        if (!documentMarked(listGrid, headers))
            return;
        showDocumentNumber("DBText2", text(headers, "DXSTKM"));
        const QString kind = text(headers, "DXCDE1");
        const QString sql = transferLinesSql(m_env.settings.library, kind);
        if (!sql.isEmpty()) {
            lines.setSql(sql);
            if (kind == QLatin1String("N"))
                lines.setParam(QStringLiteral("DXREFN"), headers.value(QStringLiteral("DXREFN")).toString());
            else
                lines.setParam(QStringLiteral("DXSTKM"), headers.value(QStringLiteral("DXSTKM")));
        } else {
            // Other kinds get the form's own text back, so what they show never depends on the document
            // chosen before them.
            lines.restoreSql();
        }
        lines.setParam(QStringLiteral("OdDaty"), date("JvDEMMOdDaty"));
        lines.setParam(QStringLiteral("DoDaty"), date("JvDEMMDoDaty"));
        WaitIndicator wait;
        lines.open();
        q(QStringLiteral("qryMMCzesci")).open();
        m_form->attachGrid(QStringLiteral("SMDBGNumerCzesci"), &lines);
        return;
    }
    if (page == QLatin1String("KopiaMM_Czesci"))
        documentChosen("qryListaMMDet");
}

} // namespace brx
