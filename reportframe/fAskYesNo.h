#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace brx {

// The two-step confirmation `TfrmAskYesNo` ("Wybierz"): "&Tak" stays disabled until "&Potwierdz wysyłkę" is
// ticked, and "&Nie" has the focus, so neither Enter nor a careless click sends anything out of the house.
class TfrmAskYesNo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAskYesNo(QWidget *parent = nullptr);

    static QString defaultQuestion(); // "Czy wysłać dane do TETY?"

    // Shows `question`, or keeps the default question when it is blank.
    void setQuestion(const QString &question);

    QLabel *Label1() const { return m_label1; }
    QCheckBox *cbPotwierdz() const { return m_cbPotwierdz; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnAnuluj() const { return m_btnAnuluj; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void cbPotwierdzClick();

    QLabel *m_label1;
    QCheckBox *m_cbPotwierdz;
    QPushButton *m_btnOK;
    QPushButton *m_btnAnuluj;
};

// Asks `question` with the two-step confirmation; true exactly when the user ticked the box and chose "&Tak".
// In interactive runs this is the window above (owned by `parent`, centred on it); where the dialog seam is not
// the interactive one (unattended runs, tests) the question goes through the seam and its safe answer is No.
bool AskConfirm(const QString &question, QWidget *parent = nullptr);

} // namespace brx
