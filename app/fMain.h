#pragma once

#include <QMainWindow>

class QLabel;

namespace brx {

// The main window: the report menu, the status line and the status bar.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // The caption until the login has written the program and database version.
    static QString initialCaption();

    explicit TfrmMain(QWidget *parent = nullptr);

    // Status line at the bottom of the window; long steps write their progress here.
    QLabel *Label5() const { return m_label5; }
    // Status bar panels 0 to 3 (library, user, dealer's short name, counters).
    QLabel *sbPanel(int index) const;

private:
    QLabel *m_label5 = nullptr;
    QLabel *m_sbPanels[4] = {};
};

} // namespace brx
