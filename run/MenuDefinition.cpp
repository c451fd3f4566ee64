/*
 * Holds the main window's menu as one static table in menu order and finds rows in it by object
 * name or by handler name. Each row's depth places it: a row belongs to the nearest earlier row of
 * smaller depth, so the order of the rows is also the tree. Both lookups scan the same table the
 * menu state is built from. The pointers they return point into that table and stay valid for the
 * whole run.
 */
#include "run/MenuDefinition.h"

namespace brx {

// The table is a function-local static, so it is built once on the first call and lives until the
// program ends; every caller gets the same vector. Nesting follows only from row order and depth.
// For example, MIPIPRepMonth (depth 2) sits under MIPIP (depth 1), which sits under Raporty1
// (depth 0). Moving a row, or putting a row of another depth between a parent and its children,
// changes which submenu the children belong to.
const std::vector<MenuItemDef> &mainMenuDefinition()
{
    // The captions keep their historic spelling (doubled blanks, "[NC}", "kientów"): users know them so.
    static const std::vector<MenuItemDef> items = {
        {0, "Raporty1", "Raporty", nullptr, 0},
        {1, "MIRejestrSprzedayPT", "Rejestr sprzedaży - formy płatności", nullptr, 0},
        {2, "MIRejestrSprzedazyPTAll", "Rejestr sprzedaży w/g form płatności [N]", "MIRejestrSprzedazyPTAllClick", 0},
        {2, "MIRejestrSprzedayPTCC", "Rejestr sprzedaży - karta kredytowa (excel) [N]", "MIRejestrSprzedayPTCCClick", 0},
        {1, "MIDokPZ", "Dokumenty PZ", nullptr, 0},
        {2, "MIKopiaPZdoFV", "Kopia zbiorcza dokumentu PZ do faktury", "MIKopiaPZClick", 0},
        {2, "MIKopiaPZsingle", "Kopia pojedynczego dokumentu PZ", "MIKopiaPZsingleClick", 0},
        {2, "MIZestawieniePZ", "Zestawienie dokumentów PZ", "MIZestawieniePZClick", 0},
        {2, "ZestawieniedokumentwPZexcel1", "Zestawienie dokumentów PZ (excel)", "ZestawieniedokumentwPZexcel1Click", 0},
        {1, "MIDokPR", "Dokumenty korekt stanu  magazynu", nullptr, 0},
        {2, "MIKopiaPR", "Kopia korekty stanu magazynu", "MIKopiaPRClick", 0},
        {2, "MIZestawieniePR", "Zestawienie korekt stanu magazynu", "MIZestawieniePRClick", 0},
        {1, "MIDokMM", "Dokumenty przesunięć MM", nullptr, 0},
        {2, "MIKopiaMM", "Kopia dokumentu MM", "MIKopiaMMClick", 0},
        {2, "MIZestawienieMM", "Zestawienie dokumentów MM", "MIZestawienieMMClick", 0},
        {2, "DokumentprzewozowydodokumentuMM1", "Dokument przewozowy do dokumentu MM-", "DokumentprzewozowydodokumentuMM1Click", 0},
        {1, "MIFaktury", "Faktury [N]", nullptr, 0},
        {2, "ZestawienieFaktur1", "Zestawienie faktur Warsztat/Lada [N]", "ZestawienieFaktur1Click", 0},
        {2, "Zestawieniewystawionychkorekt1", "Zestawienie faktur korygujących [N]", "Zestawieniewystawionychkorekt1Click", 0},
        {2, "MISundryInvoices", "Zestawienie faktur innych [N]", "MISundryInvoicesClick", 0},
        {2, "ZestawieniefakturyzaliczkowychexcelN1", "Zestawienie faktur zadatkowych (excel) [N]", "ZestawieniefakturyzaliczkowychexcelN1Click", 0},
        {2, "Zestawieniefalturexcel1", "Zestawienie wszystkich faktur zewnętrznych (excel) [N]", "Zestawieniefalturexcel1Click", 0},
        {2, "ZestawieniezagregowanychfakturkorygujcychexcelN1", "Zestawienie zagregowanych faktur korygujących (excel) (N)", "ZestawieniezagregowanychfakturkorygujcychexcelN1Click", 0},
        {1, "Stanmagazynu", "Stan magazynu", nullptr, 0},
        {2, "Stanmagazynunateraz", "Stan magazynu aktualny ogółem", "StanmagazynunaterazClick", 0},
        {2, "Stanmagazynuwglokalizacji", "Stan magazynu aktualny ogółem wg lokalizacji", "StanmagazynuwglokalizacjiClick", 0},
        {2, "StanmagazynuPwT", "Stan magazynu aktualny z pracami w toku", "StanmagazynuPwTClick", 0},
        {2, "MIStanMagazynuNaDzien", "Wartość magazynu na dzień", "MIStanMagazynuNaDzienClick", 0},
        {2, "Pracewtoku1", "Prace w toku", nullptr, 0},
        {3, "PWTwgkoduproduktu1", "PWT wg kodu produktu", "PWTwgkoduproduktu1Click", 0},
        {1, "MIZestawienieRW", "Zestawienie dokumentów RW [NC}", "MIZestawienieRWClick", 0},
        {1, "GB111L1", "GB111L [N]", "GB111L1Click", 0},
        {1, "MIInwentaryzacjaPT140L", "Kopia raportu rozbieżności inwentaryzacji", "MIInwentaryzacjaPT140LClick", 0},
        {1, "MICustomerTurnover", "Zestawienie obrotów klientów", "MICustomerTurnoverClick", 0},
        {1, "MICustomers", "Dane klientów", nullptr, 0},
        {2, "MICustomerData", "Dane klientów i ich obroty", "MICustomerDataClick", 0},
        {2, "MICustomerDataPY", "Dane klientów z obrotami w r.ub.", "MICustomerDataPYClick", 0},
        {2, "MICustomerList", "Lista klientów", "MICustomerListClick", 0},
        {2, "MIActiveCustomers", "Lista aktywnych klientów z liczbą pojazdów", "MIActiveCustomersClick", MenuItemDef::Ruled},
        {1, "Kartoteka1", "Kartoteka części", "Kartoteka1Click", MenuItemDef::HiddenAtCreate},
        {1, "MIPartsOnOrders", "Zestawienie części wydanych na zlecenia", "MIPartsOnOrdersClick", 0},
        {1, "MIPartsAudit", "Raport kontrolny zmian w liniach części", "MIPartsAuditClick", 0},
        {1, "MIMH", "Godziny zafakturowane/przepracowane wg mechaników", nullptr, MenuItemDef::Ruled},
        {2, "MIMechanicHours", "Godziny zafakturowane/przepracowane wg mechaników", "MIMechanicHoursClick", MenuItemDef::Ruled},
        {2, "MIMechanicHoursPC", "Godziny zafakturowane/przepracowane wg mechaników / kod płatności", "MIMechanicHoursPCClick", MenuItemDef::Ruled},
        {1, "MIPIP", "Ewidencja czasu pracy", nullptr, 0},
        {2, "MIPIPCalMonth", "Ewidencja czasu pracy (m-c kalendarzowy)", "MIPIPCalMonthClick", 0},
        {2, "MIPIPRepMonth", "Ewidencja czasu pracy (m-c sprawozdawczy)", "MIPIPRepMonthClick", MenuItemDef::DefinedDisabled},
        {2, "MIPIPexport", "Ewidencja czasu pracy  -  export podsumowania", "MIPIPexportClick", MenuItemDef::Ruled},
        {1, "MIWorkshopPerformance", "Zestawienie Workshop Performance (excel)", nullptr, MenuItemDef::Ruled},
        {2, "MIWP_Branch", "Zestawienie WP (excel) - oddział", "MIWP_BranchClick", 0},
        {2, "MIWP_ALL", "Zestawienie WP (excel) - MZLT", "MIWP_ALLClick", 0},
        {2, "MIWP_Forecast2", "Zestawienie Kalkulator godzin WM (excel) - prognoza v.2", "MIWP_Forecast2Click", 0},
        {1, "MITETA", "Export danych do TETA", nullptr, MenuItemDef::Ruled},
        {2, "MITETA_Branch", "Export danych do TETA - dane oddziału", "MITETA_BranchClick", 0},
        {2, "MITETA_All", "Export danych do TETA - dane  MZLT", "MITETA_AllClick", 0},
        {1, "MIPartsSalesPC", "Zestawienie sprzedaży części dla kodu płatności [N]", "MIPartsSalesPCClick", 0},
        {1, "MIOrderPartsList", "Lista części na zleceniu", "MIOrderPartsListClick", 0},
        {1, "MIWSUtilization", "Obciążenie warsztatu pracą na zlecenia", "MIWSUtilizationClick", 0},
        {1, "Eksportstanucz1", "Eksport części, stan i sprzedaż (dead stock)", "Eksportstanucz1Click", 0},
        {1, "MIStockBelowMin", "Zestawienie części ze stanem poniżej minimum", "MIStockBelowMinClick", 0},
        {1, "Zamknitezlecenianapracownika1", "Zestawienie zleceń zamkniętych wg pracowników [N]", "Zamknitezlecenianapracownika1Click", 0},
        {1, "MIZestawienieWnioskow", "Zestawienie wniosków gwarancyjnych (excel)", "MIZestawienieWnioskowClick", 0},
        {1, "MIPartsSalesPerUser", "Zestawienie sprzedanych części wg pracowników [N]", "MIPartsSalesPerUserClick", 0},
        {1, "MIPKSales", "Zestawienie sprzedanych kompletów wg pracowników (excel)", "MIPKSalesClick", 0},
        {1, "Zestawieniekosztwwewntrznych1", "Zestawienie kosztów dla zleceń wewnętrznych [C}", "Zestawieniekosztwwewntrznych1Click", 0},
        {1, "MIPartsIssues", "Zestawienie rozchodów części (excel)", "MIPartsIssuesClick", 0},
        {1, "Sprzedapakietwexcel1", "Sprzedaż pakietów (excel)", "Sprzedapakietwexcel1Click", 0},
        {1, "SprzedapakietwZTNAVO1", "Sprzedaż pakietów ZTNAVO (excel)", "SprzedapakietwZTNAVO1Click", 0},
        {1, "MIInvoiceRegisterExcel", "Rejestr faktur lada/warsztat (excel) [N]", "MIInvoiceRegisterExcelClick", 0},
        {1, "Kartotekacz1", "Obroty magazynowe/Kartoteka (excel) [N]", "Kartotekacz1Click", 0},
        {1, "Wydrukczescinaotwartejinwentaryzacji1", "Części na otwartej inwentaryzacji (excel)", "Wydrukczescinaotwartejinwentaryzacji1Click", 0},
        {1, "ListazafakturowanychczaswKST1", "Lista zafakturowanych czasów KST [NC]", "ListazafakturowanychczaswKST1Click", 0},
        {1, "WeryfikacjaklientwwGUS1", "Weryfikacja klientów w GUS", "WeryfikacjaklientwwGUS1Click", MenuItemDef::DefinedDisabled},
        {1, "Obrotyklientwzpodzia1", "Obroty klientów z podziałem na zewnętrzne, gwarancyjne, kontrakty (excel)", "Obrotyklientwzpodzia1Click", 0},
        {1, "Raportkontrolnysprzedazyoprogramowania1", "Raport kontrolny sprzedazy software", "Raportkontrolnysprzedazyoprogramowania1Click", 0},
        {1, "Kodykreskowe1", "Kody kreskowe", nullptr, 0},
        {2, "Mechanicy1", "Mechanicy", "Mechanicy1Click", 0},
        {2, "KodyNueproduktywne1", "Kody Nieproduktywne", "KodyNueproduktywne1Click", 0},
        {1, "MISalesReportXJ", "Raport sprzedaży (Sorma) [C]", "MISalesReportXJClick", MenuItemDef::Ruled},
        {1, "MIPartsTurnoverReports", "Zestawienia dot. obrotów części (Sorma) [N]", nullptr, MenuItemDef::Ruled},
        {2, "MIPartsPurchase", "Zestawienie zakupów części (excel)", "MIPartsPurchaseClick", 0},
        {2, "MIPartsSales", "Zestawienie sprzedaży części (excel) [N]", "MIPartsSalesClick", 0},
        {1, "MIRaportKontrolnySprzedazyCzesciUpusty", "Raport kontrolny sprzedaży części dla kientów zewn. z udzielonymi rabatami (Sorma) [N]", "MIRaportKontrolnySprzedazyCzesciUpustyClick", MenuItemDef::Ruled},
        {0, "Ustawienia1", "Ustawienia", nullptr, 0},
        {1, "KOnfiguracja1", "Konfiguracja", "KOnfiguracja1Click", 0},
        {1, nullptr, nullptr, nullptr, MenuItemDef::Separator},
        {1, "Aktualizacja1", "Szukaj aktualizacji", "Aktualizacja1Click", 0},
        {0, "oprogramie1", "o programie", "oprogramie1Click", 0},
    };
    // The vector is returned by reference and never copied, so the addresses of its elements stay
    // fixed. The lookups below rely on this when they hand out pointers to rows.
    return items;
}

// Scans the rows in menu order and returns the first row whose handler equals the name exactly,
// with case counted. Submenu rows and the separator have no handler and are skipped. So the name
// of a submenu finds nothing here, even though such a row has an object name.
const MenuItemDef *menuItemByHandler(const QString &handlerName)
{
    // The handler is decoded as Latin-1 for the comparison. An empty handlerName matches no row,
    // because every handler in the table is either nullptr or a non-empty text.
    for (const MenuItemDef &item : mainMenuDefinition())
        if (item.handler && handlerName == QLatin1String(item.handler))
            return &item;
    // No row runs a handler of this name; callers must check for nullptr before using the result.
    return nullptr;
}

// Works like menuItemByHandler but compares object names. It finds submenus as well as leaf items,
// and it never finds the separator, whose name is nullptr.
const MenuItemDef *menuItemByName(const QString &itemName)
{
    // The first row in menu order wins. An empty itemName matches nothing, since each non-null
    // name in the table is non-empty.
    for (const MenuItemDef &item : mainMenuDefinition())
        if (item.name && itemName == QLatin1String(item.name))
            return &item;
    // No row carries this object name.
    return nullptr;
}

} // namespace brx
