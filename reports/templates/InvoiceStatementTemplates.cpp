// The templates of the invoice and parts statements: a header block, column headings, the marker row (or, for
// the invoice register, the first data row 9) and formatted spare rows below it.
//   KSeF_FakturyAll.xlsx, KSeF_FakturyZadatkowe.xlsx, FakturyKorygująceZagregowane.xlsx: A1 company, A2 title
//     (the period is appended), A4 print date, A5 caption; headings row 7, marker row 8, six spare rows.
//   PartsPurchase.xlsx, PartsSales.xlsx: C1 company, C2 title, G3/I3 the period texts, C5 print date; headings
//     row 7, marker row 8.
//   PartsWydrukKontrolnyWsparcia.xlsx: C1 company, C2 branch, C3 title, G4/H4 the period texts, C6 print date;
//     headings row 8, marker row 9.
//   RejestrFaktur.xlsx: A1 to A5 company and branch, E2 title, E4/E5 period, J1 print date; headings row 8,
//     data from row 9 in A to R.
#include "TemplateWriter.h"

#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace {

using namespace templates;

// Widths in characters of the values: a KSeF number has 35, a name up to 45.
const std::vector<Col> kInvoiceColumns = {
    {"FAKTURA_NO", "Nr faktury (KSeF)", 38, Text},
    {"TYPE_OF_INVOICE", "Rodzaj", 8, Code},
    {"Credit_Invoice", "Korekta (C)", 9, Code},
    {"FAKTURA_DATE", "Data faktury", 12, Date},
    {"ODDZIAL_NO", "Oddział", 9, Whole},
    {"ODDZIAL_NAME", "Nazwa oddziału", 16, Text},
    {"KLIENT_NR", "Nr klienta", 10, Whole},
    {"KLIENT_NAZWA", "Nabywca", 46, Text},
    {"NIP", "NIP", 14, Text},
    {"ADRES_1", "Adres", 30, Text},
    {"KOD_POCZTOWY", "Kod pocztowy", 10, Code},
    {"MIASTO", "Miejscowość", 18, Text},
    {"KOD_KRAJ", "Kraj", 6, Code},
    {"FORMA_PLATNOSCI", "Forma płatności", 18, Text},
    {"DNI_KREDYTU", "Dni", 6, Whole},
    {"DATA_PLATNOSCI", "Termin płatności", 12, Date},
    {"NETTO", "Netto", 14, Money},
    {"VAT", "VAT", 13, Money},
    {"BRUTTO", "Brutto", 14, Money},
    {"NETTO_1", "Netto 23%", 14, Money},
    {"VAT_1", "VAT 23%", 13, Money},
    {"NETTO_2", "Netto 0%", 14, Money},
    {"EURO_Total", "Wartość EUR", 13, Money},
    {"EURO_rate", "Kurs EUR", 9, Rate},
    {"EXTENDED_INVOICE_NR", "Numer KSeF", 38, Text},
    {"NR_FAKTURY_KORYGOWANEJ", "Faktura korygowana", 38, Text},
    {"Order_Number", "Nr zlecenia", 11, Whole},
    {"AJRGNO", "Nr rejestracyjny", 16, Text},
    {"VIN", "VIN", 19, Text},
    {"AJTOLV", "Robocizna", 13, Money},
    {"AJTOPV", "Części", 13, Money},
    {"AJTOSV", "Usługi obce", 13, Money},
    {"KSEF_RESPONSE", "Odpowiedź KSeF", 14, Text},
    {"KSEF_Confirmation_date", "Data potwierdzenia", 16, Date},
    {"KSEF_Confirmation_time", "Godzina", 9, Code},
    {"CSCNMZ", "Nazwa klienta (kartoteka)", 46, Text},
};

// The five header lines shared by the KSeF invoice templates. Rows and columns are counted from
// zero, so row 0, column 0 is A1.
std::vector<Cell> ksefHeader(const char *title, const char *note)
{
    // A1 holds the company prefix and A2 the title, with the flag set only on these two. A3 holds
    // the note, A4 the print-date label and A5 the caption.
    return {{0, 0, "Firma - ", true}, {1, 0, title, true}, {2, 0, note, false}, {3, 0, " Data wydruku : ", false},
            {4, 0, "BRX Raporty", false}};
}

} // namespace

// Returns false as soon as one workbook cannot be written, otherwise true.
bool invoiceStatementTemplates(const std::string &folder)
{
    // The 6 is the heading row counted from zero (row 7). The final true and 6 give the marker row
    // and its six formatted spare rows.
    const Sheet all{"KSeF_FakturyAll.xlsx", "Faktury",
                    ksefHeader("Zestawienie wszystkich faktur zewnętrznych",
                               "Faktury i korekty wszystkich oddziałów; korekty (C) ze znakiem minus."),
                    6, kInvoiceColumns, true, 6};
    // Same columns and layout as the all-invoices sheet; only the file, sheet name, title and note
    // differ.
    const Sheet advance{"KSeF_FakturyZadatkowe.xlsx", "Faktury zaliczkowe",
                        ksefHeader("Zestawienie faktur zaliczkowych",
                                   "Faktury zaliczkowe (rodzaj D) wszystkich oddziałów; korekty (C) ze znakiem minus."),
                        6, kInvoiceColumns, true, 6};
    // The column list puts the corrected invoice first and adds FXINVN, which kInvoiceColumns does
    // not have.
    const Sheet corrections{
        "FakturyKorygująceZagregowane.xlsx", "Korekty",
        ksefHeader("Zestawienie zagregowanych faktur korygujących",
                   "Korekty faktur zewnętrznych zgrupowane według faktury korygowanej i daty."),
        6,
        {{"NR_FAKTURY_KORYGOWANEJ", "Faktura korygowana", 38, Text},
         {"FAKTURA_NO", "Nr faktury (KSeF)", 38, Text},
         {"FXINVN", "Nr faktury", 11, Whole},
         {"TYPE_OF_INVOICE", "Rodzaj", 8, Code},
         {"Credit_Invoice", "Korekta (C)", 9, Code},
         {"FAKTURA_DATE", "Data faktury", 12, Date},
         {"ODDZIAL_NO", "Oddział", 9, Whole},
         {"ODDZIAL_NAME", "Nazwa oddziału", 16, Text},
         {"KLIENT_NR", "Nr klienta", 10, Whole},
         {"KLIENT_NAZWA", "Nabywca", 46, Text},
         {"NIP", "NIP", 14, Text},
         {"MIASTO", "Miejscowość", 18, Text},
         {"Order_Number", "Nr zlecenia", 11, Whole},
         {"AJRGNO", "Nr rejestracyjny", 16, Text},
         {"VIN", "VIN", 19, Text},
         {"NETTO", "Netto", 14, Money},
         {"VAT", "VAT", 13, Money},
         {"BRUTTO", "Brutto", 14, Money}},
        true, 6};
    // The header starts in column C (index 2), and the period placeholders sit in G3 and I3. There
    // is no marker row offset and no spare rows (the final 0).
    const Sheet purchase{
        "PartsPurchase.xlsx", "Zakupy",
        {{0, 2, "Firma - ", true}, {1, 2, "Zestawienie zakupów części", true}, {2, 6, "od [OdDaty]", false},
         {2, 8, "do [DoDaty]", false}, {4, 2, " Data wydruku : ", false}},
        6,
        {{"DXBRNN", "Oddział", 9, Whole},
         {"DXPRPR", "Prefiks", 9, Code},
         {"DXPRTN", "Nr części", 14, Text},
         {"DVPDE1", "Nazwa części", 30, Text},
         {"DXTRQY", "Ilość", 9, Quantity},
         {"DXSPRC", "Cena", 12, Money},
         {"DXDATP", "Data przyjęcia", 13, Date},
         {"DXSUCD", "Dostawca", 10, Code},
         {"EBNAMS", "Nazwa dostawcy", 36, Text},
         {"DXINVN", "Faktura dostawcy", 18, Text},
         {"DXINVD", "Data faktury", 12, Date},
         {"DVCA02", "Kategoria", 11, Code},
         {"DVCOFO", "Grupa", 7, Code},
         {"MZCDES", "Opis grupy", 20, Text},
         {"DVNTWT", "Waga netto", 10, Quantity},
         {"DVCUSC", "Kod celny", 11, Text}},
        true, 0};
    // Shares the header layout of the purchase sheet, with customer columns in place of the
    // supplier columns.
    const Sheet sales{
        "PartsSales.xlsx", "Sprzedaż",
        {{0, 2, "Firma - ", true}, {1, 2, "Zestawienie sprzedaży części", true}, {2, 6, "od [OdDaty]", false},
         {2, 8, "do [DoDaty]", false}, {4, 2, " Data wydruku : ", false}},
        6,
        {{"DXBRNN", "Oddział", 9, Whole},
         {"DXPRPR", "Prefiks", 9, Code},
         {"DXPRTN", "Nr części", 14, Text},
         {"DVPDE1", "Nazwa części", 30, Text},
         {"DXTRQY", "Ilość", 9, Quantity},
         {"DXSPRC", "Cena", 12, Money},
         {"DXDATP", "Data sprzedaży", 13, Date},
         {"DXTRND", "Wartość", 13, Money},
         {"I9EXIN", "Nr faktury (KSeF)", 38, Text},
         {"DXCDE2", "Kod", 6, Code},
         {"CSCUNO", "Nr klienta", 10, Whole},
         {"CSCNMZ", "Nabywca", 46, Text},
         {"CRVATN", "NIP", 15, Text},
         {"CSSAD1", "Adres", 30, Text},
         {"CSPSCD", "Kod pocztowy", 10, Code},
         {"CSCITY", "Miejscowość", 18, Text},
         {"CSCTRY", "Kraj", 10, Text},
         {"DVCA02", "Kategoria", 11, Code},
         {"DVCOFO", "Grupa", 7, Code},
         {"MZCDES", "Opis grupy", 20, Text},
         {"DVNTWT", "Waga netto", 10, Quantity},
         {"DVCUSC", "Kod celny", 11, Text}},
        true, 0};
    // The extra branch line moves everything one row down: the period goes to G4 and H4, the
    // print-date label to C6, and the headings to index 7 (row 8).
    const Sheet control{
        "PartsWydrukKontrolnyWsparcia.xlsx", "Rabaty",
        {{0, 2, "Firma - ", true}, {1, 2, "Oddział - ", false},
         {2, 2, "Raport kontrolny sprzedaży części klientom zewnętrznym z rabatem", true},
         {3, 6, "od [OdDaty]", false}, {3, 7, "do [DoDaty]", false}, {5, 2, " Data wydruku : ", false}},
        7,
        {{"BRANCH", "Oddział", 9, Whole},
         {"I9EXIN", "Nr faktury (KSeF)", 38, Text},
         {"INVOICE_DATE", "Data faktury", 16, Date},
         {"ORDER_NO", "Nr zlecenia", 12, Whole},
         {"CUSTOMER_NO", "Nr klienta", 10, Whole},
         {"CUSTOMER_NAME", "Nabywca", 46, Text},
         {"PARTCODE", "Prefiks", 12, Code},
         {"PART", "Nr części", 14, Text},
         {"DESCRIPTION", "Nazwa części", 30, Text},
         {"QUANTITY", "Ilość", 9, Quantity},
         {"TAXABLE_AMOUNT", "Wartość netto", 13, Money},
         {"DISCOUNT_PERC", "Rabat %", 8, Percent},
         {"VIN", "VIN", 19, Text},
         {"AAVPYR", "Rok prod.", 9, Code},
         {"FYCOTP1", "Typ kontraktu", 11, Code},
         {"FYCOTP", "Kontrakt 850/851", 10, Code},
         {"kk", "Stan kontraktu", 19, Text},
         {"fystdn", "Okres (mies.)", 9, Code},
         {"fyancd", "Przebieg roczny", 10, Code},
         {"FYFGAC", "Flaga", 7, Code},
         {"FYSTAT", "Status", 8, Code}},
        true, 0};
    // Empty field names give headings only. The 18 columns cover A to R, the data rows from row 9
    // are written there, and false means there is no marker row.
    const Sheet registerSheet{
        "RejestrFaktur.xlsx", "Rejestr faktur",
        {{0, 0, "Firma", true}, {1, 0, "Oddział", false}, {1, 4, "Rejestr faktur lada/warsztat", true},
         {0, 9, " Data wydruku : ", false}, {3, 4, "Od daty  ", false}, {4, 4, "Do daty  ", false},
         {5, 4, "Korekty (C) czerwonym drukiem, ze znakiem minus.", false}},
        7,
        {{"", "Lp", 6, Text},
         {"", "Oddział", 9, Code},
         {"", "Rodzaj", 8, Code},
         {"", "Nr faktury (KSeF)", 38, Text},
         {"", "Nr zlecenia", 11, Whole},
         {"", "Data faktury", 12, Date},
         {"", "Nr klienta", 10, Whole},
         {"", "Nabywca", 46, Text},
         {"", "Adres 1", 30, Text},
         {"", "Adres 2", 16, Text},
         {"", "Adres 3", 16, Text},
         {"", "Miejscowość", 18, Text},
         {"", "Kod pocztowy", 10, Code},
         {"", "Telefon", 18, Text},
         {"", "Nr rejestracyjny", 16, Text},
         {"", "Netto", 14, Money},
         {"", "Brutto", 14, Money},
         {"", "Noty", 12, Money}},
        false, 0};
    // Each sheet is written as its own workbook. The first failure stops the loop, so the
    // templates after it are not written.
    for (const Sheet *s : {&all, &advance, &corrections, &purchase, &sales, &control, &registerSheet})
        if (!writeTemplate(folder, {*s}))
            return false;
    return true;
}
