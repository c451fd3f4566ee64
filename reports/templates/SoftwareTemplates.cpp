// The template of the software sales control: A1 company, A3 print date, A5 the period ("[OdDaty]",
// "[DoDaty]"), F5 the format copied to G5 and H5; headings row 7, marker row 8, amounts in "##0,00" cells
// (the file's "##0.00") down to the formatted spare rows.
#include "TemplateWriter.h"

using namespace templates;

bool softwareTemplates(const std::string &folder)
{
    const Sheet software{"Obroty_software.xlsx", "Software",
                         {{0, 0, "Firma", true}, {1, 0, "Raport kontrolny sprzedaży software", true},
                          {2, 0, " Data wydruku : ", false}, {4, 0, "Okres: od [OdDaty] do [DoDaty]", false},
                          {4, 5, "Wartości zł", false}},
                         6,
                         {{"DXBRNN", "Oddział", 9, Whole},
                          {"DXPRPR", "Prefiks", 9, Code},
                          {"DXPRTN", "Nr części", 16, Text},
                          {"PZ", "Przyjęto (PZ)", 11, Whole},
                          {"INV", "Zafakturowano", 16, Whole},
                          {"KOSZT_ZAK", "Wartość zakupu", 14, Amount},
                          {"KOSZT_SP", "Koszt sprzedaży", 14, Amount},
                          {"DVPDE1", "Nazwa części", 36, Text}},
                         true, 500};
    return writeTemplate(folder, {software});
}
