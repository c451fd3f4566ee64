/*
 * Builds the program's about dialog. It shows the application name in large bold type, the version
 * text the caller passes in (as a wrapping label that can be selected with the mouse), the owner
 * line, and a read-only change history, with a single OK button at the bottom. showAboutBox
 * creates the dialog on the stack and runs it with exec(), so the call blocks until the dialog is
 * closed. Every widget is created with the dialog as parent, so they are all destroyed with it.
 */
#include "app/AboutBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace brx {

namespace {

// Both texts hold Polish letters and are turned into QString with fromUtf8 below, so they must
// stay UTF-8.
const char *const kOwner = "© Halvet. Wszelkie prawa zastrzeżone.";
const char *const kHistory =
    "Program raportowy dla dealerów samochodów ciężarowych: dokumenty, zestawienia i interfejsy "
    "na podstawie danych systemu dealerskiego.\n"
    "\n"
    "Historia zmian:\n"
    "6.03o – wersja dla systemu Linux: podgląd, PDF i arkusze xlsx,\n"
    "        poczta przez serwer SMTP, aktualizacje z podpisem wydawcy.\n"
    "6.03  – raporty sprzedaży software wysyłane automatycznie.\n"
    "6.02  – stan magazynu z pracami w toku wysyłany pocztą z wiersza poleceń.\n"
    "6.01  – ewidencja czasu pracy i interfejs TETA.\n";

} // namespace

QString TAboutBox::applicationName()
{
    return QStringLiteral("BRX-Raporty");
}

TAboutBox::TAboutBox(const QString &versionText, QWidget *parent)
    : QDialog(parent)
{
    // Object names let the dialog and its widgets be found with findChild or matched by style
    // sheets.
    setObjectName(QStringLiteral("LMDAboutDlg1"));
    setWindowTitle(QStringLiteral("O programie"));
    auto *layout = new QVBoxLayout(this);

    auto *name = new QLabel(applicationName(), this);
    name->setObjectName(QStringLiteral("lblAppName"));
    QFont big = name->font();
    big.setPointSize(20);
    big.setBold(true);
    name->setFont(big);
    name->setStyleSheet(QStringLiteral("color: #1b3a66;"));
    layout->addWidget(name);

    // Kept as a member because versionText() reads the label back for as long as the dialog lives.
    m_version = new QLabel(versionText, this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setWordWrap(true);
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_version);

    auto *owner = new QLabel(QString::fromUtf8(kOwner), this);
    owner->setObjectName(QStringLiteral("lblOwner"));
    layout->addWidget(owner);

    auto *history = new QPlainTextEdit(QString::fromUtf8(kHistory), this);
    history->setObjectName(QStringLiteral("memHistory"));
    history->setReadOnly(true);
    history->setMinimumSize(620, 180);
    // Stretch factor 1 gives the history all extra height when the dialog grows; the other rows
    // keep their natural size.
    layout->addWidget(history, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Only accepted is wired; Escape or the window's close button reject instead, and showAboutBox
    // ignores exec()'s result either way.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString TAboutBox::versionText() const
{
    return m_version->text();
}

void showAboutBox(const QString &versionText, QWidget *parent)
{
    TAboutBox box(versionText, parent);
    box.exec();
}

} // namespace brx
