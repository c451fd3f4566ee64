// The templates of the service statements.
//   ZestawienieWnioskow.xlsx: A1 title, N1 print date, G4/G5 the period, A6/A7 the chosen types and states;
//     headings row 9, claims from row 10 in A to T.
//   Tervin-Zestawienie-RW.xlsx: A1 print date, A2 title, K4/K5 the period; headings row 8, data from row 9 in
//     A to W (F, G, K to R and U are not written by the statement and stay narrow and empty).
#include "TemplateWriter.h"

using namespace templates;

bool serviceStatementTemplates(const std::string &folder)
{
    const Sheet claims{
        "ZestawienieWnioskow.xlsx", "Wnioski",
        {{0, 0, "Zestawienie wniosków gwarancyjnych/kontraktowych", true},
         {0, 13, " Data wydruku : ", false},
         {3, 5, "Od daty:", false},
         {4, 5, "Do daty:", false}},
        8,
        {{"", "Lp", 5, Text},
         {"", "Wniosek-zlecenie", 14, Text},
         {"", "Oddział", 8, Code},
         {"", "Nr wniosku", 11, Text},
         {"", "Nr pracy", 9, Code},
         {"", "Data rejestracji", 12, Code},
         {"", "Typ", 8, Code},
         {"", "Płatność", 12, Code},
         {"", "Nr zlecenia", 11, Text},
         {"", "Nr faktury", 11, Text},
         {"", "Nr noty", 10, Text},
         {"", "Materiał wnioskowany", 13, Money},
         {"", "Robocizna wnioskowana", 13, Money},
         {"", "Obce wnioskowane", 13, Money},
         {"", "Materiał uznany", 13, Money},
         {"", "Robocizna uznana", 13, Money},
         {"", "Obce uznane", 13, Money},
         {"", "Koszt części", 13, Money},
         {"", "Godziny", 10, Quantity},
         {"", "Koszt obcych", 13, Money}},
        false, 0};
    const Sheet internalCosts{
        "Tervin-Zestawienie-RW.xlsx", "Koszty wewnętrzne",
        {{0, 0, " Data wydruku : ", false},
         {1, 0, "Zestawienie kosztów dla zleceń wewnętrznych", true},
         {3, 8, "Od daty:", false},
         {4, 8, "Do daty:", false},
         {5, 0, "Koszt części zleceń wewnętrznych wg kodu produktu; korekty (C) ze znakiem minus.", false}},
        7,
        {{"", "Lp", 5, Text},
         {"", "Oddział", 8, Whole},
         {"", "Korekta", 8, Code},
         {"", "Nr faktury", 11, Text},
         {"", "Data faktury", 12, Date},
         {"", "", 2, Text},
         {"", "", 2, Text},
         {"", "Nr klienta", 10, Text},
         {"", "Klient", 34, Text},
         {"", "Kod produktu", 26, Text},
         {"", "", 2, Text},
         {"", "", 2, Text},
         {"", "", 2, Text},
         {"", "", 2, Text},
         {"", "", 2, Text},
         {"", "", 2, Text},
         {"", "", 2, Text},
         {"", "", 2, Text},
         {"", "Koszt", 13, Money},
         {"", "Nr zlecenia", 11, Text},
         {"", "", 2, Text},
         {"", "Nr rejestracyjny", 14, Text},
         {"", "VIN", 20, Text}},
        false, 0};
    for (const Sheet *s : {&claims, &internalCosts})
        if (!writeTemplate(folder, {*s}))
            return false;
    return true;
}
