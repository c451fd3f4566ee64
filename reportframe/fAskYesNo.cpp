/*
 * Shows a confirmation dialog whose accept button is enabled only while a checkbox is ticked, with
 * the reject button as the default and focused button. AskConfirm picks between this dialog and a
 * plain yes/no question, depending on whether the current dialog seam is the Qt one.
 */
#include "reportframe/fAskYesNo.h"

#include "core/DialogSeam.h"
#include "reportframe/QtDialogSeam.h"
#include "reportframe/WaitCursor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brx {

TfrmAskYesNo::TfrmAskYesNo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAskYesNo"));
    setWindowTitle(QStringLiteral("Wybierz"));
    // Fixed size, together with the fixed-size hint above, so the window cannot be resized.
    setFixedSize(660, 305);

    m_label1 = new QLabel(defaultQuestion(), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setWordWrap(true);
    QFont font = m_label1->font();
    font.setBold(true);
    font.setPointSize(20);
    m_label1->setFont(font);
    m_label1->setStyleSheet(QStringLiteral("color: red;"));

    m_cbPotwierdz = new QCheckBox(QStringLiteral("&Potwierdz wysyłkę"), this);
    m_cbPotwierdz->setObjectName(QStringLiteral("cbPotwierdz"));

    m_btnOK = new QPushButton(QStringLiteral("&Tak"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    // Starts disabled; cbPotwierdzClick enables it only while the box is ticked.
    m_btnOK->setEnabled(false);
    m_btnAnuluj = new QPushButton(QStringLiteral("&Nie"), this);
    m_btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    // As the default button it takes Enter, so pressing Enter answers No.
    m_btnAnuluj->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnAnuluj);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label1, 1);
    layout->addWidget(m_cbPotwierdz, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);

    // toggled fires for keyboard and programmatic changes as well as clicks, so the button follows
    // the box however it changes.
    connect(m_cbPotwierdz, &QCheckBox::toggled, this, &TfrmAskYesNo::cbPotwierdzClick);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Focus given before the window is shown can be lost; showEvent gives it again.
    m_btnAnuluj->setFocus();
}

QString TfrmAskYesNo::defaultQuestion()
{
    return QStringLiteral("Czy wysłać dane do TETY?");
}

void TfrmAskYesNo::setQuestion(const QString &question)
{
    // A blank or whitespace-only question keeps the text already shown, at first the default
    // question.
    if (!question.trimmed().isEmpty())
        m_label1->setText(question);
}

void TfrmAskYesNo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base handler so the reject button takes the focus once the window is visible.
    FormShow();
}

void TfrmAskYesNo::FormShow()
{
    m_btnAnuluj->setFocus();
}

void TfrmAskYesNo::cbPotwierdzClick()
{
    m_btnOK->setEnabled(m_cbPotwierdz->isChecked());
}

bool AskConfirm(const QString &question, QWidget *parent)
{
    // Any seam other than the Qt one gets a plain Yes/No question without the checkbox step, with
    // No as its safe answer.
    if (!dynamic_cast<QtDialogSeam *>(&DialogSeam::current())) {
        DialogSeam::Message m;
        m.title = QStringLiteral("Wybierz");
        // Same blank rule as setQuestion: whitespace alone falls back to the default question.
        m.text = question.trimmed().isEmpty() ? TfrmAskYesNo::defaultQuestion() : question;
        m.icon = DialogSeam::Icon::Question;
        m.buttons = DialogSeam::Buttons::YesNo;
        m.safeAnswer = DialogSeam::Answer::No;
        return DialogSeam::current().ask(m) == DialogSeam::Answer::Yes;
    }
    WaitCursorPause pause; // the question waits for the user under the normal cursor
    TfrmAskYesNo dialog(parent);
    dialog.setQuestion(question);
    // Only the accept button accepts, and it is enabled only while the box is ticked; closing the
    // window rejects.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace brx
