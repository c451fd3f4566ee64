#include "app/fMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace brx {

QString TfrmMain::initialCaption()
{
    return QStringLiteral("PROGRAM_WERSJA ustawiana w fTools");
}

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(initialCaption());
    resize(1273, 763);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(48, 40, 48, 12);
    const struct { const char *text; int size; } titles[] = {
        {"BRX - RAPORTY", 40}, {"- Interfejsy", 26}, {"- Dokumenty", 26}, {"- Zestawienia", 26}};
    for (const auto &t : titles) {
        auto *label = new QLabel(QString::fromUtf8(t.text), central);
        QFont font = label->font();
        font.setPointSize(t.size);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #1f3f73;"));
        layout->addWidget(label);
    }
    layout->addStretch(1);

    m_label5 = new QLabel(central);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setAlignment(Qt::AlignCenter);
    QFont bold = m_label5->font();
    bold.setBold(true);
    m_label5->setFont(bold);
    layout->addWidget(m_label5);
    setCentralWidget(central);

    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("sb"));
    const int widths[4] = {150, 300, 300, 50};
    for (int i = 0; i < 4; ++i) {
        m_sbPanels[i] = new QLabel(sb);
        m_sbPanels[i]->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        m_sbPanels[i]->setMinimumWidth(widths[i]);
        m_sbPanels[i]->setFrameShape(QFrame::StyledPanel);
        if (i == 3)
            m_sbPanels[i]->setAlignment(Qt::AlignCenter);
        sb->addWidget(m_sbPanels[i], i == 2 ? 1 : 0);
    }
}

QLabel *TfrmMain::sbPanel(int index) const
{
    return index >= 0 && index < 4 ? m_sbPanels[index] : nullptr;
}

} // namespace brx
