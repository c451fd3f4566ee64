#pragma once

#include "reportframe/ParamModes.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QListWidget;

namespace brx {

class DialogSeam;
class RowMarks;
class TDM;
class MainQueries;
class Query;
class TfrmParametryWydruku;
struct PartListEntry;
struct ReceiptWizard;
struct ReportState;

// What the dialog reads of the settings record: ODDZIAL, LIBRARY and RCP_REPMONTH_DAY.
struct ParamDialogSettings
{
    int oddzial = 0;
    QString library;
    int repMonthDay = 0;
};

// The print-parameter dialog: ShowDialog with a mode, a page and a title. It presets the form for the mode,
// shows it modally and, on OK, runs the mode's block (checks, report variables, period state, queries
// prepared and opened). Everything it writes goes into the caller's ReportState and main-window queries.
//
// "Today" and the dialog seam come from the caller, so a test fixes both and drives the dialog without
// exec(): prepare(), set the controls, btnOKClick(), then look at modalResult() and the state.
class ParamDialog : public QObject
{
    Q_OBJECT
public:
    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    struct Environment
    {
        ReportState *state = nullptr;     // required
        MainQueries *queries = nullptr;   // required
        ParamDialogSettings settings;
        QDate today;
        // "Now" of the run (mode 23 stamps its report with it); invalid: the start of `today`.
        QDateTime now;
        DialogSeam *seam = nullptr; // nullptr: the seam in force
        // The main window's status line Label5 (may be empty).
        std::function<void(const QString &)> statusLine;
        // The data module: modes 29 and 37 start its transaction when none is active (may be nullptr).
        TDM *dataModule = nullptr;
        // Prints a layout file with the report state of this moment (the stock-correction wizard prints
        // itself); returns the error text, empty when the report ran.
        std::function<QString(const QString &layoutFile)> runReport;
    };

    explicit ParamDialog(Environment env);
    ~ParamDialog() override;

    // Creates, presets, shows modally; returns 1 (OK) or 2 (Cancel, close box). Throws DataError when a query
    // that the presets need cannot be opened: the dialog is then not shown.
    static int ShowDialog(const Environment &env, ParamMode mode, int page, const QString &title);

    // Steps up to the modal show: creates the form and presets it for the mode (throws DataError as above).
    void prepare(ParamMode mode, int page, const QString &title);
    // Shows the prepared form modally; after OK, StoreReportVars.
    int exec();
    // In place of exec(): `press` works the prepared form's controls and buttons (tests, the all-handlers
    // run); the dialog then ends as exec() ends it.
    int answer(const std::function<void(ParamDialog &)> &press);

    TfrmParametryWydruku &form() const { return *m_form; }
    int Mode() const { return int(m_mode); }
    int Page() const { return m_page; }
    int modalResult() const { return m_result; }
    // The rows ticked in a grid with a check box per row (created on first use, kept with the dialog).
    RowMarks &marks(const QString &gridName);

    // Handlers of the form.
    void btnOKClick();
    void btnCancelClick();
    void JvBitBtn1Click();
    void FormClose();
    void EdOrderNrExit();
    void EdPartNrExit();
    void RGProductCodeClick();
    void RGProdCodeClick();
    void JvDBSearchCBoxProductCodeChange(const QString &text);
    void JvDBSearchCBoxProdCodeChange(const QString &text);

    void StoreReportVars();
    void FillBranchLists(QListWidget *names, QListWidget *numbers);
    void FillCashCreditList(QListWidget *list);
    void OpenSelectedBranches(QListWidget *names, QListWidget *numbers);

    // The OK blocks by mode; a mode without an entry keeps the dialog open.
    using OkBlock = void (ParamDialog::*)();
    static const std::map<ParamMode, OkBlock> &okBlocks();

private:
    // Installs the caller's seam while a handler runs (the seam in force when none was given).
    class SeamScope
    {
    public:
        explicit SeamScope(DialogSeam *seam);
        ~SeamScope();
        SeamScope(const SeamScope &) = delete;
        SeamScope &operator=(const SeamScope &) = delete;

    private:
        bool m_installed;
        DialogSeam *m_previous;
    };

    int finish(bool ok);
    void applyPresets(ParamMode mode);
    void setTitleAndPage(ParamMode mode, int page, const QString &title);
    void openWithRetry(Query &query);
    Query &q(const QString &name) const;
    TDM &dataModule() const;
    void closeIfPresent(const QString &name) const;
    void productCodeClick(const char *group, const char *combo);

    // Shared steps of the OK blocks.
    void keepOpen();
    bool datesInOrder(const char *fromEdit, const char *toEdit, const char *focusEdit = nullptr);
    QDate date(const char *edit) const;
    void periodPair(const char *fromEdit, const char *toEdit);
    void showError(const QString &text);
    void focus(const QString &name);

    // Mode blocks.
    void okDateModes();
    void okMode2();
    void okMode3();
    void okMode5();
    void okMode7();
    void okMode10();
    void okMode13();
    void okMode14();
    void okMode16();
    void okMode18();
    void okPeriodMonth();
    void okMode38();
    void okMode15();
    // The product code picked in the search box `comboName` (pages 15 and 26), looked up in qryProductCode;
    // empty when nothing is picked or the text names no product.
    QString chosenProductCode(const QString &comboName);
    void okMode20();
    void okMode21();
    QString lineText(const char *edit) const;
    bool isChecked(const char *box) const;
    void okMode22();
    void okMode28();
    void okMode32();
    void okMode33();
    void okMode35();
    void okMode27();
    void okMode23();
    void okMode26();
    void okMode37();
    bool employeeSales(const QString &prefix, const char *fromEdit, const char *toEdit, int kitRange,
                       const QStringList &queries);
    // The part list of mode 29: page 29's grid on the data module's qryListaPart29, mirrored to its file.
    // Load when the dialog opens; on OK the list step (saved, cleaned of copies, written to the file, not
    // empty), the part conditions of the report's queries and the end step (list closed and committed).
    void loadPartList();
    bool partListStep();
    QList<PartListEntry> partListEntries();
    void partListEnd();
    // The grid shows and edits the list again (every exit that keeps the dialog open after the list step).
    void partListLive();
    void okMode29();
    void okNotBuiltYet();

    // The document-copy wizards.
    void okMode1();
    void okMode30();
    void okMode4();
    void okMode6();
    void receiptWizard(const ReceiptWizard &wizard);
    void rebuildCorrectionPairs(Query &postings, Query &movements);
    void goToPage(const QString &pageName);
    RowMarks &listMarks(const QString &gridName, const QStringList &keyFields);
    bool showDocumentList(Query &list, const QString &gridName, const QStringList &keyFields,
                          const QString &listPage);
    bool documentMarked(const QString &gridName, Query &list);
    bool documentChosen(const char *linesQuery);
    void closeAll(const QStringList &names);
    void showDocumentNumber(const char *label, const QString &number);

    Environment m_env;
    std::map<QString, std::unique_ptr<RowMarks>> m_marks;
    std::unique_ptr<TfrmParametryWydruku> m_form;
    ParamMode m_mode = ParamMode(-1);
    int m_page = -1;
    int m_result = mrNone;
    bool m_closed = false;
};

} // namespace brx
