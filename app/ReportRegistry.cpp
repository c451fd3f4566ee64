/*
 * Keeps report-handler factories by name and runs one on request, turning a missing handler or a
 * failed run into an outcome with a Polish message.
 */
#include "app/ReportRegistry.h"

#include <utility>

namespace brx {

void ReportRegistry::add(const QString &name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

QString ReportRegistry::notAvailableMessage(const QString &caption)
{
    return QStringLiteral("Raport „%1” nie jest dostępny w tej wersji programu.").arg(caption);
}

ReportRegistry::Result ReportRegistry::run(const QString &name, ReportContext &context,
                                           const QString &menuCaption) const
{
    const auto it = m_factories.constFind(name);
    // A name never added, an empty factory, or a factory that returns null all end as
    // NotAvailable.
    std::unique_ptr<ReportHandler> handler = it == m_factories.constEnd() || !*it ? nullptr : (*it)();
    if (!handler)
        return {Outcome::NotAvailable, notAvailableMessage(menuCaption.isEmpty() ? name : menuCaption)};
    if (handler->run(context))
        return {Outcome::Done, QString()};
    QString message = handler->errorString().trimmed();
    // A failure without the handler's own text gets a generic message naming the caption, or the
    // name when no caption was given.
    if (message.isEmpty())
        message = QStringLiteral("Raport „%1” zakończył się błędem.").arg(menuCaption.isEmpty() ? name : menuCaption);
    return {Outcome::Failed, message};
}

} // namespace brx
