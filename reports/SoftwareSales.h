#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>

namespace brx {

class ReportRegistry;

// The software sales control statement, from the menu or as the command-line job "software <library>".
void registerSoftwareSales(ReportRegistry &registry);

// The job's period: the whole calendar month before `today`'s month.
std::pair<QDate, QDate> previousCalendarMonth(const QDate &today);
// The job's mail: "Raport sprzedazy software za okres od:<from> do: <to>" and the nine body lines.
QString softwareMailSubject(const QDate &from, const QDate &to);
QStringList softwareMailBody(const QString &contacts);

} // namespace brx
