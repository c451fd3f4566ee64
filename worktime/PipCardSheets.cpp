/*
 * Shared parts of the card generators. CardWorkbook opens a template in memory, finds its named
 * sheets and its card sheets, adds or deletes card sheets per person, and writes the whole book to
 * the work file in save(). The cell helpers take the cards' 0-based (column, row) and convert it
 * to the workbook's 1-based (row, column). localRows reads a local select into field maps, and the
 * category hours, the PIP_SUM month and year, and the control sheet are built on it. Card sheets
 * are copied from the first one, so ensureCards must run before anything is written on a card.
 */
#include "worktime/PipCardSheets.h"

#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/WorktimeCardQueries.h"
#include "run/MenuRules.h"
#include "run/ReportRegistry.h"
#include "xlsx/CellRef.h"
#include "xlsx/Format.h"
#include "xlsx/TemplateSheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace brx {

QString dealerNumberOfRun(const ReportContext &context)
{
    return dealerNumberOf(context.settings.library);
}

QString cardControlSheetName()
{
    return QStringLiteral("Kontrola");
}

CardWorkbook::CardWorkbook(const QString &templatePath, const QString &workPath, const QStringList &named,
                           const QString &cardSheet)
    : m_names(named)
{
    if (!QFileInfo::exists(templatePath))
        throw DataError(QStringLiteral("Brak szablonu karty ewidencji czasu pracy: ") + templatePath);
    // Read once, from the template; the work file is written whole at the end.
    if (!QDir().mkpath(QFileInfo(workPath).absolutePath()))
        throw DataError(QStringLiteral("Nie można utworzyć folderu ") + QFileInfo(workPath).absolutePath());
    // Every named sheet, and one card sheet besides them.
    xlsx::Error error;
    // On failure the library's error text is thrown as it is.
    m_book = xlsx::openTemplate(templatePath, {named, int(named.size()) + 1, cardSheet}, &error);
    if (!m_book)
        throw DataError(error.text());
    // m_named follows the order of `named`, so an index into m_names is also an index here. The
    // card sheets are every other sheet, in the template's order.
    for (const QString &name : named)
        m_named << m_book->sheet(name);
    m_cards = xlsx::sheetsBesides(*m_book, named);
}

xlsx::Worksheet &CardWorkbook::named(const QString &name) const
{
    // Found by the name given at opening, so renaming the sheet later does not change the lookup.
    const qsizetype i = m_names.indexOf(name);
    if (i < 0)
        throw DataError(QStringLiteral("W szablonie karty brak arkusza ") + name + QLatin1Char('.'));
    return *m_named.at(i);
}

xlsx::Worksheet &CardWorkbook::card(int index) const
{
    // The message counts from 1: index 0 is reported as sheet 1.
    if (index < 0 || index >= m_cards.size())
        throw DataError(QStringLiteral("W zestawieniu brak arkusza karty nr %1.").arg(index + 1));
    return *m_cards.at(index);
}

void CardWorkbook::ensureCards(int persons)
{
    // Candidates start one past the sheet count, so with 3 sheets the first tried is Karta4. A
    // name is skipped while the book already has a sheet by it.
    int number = m_book->sheetCount();
    while (m_cards.size() < persons) {
        // A name no sheet has yet; the run renames the card after its person anyway.
        QString name;
        do
            name = QStringLiteral("Karta%1").arg(++number);
        while (m_book->sheetIndex(name));
        xlsx::Error error;
        // Each copy goes right after the last card sheet, so the cards stay together. The copy is
        // made from the first card sheet, which opening the template requires to exist.
        xlsx::Worksheet *copy =
            m_book->copySheet(m_book->indexOf(m_cards.first()), name, &error, m_book->indexOf(m_cards.last()) + 1);
        if (!copy)
            throw DataError(QStringLiteral("Nie można dodać arkusza karty do zestawienia."), error.text());
        m_cards << copy;
    }
}

void CardWorkbook::rename(xlsx::Worksheet &sheet, const QString &name)
{
    xlsx::Error error;
    if (!m_book->renameSheet(m_book->indexOf(&sheet), name, &error))
        throw DataError(QStringLiteral("Nie można nazwać arkusza ") + name, error.text());
}

void CardWorkbook::deleteCardsFrom(int used)
{
    // Deletes from the end, so the remaining cards keep their indices; a negative `used` counts as
    // 0. With 5 cards and used 2, cards 4, 3 and 2 go.
    while (m_cards.size() > std::max(used, 0)) {
        xlsx::Error error;
        if (!m_book->deleteSheet(m_book->indexOf(m_cards.last()), &error))
            throw DataError(QStringLiteral("Nie można usunąć arkusza karty."), error.text());
        m_cards.removeLast();
    }
}

void CardWorkbook::save(const QString &workPath)
{
    xlsx::Error error;
    if (!m_book->save(workPath, &error))
        throw DataError(error.message, error.detail);
}

void setCardText(xlsx::Worksheet &ws, int col, int row, const QString &text)
{
    // Column 4, row 5 of a card is the workbook's row 6, column 5.
    ws.setText(row + 1, col + 1, text);
}

void setCardNumber(xlsx::Worksheet &ws, int col, int row, double value)
{
    ws.setNumber(row + 1, col + 1, value);
}

QString cardText(xlsx::Worksheet &ws, int col, int row)
{
    return ws.text(row + 1, col + 1);
}

void boldCell(xlsx::Worksheet &ws, int col, int row)
{
    ws.setBold(xlsx::Range::cell(row + 1, col + 1));
}

void fillCell(xlsx::Worksheet &ws, int col, int row, int paletteIndex)
{
    xlsx::FormatChange change;
    change.fill = xlsx::Fill::solid(xlsx::Color::indexed(paletteIndex));
    ws.applyFormat(xlsx::Range::cell(row + 1, col + 1), change);
}

void redFont(xlsx::Worksheet &ws, int col, int row)
{
    ws.setFontColorIndex(xlsx::Range::cell(row + 1, col + 1), 3);
}

void alignLeft(xlsx::Worksheet &ws, int col, int row)
{
    ws.setHorizontalAlignment(xlsx::Range::cell(row + 1, col + 1), xlsx::HorizontalAlignment::Left);
}

namespace {

const QVariant &rowField(const QVariantMap &row, const QString &name)
{
    // A missing field throws instead of reading as an empty value. The returned reference points
    // into `row`.
    const auto it = row.constFind(name);
    if (it == row.cend())
        throw DataError(QStringLiteral("Brak pola „%1” w wierszu danych.").arg(name));
    return *it;
}

} // namespace

double rowNumber(const QVariantMap &row, const char *field)
{
    const QString name = QLatin1String(field);
    return fieldNumber(name, rowField(row, name));
}

qint64 rowInteger(const QVariantMap &row, const char *field)
{
    const QString name = QLatin1String(field);
    return fieldInteger(name, rowField(row, name));
}

void writeIfNot0(xlsx::Worksheet &ws, int col, int row, double value)
{
    if (value != 0)
        setCardNumber(ws, col, row, value);
}

void writeCardDayTimes(xlsx::Worksheet &card, int col, const QVariantMap &day,
                       const std::function<void(const char *field, double hours)> &add)
{
    const double stime = rowNumber(day, "STIME"), ftime = rowNumber(day, "FTIME");
    // Start and finish are written together when either is set, so a start of 0 beside a set
    // finish still shows as 0.
    if (stime != 0 || ftime != 0) {
        setCardNumber(card, col, 6, stime);
        setCardNumber(card, col, 7, ftime);
    }
    for (const auto &[field, row] : {std::pair{"XTEAB", 8}, std::pair{"XLNCH", 9}}) {
        const double x = rowNumber(day, field);
        if (x != 0) {
            add(field, x);
            setCardNumber(card, col, row, x);
        }
    }
}

QList<QVariantMap> localRows(TDM &dm, const QString &sql, const QVariantMap &params)
{
    Query &q = dm.keptQuery(sql);
    QList<QVariantMap> rows;
    if (dm.OpenIBQuery(q, sql, params)) {
        // A do-while, so after OpenIBQuery succeeds the current record is read before next() moves
        // on. Field names are upper-cased, so lookups such as "MECHNO" match whatever case the
        // select uses.
        do {
            QVariantMap row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row.insert(q.field(i).name.toUpper(), q.value(i));
            rows << row;
        } while (q.next());
    }
    // Closed whether or not the open succeeded.
    q.close();
    return rows;
}

QString employerName(TDM &dm)
{
    const QList<QVariantMap> rows = localRows(dm, worktimeCardDealerSql());
    return rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("ILCONM")).toString().trimmed();
}

QString categoryKey(const QString &mechno, const QDate &day, const QString &category)
{
    return mechno + QLatin1Char('|') + day.toString(Qt::ISODate) + QLatin1Char('|') + category;
}

CategoryHours loadCategoryHours(TDM &dm)
{
    CategoryHours hours;
    // The category is trimmed so padded codes match the plain names looked up later. A later row
    // with the same key replaces the earlier one.
    for (const QVariantMap &r : localRows(dm, worktimeCardCategoriesSql()))
        hours.insert(categoryKey(r.value(QStringLiteral("MECHNO")).toString(), r.value(QStringLiteral("DATA")).toDate(),
                                 r.value(QStringLiteral("CATEGORY")).toString().trimmed()),
                     rowNumber(r, "CATSUM"));
    return hours;
}

PipSumMonth &PipSumMonth::operator+=(const PipSumMonth &o)
{
    // Hours of two decimals: each sum rounded to them, as the card's month sums are.
    const auto add = [](double &sum, double more) { sum = Round2(sum + more); };
    // The comma operators run every addition in turn, each rounded to two decimals.
    add(ab, o.ab), add(ac, o.ac), add(sw, o.sw), add(ad, o.ad), add(ss, o.ss), add(og, o.og), add(os, o.os);
    add(of, o.of), add(xnadg, o.xnadg);
    return *this;
}

PipSumMonth pipSumMonth(TDM &dm, const QString &mechno, int month, int year)
{
    PipSumMonth m;
    const QList<QVariantMap> rows = localRows(
        dm, worktimeCardMonthSql(),
        {{QStringLiteral("p_Mechno"), mechno}, {QStringLiteral("p_MM"), month}, {QStringLiteral("p_YY"), year}});
    // Without a row every field stays 0; with several, only the first is read.
    if (rows.isEmpty())
        return m;
    const QVariantMap &r = rows.first();
    const auto v = [&r](const char *f) { return rowNumber(r, f); };
    m.ab = v("CAT_AB"), m.ac = v("CAT_AC"), m.sw = v("CAT_SW"), m.ad = v("CAT_AD"), m.ss = v("CAT_SS");
    m.og = v("CAT_OG"), m.os = v("CAT_OS"), m.of = v("CAT_OF"), m.xnadg = v("XNADG");
    return m;
}

PipSumYear pipSumYear(TDM &dm, const QString &mechno, int month, int year)
{
    PipSumYear y;
    const QList<QVariantMap> rows = localRows(
        dm, worktimeCardYearSql(),
        {{QStringLiteral("p_Mechno"), mechno}, {QStringLiteral("p_MM"), month}, {QStringLiteral("p_YY"), year}});
    if (rows.isEmpty())
        return y;
    const QVariantMap &r = rows.first();
    const auto v = [&r](const char *f) { return rowNumber(r, f); };
    y.xholi = v("XHOLI"), y.xtech = v("XTECH"), y.xpsck = v("XPSCK"), y.xpabs = v("XPABS"), y.xnn = v("XNN");
    return y;
}

QString findingText(int code, const QString &orderNo, double hours, bool withServiceHours)
{
    // Decided before the switch. Without withServiceHours the text is empty, as for an unknown
    // code.
    if (code == 24)
        return withServiceHours ? QStringLiteral("Pracownik zalogowany do systemu poza godzinami pracy serwisu") : QString();
    switch (code) {
    case 0:
        return QStringLiteral("Brak wpisu wymaganego przez grafik");
    case 11:
        return QStringLiteral("Niezachowany 11 h dobowy wypoczynek");
    case 35:
        return QStringLiteral("Niezachowany 35 h wypoczynek weekendowy");
    case 69:
        return QStringLiteral("Konflikt wpisów - zarejestrowano odstępstwo od grafiku i odbicia w karcie zegarowej");
    case 9000:
        return QStringLiteral("Dla zlecenia ") + orderNo
               + QStringLiteral(" brak odbić mechaników w kartach zegarowych; ilość godzin : ")
               + FormatFixed(hours, 5, 2);
    default:
        return QString();
    }
}

void writeControlSheet(TDM &dm, xlsx::Worksheet &ws, int firstRow, const QString &caption,
                       const std::function<void(const QString &)> *status, bool withServiceHours)
{
    // One above firstRow, because each line steps the row first.
    int row = firstRow - 1;
    int count = 0;
    for (const QVariantMap &e : localRows(dm, worktimeCardErrorsSql())) {
        ++row;
        ++count;
        const QString mechno = e.value(QStringLiteral("MECHNO")).toString();
        setCardText(ws, 3, row, mechno);
        setCardText(ws, 5, row, e.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("yyyy-MM-dd")));
        const QString text = findingText(int(rowInteger(e, "ERROR_CODE")),
                                         e.value(QStringLiteral("ORDER_NO")).toString(),
                                         rowNumber(e, "HOURS"), withServiceHours);
        // An unknown code leaves the text cell empty, but the line keeps its MECHNO and date and
        // still counts.
        if (!text.isEmpty())
            setCardText(ws, 7, row, text);
        // Both the pointer and the function it holds are checked, so a null pointer or an empty
        // function is skipped.
        if (status && *status)
            (*status)(QStringLiteral("Trwa wyprowadzanie danych do arkusza kontrolnego - ") + mechno);
    }
    // With firstRow 10 and three findings, rows 10 to 12 are filled, the closing line goes to 14
    // and the caption to 16. With none, they go to 11 and 13.
    row += 2;
    setCardText(ws, 3, row, QStringLiteral("Koniec raportu kontrolnego - ilosc pozycji : ") + QString::number(count));
    row += 2;
    setCardText(ws, 0, row, caption);
}

} // namespace brx
