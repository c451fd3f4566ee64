#pragma once

#include "app/LoginLogic.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace brx {

class ReportRegistry;
class ShellServices;

// The login window: host user, password and dealer. OK stores them in the settings, connects to the host
// and retargets the main window's host queries; a failed step is reported with its label and the window
// is shown again. Cancel (or Escape, or the window's close) ends the program; while the window's update check
// runs, they ask first, as the main window's close does during a run (app/CloseDuringRun.h).
class TfrmMyLogin : public QDialog
{
    Q_OBJECT
public:
    struct Backends
    {
        LoginSettings *settings = nullptr;
        LoginHost *host = nullptr;
        // The dealer list; empty when it cannot be read.
        std::function<QList<DealerRow>()> dealers;
        // NR_WERSJI of the local table PIP_WERSJA, as text; false with a message when it cannot be read.
        std::function<bool(QString *version, QString *error)> databaseVersion;
        ClientProbes probes;
        // The about box of the main window, and its update check.
        std::function<void()> showAbout;
        std::function<void(QObject *sender)> checkForUpdate;
        // The main window's registry, which holds the window's update check as the program's work in progress,
        // and the program's end of the main window's close (TfrmMain::endProgram). Without a registry the check
        // is held nowhere and a close asks nothing.
        ReportRegistry *registry = nullptr;
        std::function<void()> endProgram;
    };

    TfrmMyLogin(ShellServices &mainWindow, Backends backends, QWidget *parent = nullptr);

    // The whole login; true when the host connection was made and the settings stored.
    bool Execute();

    // Cancel, Escape and the window's close: the program ends, after the question when work is in progress.
    void reject() override;

    QLineEdit *edUser() const { return m_edUser; }
    QLineEdit *edPassword() const { return m_edPassword; }
    QComboBox *cbDelaer() const { return m_cbDelaer; }
    QWidget *pnNumerDealera() const { return m_pnNumerDealera; }
    QLineEdit *edDealer() const { return m_edDealer; }
    QLabel *lblNazwaDealer() const { return m_lblNazwaDealer; }
    QPlainTextEdit *mErrPass() const { return m_mErrPass; }
    QPushButton *BtnSave() const { return m_btnSave; }
    QPushButton *BtnCancel() const { return m_btnCancel; }
    QMenuBar *menu() const { return m_menu; }

signals:
    // Each time the window is shown (tests drive it from here).
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void edUserChange();
    void cbDelaerChange(int index);
    void edDealerExit();
    void WersjeClick();
    void Szukajaktualizacj1Click();

private:
    void buildWindow();
    void FillDealerList();
    void report(const QString &text);
    // The local database's version into the captions, and the warning for an old one; once.
    void readDatabaseVersion();

    ShellServices &m_main;
    Backends m_backends;
    DealerChoice m_choice;
    bool m_versionRead = false;
    bool m_versionReadQueued = false;

    QMenuBar *m_menu = nullptr;
    QLineEdit *m_edUser = nullptr;
    QLineEdit *m_edPassword = nullptr;
    QComboBox *m_cbDelaer = nullptr;
    QWidget *m_pnNumerDealera = nullptr;
    QLineEdit *m_edDealer = nullptr;
    QLabel *m_lblNazwaDealer = nullptr;
    QPlainTextEdit *m_mErrPass = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QAction *m_updateItem = nullptr;
};

} // namespace brx
