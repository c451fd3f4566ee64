/*
 * Checks a template workbook against what a filler takes from it and says what is missing.
 * openTemplate opens the file with Workbook::open and passes the book to missingSheets; a
 * non-empty answer becomes a damaged-workbook error with that text as its detail. sheetsBesides
 * gives the sheets not taken by name, in workbook order.
 */
#include "xlsx/TemplateSheets.h"

namespace brx::xlsx {

QString missingSheets(const Workbook &book, const SheetsNeeded &needed)
{
    QStringList parts;
    QStringList names;
    for (const QString &name : needed.names)
        if (!book.sheet(name))
            names << name.trimmed();
    if (names.size() == 1)
        parts << QStringLiteral("brak arkusza ") + names.first();
    else if (names.size() > 1)
        parts << QStringLiteral("brak arkuszy ") + names.join(QStringLiteral(", "));
    // A missing named sheet is one of the sheets counted too: it is told once, by its name.
    const int lacking = needed.count - book.sheetCount() - int(names.size());
    // Example: count 4, a book of 2 sheets, no named sheet missing and empty others: lacking = 4 -
    // 2 - 0 = 2, told as "brak arkuszy nr 3-4".
    if (lacking > 0 && !needed.others.isEmpty())
        parts << (lacking == 1 ? QStringLiteral("brak arkusza ") + needed.others
                               : QStringLiteral("brak %1 arkuszy ").arg(lacking) + needed.others);
    else if (lacking == 1)
        parts << QStringLiteral("brak arkusza nr %1").arg(needed.count);
    else if (lacking > 1)
        parts << QStringLiteral("brak arkuszy nr %1-%2").arg(needed.count - lacking + 1).arg(needed.count);
    return parts.join(QStringLiteral("; "));
}

QList<Worksheet *> sheetsBesides(const Workbook &book, const QStringList &names)
{
    QList<Worksheet *> named;
    for (const QString &name : names)
        named << book.sheet(name);
    QList<Worksheet *> others;
    for (int i = 1; i <= book.sheetCount(); ++i)
        if (!named.contains(book.sheet(i)))
            others << book.sheet(i);
    return others;
}

std::unique_ptr<Workbook> openTemplate(const QString &path, const SheetsNeeded &needed, Error *error,
                                       const QString &templatePath)
{
    const QString shown = templatePath.isEmpty() ? path : templatePath;
    Error e;
    std::unique_ptr<Workbook> book = Workbook::open(path, &e, shown);
    if (book) {
        const QString lacks = missingSheets(*book, needed);
        if (lacks.isEmpty())
            return book;
        // Only a book that opened gets this error; otherwise e keeps the one Workbook::open gave.
        e = {damagedWorkbookText(shown), lacks};
    }
    if (error)
        *error = e;
    return nullptr;
}

} // namespace brx::xlsx
