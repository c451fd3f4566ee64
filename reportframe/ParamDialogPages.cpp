/*
 * Defines the fixed table of parameter pages that the report dialog is laid out from, plus the
 * small item lists that several of its controls share. Each page entry holds a number equal to its
 * position, the page name, and its controls in display order. Each control gives its kind, its
 * name, a caption or text, a list of items or grid columns, a second control name and a final
 * integer. The names matter beyond display: the copy wizards compare the active page name against
 * "KopiaPZ_Daty", "KopiaPR_Lista" and the like, and they read dates, branch lists, grids and
 * labels by the control names written here, so renaming an entry on one side only breaks that
 * wizard step. The item helpers are plain functions that build a new list on each call, so pages
 * that share one get equal but separate copies.
 */
#include "reportframe/ParamDialogPages.h"

namespace brx {

// The four payment categories in one fixed order, given to the sales-type check lists on pages 15,
// 27, 29 and 37, so each of those lists shows the same items at the same positions.
QStringList paymentCategoryItems()
{
    // Entries with Polish letters go through fromUtf8 so their UTF-8 bytes become the intended
    // characters; the pure ASCII ones use QStringLiteral.
    return {QString::fromUtf8("Zewnętrzna"), QString::fromUtf8("Wewnętrzna"), QStringLiteral("Gwarancyjna"),
            QStringLiteral("Kontraktowa")};
}

// The two sales channels, shared in this order by the channel check lists on pages 27, 29 and 37.
QStringList salesChannelItems()
{
    return {QStringLiteral("Lada"), QStringLiteral("Warsztat")};
}

// Twelve capitalised month names, January first; page 19's month radio group shows them unchanged,
// and the stock-card combos derive their entries from them.
QStringList monthNames()
{
    // A month's position is its number minus one, for example index 3 is "Kwiecień" and index 11
    // is "Grudzień"; reordering this list shifts both page 19 and the stock-card combos.
    return {QString::fromUtf8("Styczeń"), QStringLiteral("Luty"), QStringLiteral("Marzec"),
            QString::fromUtf8("Kwiecień"), QStringLiteral("Maj"), QStringLiteral("Czerwiec"),
            QStringLiteral("Lipiec"), QString::fromUtf8("Sierpień"), QString::fromUtf8("Wrzesień"),
            QString::fromUtf8("Październik"), QStringLiteral("Listopad"), QString::fromUtf8("Grudzień")};
}

namespace {
// "styczeń 2009" .. "grudzień 2010": the month lists of the stock-card page.
QStringList kartotekaMonths()
{
    // Built afresh on every call, so the two combos on page 17 each receive their own copy of the
    // same entries.
    QStringList out;
    // The year is the outer loop, so all twelve months of 2009 come before any month of 2010:
    // index 0 is "styczeń 2009", index 12 is "styczeń 2010" and index 23 is "grudzień 2010".
    // QString::toLower handles Unicode, so "Październik" becomes "październik" with its accented
    // letter kept.
    for (int year : {2009, 2010})
        for (const QString &m : monthNames())
            out << m.toLower() + QLatin1Char(' ') + QString::number(year);
    // Always 24 entries, two years times twelve months, with a single space between the month and
    // the year.
    return out;
}
} // namespace

// One list is built on the first call, as a function-local static that C++ initialises once even
// when several threads call at the same time. It is handed out by const reference, so every caller
// sees the same pages until program exit. GroupBegin entries on pages 29 and 35 each close with a
// GroupEnd on the same page. Page 32 has no controls, and the cash/credit check lists and page
// 19's year group carry no items in this table.
const QList<ParamPage> &parameterPages()
{
    // Grid item strings read FIELD=Heading, some with a :whole, :amount or :quantity tag before
    // the '='. They choose only the visible columns; the wizards mark rows by their own key
    // fields, so transfers key on DXCDE1 and DXREFN even though neither is a column here. The
    // DataText entries DBText1 and DBText2 are filled by the PR and MM wizards with the chosen
    // document number through a QLabel lookup, which does nothing if no such label exists. A
    // DatePair names its start control first and its end control in the fifth slot, the same order
    // the wizards pass to datesInOrder.
    static const QList<ParamPage> pages = {
        {0, QString::fromUtf8("Rejestrsprzedaywgformp"),
         {{ParamControl::DatePair, QString::fromUtf8("jvDE1OdDaty"), {}, {}, QString::fromUtf8("jvDE1DoDaty"), 1}}},
        {1, QString::fromUtf8("KopiaPZ_Daty"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj zakres dat do wyszukania dokumentów PZ"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEPZOdDaty"), {}, {}, QString::fromUtf8("JvDEPZDoDaty"), 1},
          {ParamControl::BranchPanel, QString::fromUtf8("PnlPZ"), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChLBoxPZOddzialy"), 1}}},
        {2, QString::fromUtf8("KopiaPZ_Lista"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Zaznacz PZ do wydruku"), {}, {}, 1},
          {ParamControl::Grid, QString::fromUtf8("SMDBGListaPZ"), QString::fromUtf8(""), QStringList{QString::fromUtf8("FUBRAN:whole=Oddzial"), QString::fromUtf8("FUUSID=Uzytkownik"), QString::fromUtf8("FUPODT=Data PZ"), QString::fromUtf8("FUSTKM=Numer PZ"), QString::fromUtf8("FUDRVP:amount=Kwota"), QString::fromUtf8("FUREFE=Referencja")}, {}, 1}}},
        {3, QString::fromUtf8("KopiaPZ_Czesci"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Lista częsci z wybranej PZ"), {}, {}, 1},
          {ParamControl::Grid, QString::fromUtf8("SMDBGPZCzesci"), QString::fromUtf8(""), QStringList{QString::fromUtf8("DXBTID=Zamówienie"), QString::fromUtf8("DXCDE4=Klasa"), QString::fromUtf8("DXINVN=Referencja"), QString::fromUtf8("DXORDA=Dostawa"), QString::fromUtf8("DXORDT=Data"), QString::fromUtf8("DXPRPR=Prefix"), QString::fromUtf8("DXPRTN=Nr częsci"), QString::fromUtf8("DXQTP1:quantity=Odebrano"), QString::fromUtf8("DXTRNC:amount=Cena"), QString::fromUtf8("DXQTP2:quantity=Stan po"), QString::fromUtf8("DXSTKM=Nr.dok.fin."), QString::fromUtf8("DXSUCD=Dostawca")}, {}, 1}}},
        {4, QString::fromUtf8("ZestawieniePR_Daty"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj zakres dat dokumentów korekt stanu magazynu"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEPROdDaty"), {}, {}, QString::fromUtf8("JvDEPRDoDaty"), 1},
          {ParamControl::BranchPanel, QString::fromUtf8("PnlPR"), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChLBoxPROddzialy"), 1}}},
        {5, QString::fromUtf8("KopiaPR_Lista"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Zaznacz dokument korekty stanu do wydruku"), {}, {}, 1},
          {ParamControl::Grid, QString::fromUtf8("SMDBGListaPR"), QString::fromUtf8(""), QStringList{QString::fromUtf8("FUBRAN:whole=Oddzial"), QString::fromUtf8("FUUSID=Uzytkownik"), QString::fromUtf8("FUPODT=Data PR"), QString::fromUtf8("FUSTKM=Nr dokumentu PR"), QString::fromUtf8("FUDRVP:amount=Wartość")}, {}, 1}}},
        {6, QString::fromUtf8("KopiaPR_Czesci"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Lista częsci z wybranego PR nr"), {}, {}, 1},
          {ParamControl::DataText, QString::fromUtf8("DBText1"), QString::fromUtf8("FUSTKM"), {}, {}, 1},
          {ParamControl::Grid, QString::fromUtf8("SMDBGPRNumerCzesci"), QString::fromUtf8(""), QStringList{QString::fromUtf8("DXSTKM=Nr dokumentu"), QString::fromUtf8("DXDATP=Data"), QString::fromUtf8("DXPRPR=Prefix"), QString::fromUtf8("DXPRTN=Numer części"), QString::fromUtf8("DXTRQY:quantity=Ilość"), QString::fromUtf8("DXTRNC:amount=Cena"), QString::fromUtf8("DXAMOUNT:amount=Wartość"), QString::fromUtf8("DXMM02=Kod"), QString::fromUtf8("DXBTID=Referencja"), QString::fromUtf8("DXQTP2:quantity=Nowy stan"), QString::fromUtf8("DXNMID=Nr prac.")}, {}, 1}}},
        {7, QString::fromUtf8("ZestawienieMM_Daty"),
         {{ParamControl::Label, QString::fromUtf8("lbMM"), QString::fromUtf8("Podaj zakres dat dokumentów przesunięć międzymagazynowych"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEMMOdDaty"), {}, {}, QString::fromUtf8("JvDEMMDoDaty"), 1},
          {ParamControl::BranchPanel, QString::fromUtf8("PnlMM"), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChLBoxMMOddzialy"), 1}}},
        // The transfer list keeps the amount (DXAMOUNT) out of sight.
        {8, QString::fromUtf8("KopiaMM_Lista"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Zaznacz dokument przesunięcia międzymagazynowego do wydruku"), {}, {}, 1},
          {ParamControl::Grid, QString::fromUtf8("SMDBGListaMM"), QString::fromUtf8(""), QStringList{QString::fromUtf8("FUSTKM=Numer dokumentu odbioru PZ"), QString::fromUtf8("DXSTKM=Nr dokumentu finansowego BRX"), QString::fromUtf8("DXDATP=Data księgowania"), QString::fromUtf8("DXMM02=Kod dokumentu")}, {}, 1}}},
        {9, QString::fromUtf8("KopiaMM_Czesci"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Lista częsci z wybranego dokumentu MM nr"), {}, {}, 1},
          {ParamControl::DataText, QString::fromUtf8("DBText2"), QString::fromUtf8("DXSTKM"), {}, {}, 1},
          {ParamControl::Grid, QString::fromUtf8("SMDBGNumerCzesci"), QString::fromUtf8(""), QStringList{QString::fromUtf8("DXBATCH=Nr wsadu"), QString::fromUtf8("DXBRFROM:whole=Z oddziału"), QString::fromUtf8("DXBRTO:whole=Do oddziału"), QString::fromUtf8("DXPRPR=Prefix"), QString::fromUtf8("DXPRTN=Numer części"), QString::fromUtf8("DXTRQY:quantity=Ilość"), QString::fromUtf8("DXTRNC:amount=Cena")}, {}, 1}}},
        {10, QString::fromUtf8("Stan_magazynu_Morvenda"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Stan magazynu \"na teraz\""), {}, {}, 1}}},
        {11, QString::fromUtf8("Zestawienie korekt"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj zakres dat wystawionych klientowi faktur"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEActiveCustomersOdDaty"), {}, {}, QString::fromUtf8("JvDEActiveCustomersDoDaty"), 1}}},
        {12, QString::fromUtf8("ZestawienieRW_Daty"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj zakres dat dla zestawienia RW"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDERWOdDaty"), {}, {}, QString::fromUtf8("JvDERWDoDaty"), 1},
          {ParamControl::BranchPanel, QString::fromUtf8("PnlRW"), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChLBoxRWOddzialy"), 1}}},
        {13, QString::fromUtf8("GB111"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj zakres czas dla zestawienia sprzedaż warsztat"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEOdDatyGB111"), {}, {}, QString::fromUtf8("JvDEDoDatyGB111"), 1}}},
        {14, QString::fromUtf8("PT140L"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Zaznacz Inwentaryzację do wydruku"), {}, {}, 1},
          {ParamControl::Grid, QString::fromUtf8("SMDBGListaInw"), QString::fromUtf8(""), QStringList{QString::fromUtf8("DXBRNN:whole=Nr oddziału"), QString::fromUtf8("DXDATP=Data inwetaryzacji"), QString::fromUtf8("DXBTID=Nr inwentaryzacji"), QString::fromUtf8("DXSTKM=Nr dokumentu")}, {}, 1}}},
        {15, QString::fromUtf8("CustomerTurnover"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj warunki dla zestawienia obrotów klientów"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDECTOOdDaty"), {}, {}, QString::fromUtf8("JvDECTODoDaty"), 1},
          {ParamControl::BranchPanel, QString::fromUtf8("PnlCTO"), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChLBoxCTOOddzialy"), 1},
          {ParamControl::CheckList, QString::fromUtf8("ChLBoxCTPayCat"), QString::fromUtf8("Typy sprzedaży"), paymentCategoryItems(), {}, 1},
          {ParamControl::RadioGroup, QString::fromUtf8("RGProductCode"), QString::fromUtf8("Kody produktów"), QStringList{QString::fromUtf8("Wszystkie"), QString::fromUtf8("Wybrany")}, {}, 2},
          {ParamControl::SearchCombo, QString::fromUtf8("JvDBSearchCBoxProductCode"), {}, {}, {}, 1}}},
        {16, QString::fromUtf8("CustomerData"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj zakres dat dla prezentacji obrotów klientów"), {}, {}, 1},
          {ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Zestawienie danych klientów wraz z obrotami za dany okres"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDECDOdDaty"), {}, {}, QString::fromUtf8("JvDECDDoDaty"), 1}}},
        {17, QString::fromUtf8("Kartoteka"),
         {{ParamControl::Combo, QString::fromUtf8("cdOdDaty"), QString::fromUtf8("Od daty"), kartotekaMonths(), {}, 1},
          {ParamControl::Combo, QString::fromUtf8("cdDoDaty"), QString::fromUtf8("Do daty"), kartotekaMonths(), {}, 1},
          {ParamControl::CheckBox, QString::fromUtf8("cbKontrolny"), QString::fromUtf8("Różnice kontrolne"), {}, {}, 1}}},
        {18, QString::fromUtf8("PartsOnOrders"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj zakres dat  dopisania części do zleceń"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEPonOOdDaty"), {}, {}, QString::fromUtf8("JvDEPonODoDaty"), 1}}},
        {19, QString::fromUtf8("PIP"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Wybierz miesiąc i rok"), {}, {}, 1},
          {ParamControl::RadioGroup, QString::fromUtf8("RGMonth"), QString::fromUtf8("Miesiąc"), monthNames(), {}, 3},
          {ParamControl::RadioGroup, QString::fromUtf8("RGYear"), QString::fromUtf8("Rok"), QStringList{}, {}, 1}}},
        {20, QString::fromUtf8("SundryInv"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj parametry do wykonania zestawienia"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDESIOdDaty"), {}, {}, QString::fromUtf8("JvDESIDoDaty"), 1},
          {ParamControl::Edit, QString::fromUtf8("EdCustomer"), QString::fromUtf8("Numer klienta"), {}, {}, 1},
          {ParamControl::Edit, QString::fromUtf8("EdCustomerRef"), QString::fromUtf8("Wybrany ciąg znaków referencji klienta"), {}, {}, 1},
          {ParamControl::Edit, QString::fromUtf8("EdAdditionalRef"), QString::fromUtf8("Wybrany ciąg znaków dodatkowych referencji "), {}, {}, 1}}},
        {21, QString::fromUtf8("PartsAudit"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj parametry do wykonania  raportu kontrolnego"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEPAOdDaty"), {}, {}, QString::fromUtf8("JvDEPADoDaty"), 1},
          {ParamControl::Edit, QString::fromUtf8("EdOrderNr"), QString::fromUtf8("Numer zlecenia"), {}, {}, 1},
          {ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("LUB"), {}, {}, 1},
          {ParamControl::Edit, QString::fromUtf8("EdPartNr"), QString::fromUtf8("Numer części"), {}, {}, 1}}},
        {22, QString::fromUtf8("PartsSalesPC"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Zestawienie sprzedaży części dla wybranego kodu płatności"), {}, {}, 1},
          {ParamControl::Edit, QString::fromUtf8("EdPC"), QString::fromUtf8("Kod płatności"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEPSOdDaty"), {}, {}, QString::fromUtf8("JvDEPSDoDaty"), 1},
          {ParamControl::Edit, QString::fromUtf8("EdPartsSalesCustomer"), QString::fromUtf8("Numer klienta"), {}, {}, 1}}},
        {23, QString::fromUtf8("OrderPartsList"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Wpisz numer zlecenia  dla  listy części z lokalizacjami"), {}, {}, 1},
          {ParamControl::Edit, QString::fromUtf8("edNrZlecenia"), QString::fromUtf8("Numer zlecenia"), {}, {}, 1}}},
        {24, QString::fromUtf8("WartMagNaDzien"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj parametry do wykonania  zestawienia"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("jvDEWMOdDaty"), {}, {}, QString::fromUtf8("jvDEWMDoDaty"), 1},
          {ParamControl::RadioGroup, QString::fromUtf8("rgBreakLvl"), QString::fromUtf8("Poziom szczegółowości"), QStringList{QString::fromUtf8("1 - wartość na poziomie firmy"), QString::fromUtf8("2 - wartość w rozbiciu na oddziały"), QString::fromUtf8("3 - wartość w rozbiciu na prefixy")}, {}, 1}}},
        {25, QString::fromUtf8("PartsCCU"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("25-Parts CCU"), {}, {}, 1}}},
        {26, QString::fromUtf8("StanPonizejMin"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Wybierz kod produktu"), {}, {}, 1},
          {ParamControl::RadioGroup, QString::fromUtf8("RGProdCode"), QString::fromUtf8("Kody produktów"), QStringList{QString::fromUtf8("Wszystkie"), QString::fromUtf8("Wybrany")}, {}, 2},
          {ParamControl::SearchCombo, QString::fromUtf8("JvDBSearchCBoxProdCode"), {}, {}, {}, 1}}},
        {27, QString::fromUtf8("ZleceniaNaPrac"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Zlecenia zamknięte na pracownika"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("jv27OdDaty"), {}, {}, QString::fromUtf8("jv27DoDaty"), 1},
          {ParamControl::CheckList, QString::fromUtf8("ChLBoxZnPPayCat"), QString::fromUtf8("Typy sprzedaży"), paymentCategoryItems(), {}, 1},
          {ParamControl::CheckList, QString::fromUtf8("ChLBoxZnPChannel"), QString::fromUtf8("Kanał sprzedaży"), salesChannelItems(), {}, 1},
          {ParamControl::CheckList, QString::fromUtf8("ChLBoxZnPCashCredit"), QString::fromUtf8("Typ płatności"), QStringList{}, {}, 1},
          {ParamControl::BranchLists, QString::fromUtf8(""), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChLBoxZnPOddzialy"), 1}}},
        {28, QString::fromUtf8("ZestawienieGwarancji"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Wnioski gwarancyjne i konrtaktowe"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEGwarOdDaty"), {}, {}, QString::fromUtf8("JvDEGwarDoDaty"), 1},
          {ParamControl::CheckList, QString::fromUtf8("ChLBoxGwarOrdType"), QString::fromUtf8("Typy wniosku"), QStringList{QString::fromUtf8("Gwarancyjne"), QString::fromUtf8("Kontraktowe"), QString::fromUtf8("Ręczne wnioski"), QString::fromUtf8("Operatora")}, {}, 1},
          {ParamControl::CheckList, QString::fromUtf8("ChLBoxGwarStatus"), QString::fromUtf8("Status"), QStringList{QString::fromUtf8("Zapłacone"), QString::fromUtf8("Niezapłacone")}, {}, 1},
          {ParamControl::BranchLists, QString::fromUtf8(""), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChLBoxGwarOddzialy"), 1}}},
        {29, QString::fromUtf8("ZestPartNaPrac"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Sprzedaż części wg pracowników"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("jv29OdDaty"), {}, {}, QString::fromUtf8("jv29DoDaty"), 1},
          {ParamControl::CheckList, QString::fromUtf8("ChL29BoxZnPPayCat"), QString::fromUtf8("Typy sprzedaży"), paymentCategoryItems(), {}, 1},
          {ParamControl::CheckList, QString::fromUtf8("ChL29BoxZnPChannel"), QString::fromUtf8("Kanał sprzedaży"), salesChannelItems(), {}, 1},
          {ParamControl::CheckList, QString::fromUtf8("ChL29BoxZnPCashCredit"), QString::fromUtf8("Typ płatności"), QStringList{}, {}, 1},
          {ParamControl::BranchLists, QString::fromUtf8(""), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChL29BoxZnPOddzialy"), 1},
          {ParamControl::GroupBegin, QString::fromUtf8("gbListaPart29"), QString::fromUtf8(" Lista części "), {}, {}, 1},
          {ParamControl::Grid, QString::fromUtf8("grListaPart29"), QString::fromUtf8(""), QStringList{QString::fromUtf8("PARTCODE=Kod Produktu"), QString::fromUtf8("PART=Numer części")}, {}, 1},
          {ParamControl::Navigator, QString::fromUtf8("SMDBNavigator1"), QString(), {}, QString::fromUtf8("grListaPart29"), 1},
          {ParamControl::GroupEnd, {}, {}, {}, {}, 1}}},
        {30, QString::fromUtf8("ZestawienieKosztowWewnetrznych"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Zestawienie kosztow wewnetrznych = 30"), {}, {}, 1}}},
        {31, QString::fromUtf8("InvoiceRegisterExcel"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj zakres dat dla zestawienia faktur"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEIRExcOdDaty"), {}, {}, QString::fromUtf8("JvDEIRExcDoDaty"), 1},
          {ParamControl::BranchPanel, QString::fromUtf8("PnlIRExc"), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChLBoxIRExcOddzialy"), 1}}},
        {32, QString::fromUtf8("Tmp"),
         {}},
        {33, QString::fromUtf8("CzesciNaInwent"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj numer inwnetaryzacji (wsadu):"), {}, {}, 1},
          {ParamControl::Edit, QString::fromUtf8("edWsad"), QString::fromUtf8(""), {}, {}, 1},
          {ParamControl::RadioGroup, QString::fromUtf8("rgSortowanie"), QString::fromUtf8(" Sortowanie "), QStringList{QString::fromUtf8("Prefix / Numer części"), QString::fromUtf8("Lokalizacja / Prefix / Numer części")}, {}, 1}}},
        {34, QString::fromUtf8("DokumentPrzewozowy"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Dokument przewozowy"), {}, {}, 1}}},
        {35, QString::fromUtf8("Teta"),
         {{ParamControl::GroupBegin, QString::fromUtf8("gbOvertime"), QString::fromUtf8("Dane dotyczące godzin mechaników"), {}, {}, 1},
          {ParamControl::CheckBox, QString::fromUtf8("chbOvertime"), QString::fromUtf8("Zarejestrowane nadgodziny"), {}, {}, 1},
          {ParamControl::CheckBox, QString::fromUtf8("chbOvertimeReturns"), QString::fromUtf8("Odebrane nadgodziny"), {}, {}, 1},
          {ParamControl::CheckBox, QString::fromUtf8("chbInvoicedHours"), QString::fromUtf8("Godziny zafakturowane"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDEHoursOdDaty"), {}, {}, QString::fromUtf8("JvDEHoursDoDaty"), 1},
          {ParamControl::GroupEnd, {}, {}, {}, {}, 1},
          {ParamControl::GroupBegin, QString::fromUtf8("gbShiftPattern"), QString::fromUtf8("Harmonogramy mechaników"), {}, {}, 1},
          {ParamControl::CheckBox, QString::fromUtf8("chbShiftPattern"), QString::fromUtf8("Wykonaj export"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("JvDESPOdDaty"), {}, {}, QString::fromUtf8("JvDESPDoDaty"), 1},
          {ParamControl::GroupEnd, {}, {}, {}, {}, 1},
          {ParamControl::Button, QString::fromUtf8("JvBitBtn1"), QString::fromUtf8("Pliki bez wysyłania do TETY"), {}, {}, 1}}},
        {36, QString::fromUtf8("GUS"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("weryfikacja danych w GUS"), {}, {}, 1}}},
        {37, QString::fromUtf8("PKSales"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Sprzedaż kompletów części wg pracowników"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("jv37OdDaty"), {}, {}, QString::fromUtf8("jv37DoDaty"), 1},
          {ParamControl::CheckList, QString::fromUtf8("ChL37BoxZnPPayCat"), QString::fromUtf8("Typy sprzedaży"), paymentCategoryItems(), {}, 1},
          {ParamControl::CheckList, QString::fromUtf8("ChL37BoxZnPChannel"), QString::fromUtf8("Kanał sprzedaży"), salesChannelItems(), {}, 1},
          {ParamControl::CheckList, QString::fromUtf8("ChL37BoxZnPCashCredit"), QString::fromUtf8("Typ płatności"), QStringList{}, {}, 1},
          {ParamControl::BranchLists, QString::fromUtf8(""), QString::fromUtf8("Dla oddziałów :"), {}, QString::fromUtf8("ChL37BoxZnPOddzialy"), 1},
          {ParamControl::RadioGroup, QString::fromUtf8("rgPKRange"), QString::fromUtf8("Zakres dostępności kompletów"), QStringList{QString::fromUtf8("Wszystkie komplety"), QString::fromUtf8("Komplety tylko dla całej firmy"), QString::fromUtf8("Komplety tylko dla wybranych oddziałów")}, {}, 1}}},
        {38, QString::fromUtf8("PIPRepMonth"),
         {{ParamControl::Label, QString::fromUtf8(""), QString::fromUtf8("Podaj zakres dat dla zestawienia ewidencji czasu pracy mechaników"), {}, {}, 1},
          {ParamControl::DatePair, QString::fromUtf8("jvDEPIPOdDaty"), {}, {}, QString::fromUtf8("jvDEPIPDoDaty"), 1}}}
    };
    // Page numbers run from 0 to 38 with no gaps and match their list positions, so pages.at(n) is
    // page n as long as entries stay in order.
    return pages;
}

} // namespace brx
