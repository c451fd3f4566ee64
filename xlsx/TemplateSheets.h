#pragma once

// The one check every filler makes of its template before it writes anything: the sheets it takes by name
// and the number of sheets it takes by position.

#include "xlsx/Workbook.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace brx::xlsx {

// What a template must hold: every sheet of `names` (found as Workbook::sheet(name) finds one: case and
// surrounding blanks ignored) and at least `count` sheets, the others being sheets the filler takes by their
// role beside the named ones (see sheetsBesides). `others`: what such a sheet is, as a message names it when
// missing ("karty": "brak arkusza karty"); empty: the missing ones are told by their numbers.
struct SheetsNeeded
{
    QStringList names;
    int count = 1;
    QString others = QString();
};

// What `book` lacks of `needed`, as the message's detail says it: "brak arkusza Kontrola", "brak arkuszy
// Oddział 1, Oddział 13", "brak arkusza nr 3", "brak arkuszy nr 2-4" (or "brak arkusza karty", "brak 2
// arkuszy karty" with `others`), the names first, joined by "; ". A missing named sheet counts as one of the
// `count`: a workbook of 1 sheet that needs "Wzor" and 2 sheets lacks "Wzor" alone, one that needs "Kontrola"
// and 3 lacks "Kontrola" and sheet 3. Empty when it lacks nothing.
QString missingSheets(const Workbook &book, const SheetsNeeded &needed);

// The sheets of `book` that are none of `names` (compared as Workbook::sheet(name) compares), in their order:
// the sheets a filler takes by their role beside those it takes by name, wherever the template has put the
// named ones.
QList<Worksheet *> sheetsBesides(const Workbook &book, const QStringList &names);

// Opens the workbook at `path` as Workbook::open does and checks that it holds `needed`. `templatePath`: the
// template `path` was copied from, named in every message (empty: `path` is the template itself). nullptr
// and `error` filled when it cannot be opened or lacks a sheet; a missing sheet is told as a damaged
// template, "Skoroszyt jest uszkodzony: <template>" with what it lacks as the detail.
std::unique_ptr<Workbook> openTemplate(const QString &path, const SheetsNeeded &needed, Error *error,
                                       const QString &templatePath = QString());

} // namespace brx::xlsx
