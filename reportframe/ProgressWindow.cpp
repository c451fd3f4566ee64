/*
 * Implements the progress display as a lazily built Qt dialog: show starts a timer on its first
 * call, builds the window once and makes it visible only after half a second; close hides it and
 * restarts the count; the cancel path sets a flag that show hands back to the caller at its next
 * step.
 */
#include "reportframe/ProgressWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>


namespace brx {

namespace {

constexpr qint64 kShowAfterMs = 500;

class ProgressWindow final : public ProgressDisplay
{
public:
    explicit ProgressWindow(const QString &title) : m_title(title) {}
    ~ProgressWindow() override
    {
        close();
        // The window's parent may have deleted it already; the QPointer is then null and the
        // delete does nothing.
        delete m_window.data();
    }

    bool show(const QString &text) override
    {
        if (!m_working.isValid())
            m_working.start();
        if (!m_window)
            build();
        m_text->setText(text);
        if (!m_window->isVisible() && m_working.elapsed() >= kShowAfterMs) {
            m_window->show();
        }
        // While the window is hidden the user's input is held back so nothing behind it can be
        // clicked; once it is up all events, Anuluj included, are handled.
        QCoreApplication::processEvents(m_window->isVisible() ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
        // Once set the flag stays true for this object's life, so every later show reports it.
        return m_cancelled;
    }

    void close() override
    {
        if (m_window)
            m_window->hide();
        // An invalid timer makes the next show restart the half-second wait.
        m_working.invalidate();
    }

private:
    void build()
    {
        m_window = new QDialog(QApplication::activeWindow());
        m_window->setWindowTitle(m_title);
        m_window->setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(m_window);
        m_text = new QLabel(m_window);
        m_text->setWordWrap(true);
        m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
        layout->addWidget(m_text);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, m_window);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
        layout->addWidget(buttons);
        // "Anuluj", the close button and Esc: the work stops at its next step.
        QObject::connect(buttons, &QDialogButtonBox::rejected, m_window, &QDialog::reject);
        QObject::connect(m_window, &QDialog::rejected, m_window, [this] {
            m_cancelled = true;
            m_text->setText(QStringLiteral("Przerywanie..."));
        });
    }

    QString m_title;
    QPointer<QDialog> m_window;
    QLabel *m_text = nullptr;
    bool m_cancelled = false;
    QElapsedTimer m_working;
};

} // namespace

std::unique_ptr<ProgressDisplay> progressWindow(const QString &title)
{
    return std::make_unique<ProgressWindow>(title);
}

} // namespace brx
