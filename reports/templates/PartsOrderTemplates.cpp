// The templates of the parts and workshop-order statements: texts the statements leave alone, the column
// headings in the row above the first data row, and column formats.
//   SprzedazKST.xlsx: A1 to A5 company and branch, C2 title, E4/E5 period, J1 print date; headings row 8, data
//     from row 9 in A to P.
//   PartsSalesPC.xlsx: A1/A2 company and branch, E2 title, F3/F4 period, J1 print date; headings row 6, sections
//     from row 7 in A to L.
//   SprzedazKompletow.xlsx: A1/A2 company and branch, C2 title, F1 print date, C4/C5 period, B8 to B12 the labels
//     of the choices written into C8 to C12; headings row 13, kits from row 14 in A to F.
//   Tervin-Zestawienie-Rozchodow-Czesci.xlsx: A1 to A5 company and branch, F2 title, I4/I5 period, I7 stock day,
//     N7 issues period, U1 print date; headings row 8, data from row 9 in A to U.
#include "TemplateWriter.h"

using namespace templates;

bool partsOrderTemplates(const std::string &folder)
{
    const Sheet kst{"SprzedazKST.xlsx", "KST", {{1, 2, "Lista zafakturowanych czasów KST", true}}, 7,
                    {{"", "Lp", 6, Text},
                     {"", "Oddział", 9, Text},
                     {"", "Nr faktury", 38, Text},
                     {"", "Nr zlecenia", 11, Whole},
                     {"", "Data faktury", 12, Date},
                     {"", "Nr klienta", 10, Whole},
                     {"", "Klient", 40, Text},
                     {"", "Kod płatności", 11, Text},
                     {"", "Operacja", 14, Text},
                     {"", "Opis operacji", 40, Text},
                     {"", "Ilość", 8, Quantity},
                     {"", "Godziny", 10, Quantity},
                     {"", "Stawka", 12, Money},
                     {"", "Kwota na godzinę", 14, Money},
                     {"", "Kwota", 14, Money},
                     {"", "Kod KST", 30, Text}},
                    false, 0};
    const Sheet issues{"Tervin-Zestawienie-Rozchodow-Czesci.xlsx", "Rozchody",
                       {{1, 5, "Zestawienie rozchodów części", true}}, 7,
                       {{"", "Prefiks", 9, Text},
                        {"", "Nr części", 16, Text},
                        {"", "Nazwa", 32, Text},
                        {"", "Kod produktu", 10, Text},
                        {"", "Lokalizacja", 14, Text},
                        {"", "Ilość w opak.", 9, Quantity},
                        {"", "Ostatnia dostawa", 12, Text},
                        {"", "Ostatnia sprzedaż", 12, Text},
                        {"", "Zamówione", 11, Quantity},
                        {"", "Stan", 10, Quantity},
                        {"", "Zarezerwowane", 16, Quantity},
                        {"", "W pracach w toku", 10, Quantity},
                        {"", "Stan wolny", 10, Quantity},
                        {"", "Sprzedaż (faktury)", 11, Quantity},
                        {"", "Korekty PR (-)", 10, Quantity},
                        {"", "MM wydania", 10, Quantity},
                        {"", "Odkupy", 9, Quantity},
                        {"", "Inwentaryzacja", 17, Quantity},
                        {"", "Rozchody razem", 11, Quantity},
                        {"", "Przyjęcia PZ", 11, Quantity},
                        {"", "Cena zakupu", 12, Money}},
                       false, 0};
    const Sheet paymentCode{"PartsSalesPC.xlsx", "Sprzedaż", {{2, 4, "Od daty:", false}, {3, 4, "Do daty:", false}}, 5,
                            {{"", "Lp", 6, Text},
                             {"", "Prefiks", 9, Text},
                             {"", "Nr części", 16, Text},
                             {"", "Nazwa części", 32, Text},
                             {"", "Nr faktury", 38, Text},
                             {"", "Data", 12, Text},
                             {"", "Ilość", 9, Quantity},
                             {"", "Cena", 12, Money},
                             {"", "Nr rejestracyjny", 16, Text},
                             {"", "Przebieg", 10, Whole},
                             {"", "Rok pojazdu", 10, Text},
                             {"", "Nr klienta", 10, Text}},
                            false, 0};
    const Sheet kits{"SprzedazKompletow.xlsx", "Komplety",
                     {{1, 2, "Sprzedaż kompletów części wg pracowników", true},
                      {7, 1, "Oddziały:", false},
                      {8, 1, "Typy sprzedaży:", false},
                      {9, 1, "Kanały sprzedaży:", false},
                      {10, 1, "Typy płatności:", false},
                      {11, 1, "Zakres kompletów:", false}},
                     12,
                     {{"", "Lp", 6, Text},
                      {"", "Pracownik", 34, Text},
                      {"", "Komplet", 58, Text},
                      {"", "Ilość", 9, Quantity},
                      {"", "Wartość sprzedaży", 16, Money},
                      {"", "Marża", 16, Money}},
                     false, 0};
    return writeTemplate(folder, {kst}) && writeTemplate(folder, {issues}) && writeTemplate(folder, {paymentCode})
           && writeTemplate(folder, {kits});
}
