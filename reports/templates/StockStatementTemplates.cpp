// The templates of the stock statements: header texts the statements leave alone, the column headings in the
// row above the first data row, and column formats.
//   Zestawienie-PZ.xlsx: A1 to A5 company and branch, D2 title, D4/D5 period, G1 print date; headings row 8, data
//     from row 9 in A to I.
//   ZestawienieDeadstock.xlsx: A1 title, I1 print date, E2 caption, F3/F4 the dates; headings row 7, data from
//     row 8 in A to O.
//   Inwentaryzacja.xlsx: A1 print date, A2 batch number, A4 title; headings row 6, data from row 7 in A to H.
//   Kartoteka.xlsx: three sheets (days, movement groups, lines), A1/A2 written, A4/A5 title and note; headings
//     row 8, data from row 9.
#include "TemplateWriter.h"

using namespace templates;

bool stockStatementTemplates(const std::string &folder)
{
    const Sheet receipts{"Zestawienie-PZ.xlsx", "Dokumenty PZ",
                         {{1, 3, "Zestawienie dokumentów PZ", true}},
                         7,
                         {{"", "Lp", 6, Text},
                          {"", "Data księgowania", 14, Date},
                          {"", "Nr PZ", 10, Code},
                          {"", "Wartość", 14, Money},
                          {"", "Dokument dostawcy", 32, Text},
                          {"", "Data faktury", 12, Date},
                          {"", "Użytkownik", 12, Text},
                          {"", "Nr dostawcy", 10, Code},
                          {"", "Dostawca", 46, Text}},
                         false, 0};
    const Sheet deadStock{"ZestawienieDeadstock.xlsx", "Arkusz1",
                          {{0, 0, "Eksport części: stan i sprzedaż (dead stock)", true},
                           {2, 4, "Ostatnia dostawa do:", false},
                           {3, 4, "Sprzedaż do:", false}},
                          6,
                          {{"", "Lp", 6, Text},
                           {"", "Oddział", 9, Code},
                           {"", "Prefiks", 9, Code},
                           {"", "Nr części", 28, Text},
                           {"", "Nazwa", 32, Text},
                           {"", "Cena zakupu", 12, Money},
                           {"", "Cena sprzedaży", 12, Money},
                           {"", "Cena ewidencyjna", 14, Money},
                           {"", "Stan", 10, Quantity},
                           {"", "Ilość sprzedana", 11, Quantity},
                           {"", "Wartość sprzedaży", 14, Money},
                           {"", "Ostatnia dostawa", 12, Code},
                           {"", "Ostatnia korekta PR", 12, Code},
                           {"", "Ostatnie przyjęcie MM", 12, Code},
                           {"", "Lokalizacja", 14, Text}},
                          false, 0};
    const Sheet inventory{"Inwentaryzacja.xlsx", "Inwentaryzacja",
                          {{3, 0, "Części na otwartej inwentaryzacji", true}},
                          5,
                          {{"", "Nr linii", 8, Text},
                           {"", "Nazwa", 32, Text, true}, // after the line number, right-aligned as a number
                           {"", "Lokalizacja", 14, Text},
                           {"", "Cena", 12, Money},
                           {"", "Prefiks", 9, Code},
                           {"", "Nr części", 28, Text},
                           {"", "Policzono", 14, Code},
                           {"", "Ilość", 10, Quantity}},
                          false, 0};
    // The stock card: per branch and day, per movement group, every line; A1 and A2 written by the report.
    const std::vector<Cell> card = {{3, 0, "Kartoteka - obroty magazynowe", true},
                                    {4, 0, "Wartości w cenie średniej; wiersz \"Suma:\" zamyka oddział.", false}};
    const Sheet days{"Kartoteka.xlsx", "Dni", card, 7,
                     {{"", "Oddział", 30, Text}, {"", "Data", 12, Date}, {"", "", 4, Text}, {"", "", 4, Text}, {"", "Wartość", 16, Money},
                      {"", "", 4, Text}},
                     false, 0};
    const Sheet groups{"Kartoteka.xlsx", "Grupy ruchów", card, 7,
                       {{"", "Oddział", 30, Text}, {"", "Data", 12, Date}, {"", "Nr dok.", 10, Code}, {"", "Referencja", 16, Text},
                        {"", "Nr faktury", 38, Text}, {"", "Kod ruchu", 8, Code}, {"", "Opis", 46, Text}, {"", "Wartość", 16, Money}},
                       false, 0};
    const Sheet lines{"Kartoteka.xlsx", "Pozycje", card, 7,
                      {{"", "Oddział", 30, Text}, {"", "Data", 12, Date}, {"", "Prefiks", 9, Code}, {"", "Nr części", 24, Text},
                       {"", "Nr dok.", 10, Code}, {"", "Referencja", 16, Text}, {"", "Nr faktury", 38, Text}, {"", "Kod ruchu", 8, Code},
                       {"", "Opis", 46, Text}, {"", "Ilość", 10, Quantity}, {"", "Wartość", 16, Money}},
                      false, 0};
    return writeTemplate(folder, {receipts}) && writeTemplate(folder, {deadStock}) && writeTemplate(folder, {inventory})
           && writeTemplate(folder, {days, groups, lines});
}
