#pragma once

#include <QDialog>

class QLabel;

namespace brx {

// The about box (`LMDAboutDlg1`): the application name, the owner, the change history and, as version
// text, the main window caption of the moment.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(const QString &versionText, QWidget *parent = nullptr);

    static QString applicationName(); // "BRX-Raporty"
    QString versionText() const;

private:
    QLabel *m_version = nullptr;
};

// Shows the about box modally.
void showAboutBox(const QString &versionText, QWidget *parent);

} // namespace brx
