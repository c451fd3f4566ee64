#pragma once

#include "data/DealerList.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace brx {

class RcpControlModel;
class RcpControlTable;
class SettingsStore;
class TDM;

// What the settings dialog works with; the caller (the main window's "Konfiguracja") hands it in.
struct SettingsDialogContext
{
    SettingsStore *settings = nullptr;      // required
    TDM *dm = nullptr;                      // the local database (RCP page: its qryPIP_CONTROL); nullptr: no grid
    // The dealer list rows; empty: read from "Dealer.bin".
    std::function<QList<Dealer>()> dealers;
    // The host-to-local copy (CopyTable): rows of a host select into the same-named local table; throws on
    // failure. nullptr: the copy buttons tell that the host is not available.
    std::function<int(const QString &select, const QString &table)> copyTable;
    // ZmienLIBRARY of the main window, after the settings were stored.
    std::function<void()> retargetQueries;
    // Whether the copies ask "Czy kopiowac dane z AS400" first; empty: the marker file "ReportsBRX.dpr".
    std::function<bool()> developerQuestions;
    // The main window's caption, the title of the messages.
    QString caption;
};

// How the dialog ended: Stored asks the caller to end the program (the settings take effect at the next
// start); Cancelled left everything as it was.
enum class SettingsDialogOutcome { Cancelled, Stored };

// The settings dialog "Ustawienia": the settings record's fields on the pages "Ogólne", "TETA",
// " Raport sprzedazy software ", the dealer choice that decides the library, the RCP page (bonus rates for
// dealer 01, the workshop hours grid for dealer 11) and the copy of report rights.
//
// OK writes the workshop hours grid, stores the settings (password enciphered), retargets the host queries
// and tells the user to start the program again. Cancel (also Escape or closing the window) stores nothing:
// neither the settings nor the grid's edits.
class TfrmUstawienia : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUstawienia(SettingsDialogContext context, QWidget *parent = nullptr);
    ~TfrmUstawienia() override;

    // The whole dialog (Execute): loads the record, shows the dialog modally, stores or forgets.
    SettingsDialogOutcome Execute();
    // Loads the record into the pages and sets them up for its dealer number (the first steps of Execute).
    void load();

    QTabWidget *pgConfiguration() const { return m_pgConfiguration; }
    QWidget *tsGeneral() const { return m_tsGeneral; }
    QWidget *tsRCP() const { return m_tsRCP; }
    QWidget *tsTETA() const { return m_tsTETA; }
    QWidget *tsSoftware() const { return m_tsSoftware; }
    QWidget *tsRights() const { return m_tsRights; }
    bool isPageVisible(QWidget *page) const;
    // The edit of a settings field by its name ("NAZWA", "TETA_MAIL", "LIBRARY", "RCP_REPMONTH_DAY", ...).
    QLineEdit *edit(const QString &field) const { return m_edits.value(field); }
    QLineEdit *edHaslo() const { return m_edHaslo; }
    QCheckBox *cbOnLine() const { return m_cbOnLine; }
    QComboBox *cbLibrary() const { return m_cbLibrary; }
    QGroupBox *gbRKN() const { return m_gbRKN; }
    QGroupBox *gbSORMA() const { return m_gbSORMA; }
    QWidget *pnlRepMonthDay() const { return m_pnlRepMonthDay; }
    QPushButton *btnBonus() const { return m_btnBonus; }
    QPushButton *btnAuth() const { return m_btnAuth; }
    QTableView *grPIP_CONTROL() const { return m_grPIP_CONTROL; }
    QPushButton *btnInsert() const { return m_btnInsert; }
    QPushButton *btnDelete() const { return m_btnDelete; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

public slots:
    void btnAuthClick();
    void btnBonusClick();
    void reject() override;

signals:
    // Each time the window is shown (tests drive it from here).
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void btnOKClick();
    void insertGridRow();
    void deleteGridRow();

private:
    void buildWindow();
    QWidget *buildGeneralPage();
    QWidget *buildRcpPage();
    QWidget *buildFieldsPage(int page);
    void setUpRcpPage(const QString &dealerNumber);
    void warn(QWidget *focus, const QString &text);

    SettingsDialogContext m_ctx;
    QString m_storedLibrary;
    int m_initialPosition = -1;
    std::unique_ptr<RcpControlTable> m_rcp;
    RcpControlModel *m_rcpModel = nullptr;

    QTabWidget *m_pgConfiguration = nullptr;
    QWidget *m_tsGeneral = nullptr;
    QWidget *m_tsRCP = nullptr;
    QWidget *m_tsTETA = nullptr;
    QWidget *m_tsSoftware = nullptr;
    QWidget *m_tsRights = nullptr;
    QHash<QString, QLineEdit *> m_edits;
    QLineEdit *m_edHaslo = nullptr;
    QCheckBox *m_cbOnLine = nullptr;
    QComboBox *m_cbLibrary = nullptr;
    QGroupBox *m_gbRKN = nullptr;
    QGroupBox *m_gbSORMA = nullptr;
    QWidget *m_pnlRepMonthDay = nullptr;
    QPushButton *m_btnBonus = nullptr;
    QPushButton *m_btnAuth = nullptr;
    QTableView *m_grPIP_CONTROL = nullptr;
    QPushButton *m_btnFirst = nullptr;
    QPushButton *m_btnPrior = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnLast = nullptr;
    QPushButton *m_btnInsert = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Runs the settings dialog for the main window's "Konfiguracja". Stored means: end the program.
SettingsDialogOutcome ShowSettingsDialog(const SettingsDialogContext &context, QWidget *parent = nullptr);

} // namespace brx
