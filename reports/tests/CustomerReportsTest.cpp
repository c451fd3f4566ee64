// The customer reports on a host of their own: the customer workbooks, the active customers, the turnover
// split and the GUS check against the test register library; expectations worked out from the fixture rows.
#include "reports/tests/DialogDriver.h"
#include "reports/tests/HostSums.h"

#include "core/InstallSettings.h"
#include "dataset/DataError.h"
#include "reports/CustomerSheets.h"
#include "reports/GusCheck.h"
#include "reports/GusRegister.h"
#include "reports/MarkerRowFill.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

// Turns a UTF-8 literal into a QString; the expectations and rows spell Polish letters directly in
// the source, and reading those bytes as Latin-1 would turn each such letter into two wrong
// characters, so every non-ASCII literal goes through here.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Library that every table below is added under and that the bench is opened on; the hand-written
// queries of the turnover tests also spell PLQK0PD04 out, so a new library name has to be changed
// there as well.
const QString kLib = QStringLiteral("PLQK0PD04");

// The cases fix the rule gusTaxNumber keeps: PL in either case, dashes and trailing padding are
// dropped, while a blank after or between the digits, other country letters or no digits at all
// give an empty string, which the GUS check treats as nothing to look up. Traced:
// "PL526-025-09-95" loses PL and its three dashes and leaves the ten digits 5260250995.
TEST(CustomerRules, TaxNumberToLookUp)
{
    const struct
    {
        const char *name, *crvatn, *expected;
    } cases[] = {
        {"country letters and dashes", "PL526-025-09-95", "5260250995"},
        {"the column's padding", "PL5260250995        ", "5260250995"},
        {"lower-case letters", "pl5260250995", "5260250995"},
        {"a blank after the letters stays", "PL 5260250995", ""},
        {"a blank inside stays", "526 025 09 95", ""},
        {"empty", "", ""},
        {"letters only", "PL", ""},
        {"other letters", "DE123456789", ""},
    };
    // All cases share one EXPECT line, so SCOPED_TRACE puts the case's name into any failure
    // message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gusTaxNumber(S(c.crvatn)), S(c.expected));
    }
    // digitsOnly is looser than gusTaxNumber: it keeps every digit and drops blanks, letters and
    // dashes alike, so " PL 526-02-50 " gives the seven digits 5260250 and not an empty string.
    EXPECT_EQ(digitsOnly(S(" PL 526-02-50 ")), S("5260250"));
}

// The two address layouts shown side by side on the GUS check sheet, and the remark written next
// to them.
TEST(CustomerRules, AddressBlocksAndRemarks)
{
    // With the second and fourth parts empty the expected block is a single line joined by blanks;
    // the blank that ends "Firma " is not doubled.
    EXPECT_EQ(dealerAddressBlock(S("Firma "), S(""), S("ul. A 1"), S(""), S("Łódź"), S("90-001")), S("Firma ul. A 1 Łódź 90-001"));
    // With all six parts filled, each part ends its own line with a blank, and city and postcode
    // share the last line.
    EXPECT_EQ(dealerAddressBlock(S("Firma"), S("ul. A 1"), S("lok. 2"), S("Bałuty"), S("Łódź"), S("90-001")),
              S("Firma \nul. A 1 \nlok. 2 \nBałuty \nŁódź 90-001"));
    // The register's block has no trailing blanks: name, then street and house number joined by a
    // blank, then city and postcode; the empty fourth part leaves no empty line.
    EXPECT_EQ(registerAddressBlock(S("Firma SA"), S("ul. Długa"), S("5"), S(""), S("Warszawa"), S("00-238")),
              S("Firma SA\nul. Długa 5\nWarszawa 00-238"));
    // gusRemark takes the register's full name and tax number, the invoice tax number (CRVATN),
    // the number used for the search (CSCUSH) and the lookup's error text. An error text is
    // returned as it stands even with an empty name, so a failed lookup is not reported as an
    // unknown customer; an empty name or a blank register number means not found; equal digits
    // give no remark whatever their layout; a search number other than the register's gives the
    // mismatch remark.
    const struct
    {
        const char *name, *fullName, *nip, *crvatn, *cscush, *error, *expected;
    } cases[] = {
        {"unknown to the register", "", "", "PL5260250995", "5260250995", "", "Brak klienta w GUS"},
        {"a name without a tax number", "Firma", " ", "PL5260250995", "5260250995", "", "Brak klienta w GUS"},
        {"same digits, other layout", "Firma", "5260250995", "PL526-025-09-95", "5260250995", "", ""},
        {"different second number", "Firma", "5260250995", "PL5260250995", "5260250996", "",
         "Nip na fakturze różny od Nip'u do szukania"},
        {"failed lookup is no verdict", "", "", "PL1111111111", "1111111111", "Błąd sprawdzenia w GUS: x",
         "Błąd sprawdzenia w GUS: x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gusRemark(S(c.fullName), S(c.nip), S(c.crvatn), S(c.cscush), S(c.error)), S(c.expected));
    }
}

// The query's field type decides between number, date and text: a number field is a number in every cell (Excel
// sums it), a date a date, a text stays the text it is, leading zeros and all.
TEST(CustomerRules, MarkerCellsByTheFieldsType)
{
    // A null QVariant of type QString stands for a NULL column value, as opposed to an empty
    // string; a numeric or date NULL must leave the cell empty.
    const QVariant null = QVariant(QMetaType::fromType<QString>());
    // Each case gives the raw value, the template cell's number format, the query's field type and
    // the value the cell should get. Under ##0.00 a zero amount ("0.00") becomes an empty string,
    // while under 0 a zero quantity stays 0.0; integers become doubles (1 becomes 1.0); a midnight
    // date-time becomes its QDate; text stays a string, so "0012345" keeps its zeros.
    const struct
    {
        const char *name;
        QVariant value;
        const char *format;
        FieldType type;
        QVariant expected;
    } cases[] = {
        {"amount", S("12.50"), "##0.00", FieldType::Decimal, 12.5},
        {"zero amount left empty", S("0.00"), "##0.00", FieldType::Decimal, QString()},
        {"quantity in a whole-number cell", S("2.000"), "0", FieldType::Decimal, 2.0},
        {"zero quantity in a whole-number cell stays 0", S("0.000"), "0", FieldType::Decimal, 0.0},
        {"branch in a general cell", qlonglong(1), "General", FieldType::Integer, 1.0},
        {"float", 2.5, "General", FieldType::Float, 2.5},
        {"NULL number left empty", null, "0", FieldType::Decimal, QString()},
        {"code with leading zeros stays text", S("0012345"), "General", FieldType::Text, S("0012345")},
        {"text field in a text cell", S("007"), "@", FieldType::Text, S("007")},
        {"date", QDate(2026, 3, 10), "General", FieldType::Date, QDate(2026, 3, 10)},
        {"date-time at midnight is the day", QDateTime(QDate(2026, 3, 10), QTime(0, 0)), "yyyy-mm-dd", FieldType::DateTime,
         QDate(2026, 3, 10)},
        {"NULL date left empty", QVariant(QMetaType::fromType<QDate>()), "yyyy-mm-dd", FieldType::Date, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // "POLE" is only the field name an error message would quote; none of these cases throws.
        EXPECT_EQ(markerCellValue(c.value, S(c.format), c.type, S("POLE")), c.expected);
    }
    // A Decimal field whose text does not parse must throw DataError and write nothing;
    // ADD_FAILURE is reached only if the call returns. The message quotes both the field name and
    // the raw text, as the PZ and 12a in it show.
    try {
        markerCellValue(S("12a"), S("0"), FieldType::Decimal, S("PZ"));
        ADD_FAILURE() << "a number field that holds no number was written";
    } catch (const DataError &e) {
        EXPECT_EQ(e.userMessage(), S("Pole „PZ” nie zawiera liczby: „12a”."));
    }
}

// Without a field type markerCellValue decides from the value's text and the cell's format alone;
// creditUsePercent gives the figure shown in the credit-use column.
TEST(CustomerRules, CellValuesAndCreditUse)
{
    // Untyped, the ##0.00 format reads text as an amount: "12.50" becomes 12.5 and "0.00" an empty
    // cell.
    EXPECT_EQ(markerCellValue(S("12.50"), S("##0.00")), QVariant(12.5));
    EXPECT_EQ(markerCellValue(S("0.00"), S("##0.00")), QVariant(QString()));
    // In a file "##0,00" is a grouped whole number, not the amount format: its cell gets the text.
    EXPECT_EQ(markerCellValue(S("-3"), S("##0,00")), QVariant(S("-3")));
    EXPECT_EQ(markerCellValue(S("007"), S("@")), QVariant(S("007")));
    // Under 0.00, which here is not the amount format, the text "12.50" stays text.
    EXPECT_EQ(markerCellValue(S("12.50"), S("0.00")), QVariant(S("12.50")));
    // A count in a whole-number cell is a number that shows "2"; in the active customers' counts none leaves the
    // cell empty as an amount does.
    EXPECT_EQ(markerCellValue(S("2"), S("0")), QVariant(2.0));
    // EmptyZeros::InAmountAndCountCells extends the empty-zero rule to whole-number cells, so "0"
    // under format 0 gives an empty string and not the 0.0 a quantity cell keeps.
    EXPECT_EQ(markerCellValue(S("0"), S("0"), FieldType::Text, QString(), EmptyZeros::InAmountAndCountCells),
              QVariant(QString()));
    // Balance over limit times 100, rounded to two places: 250 of 1000 is 25.0, 1 of 3 is 33.333…
    // kept as 33.33, and a zero limit gives 0.0 and no division by zero.
    EXPECT_DOUBLE_EQ(creditUsePercent(250, 1000), 25.0);
    EXPECT_DOUBLE_EQ(creditUsePercent(1, 3), 33.33);
    EXPECT_DOUBLE_EQ(creditUsePercent(500, 0), 0.0);
}

// GusRegister::load refuses a bare file name, with an error text asking for a full path, and
// refuses an empty path; it stays unloaded after both refusals.
TEST(GusRegisterLibrary, OnlyByFullPath)
{
    GusRegister reg;
    QString error;
    EXPECT_FALSE(reg.load(QStringLiteral("libbrx_gus_test.so"), &error));
    EXPECT_TRUE(error.contains(S("pełną ścieżką"))) << error.toStdString();
    EXPECT_FALSE(reg.load(QString(), &error));
    EXPECT_FALSE(reg.isLoaded());
}

// Path of the test register library under the build directory named by BRX_BINARY_DIR; with that
// variable unset the result is a path rooted at /reports.
QString testLibrary()
{
    return qEnvironmentVariable("BRX_BINARY_DIR") + QStringLiteral("/reports/gus/libbrx_gus_test.so");
}

// Builds one order row for QKF010 (prefix "AJ") or QKF020 (prefix "AT"), each column being the
// prefix plus a fixed suffix. Gross and VAT come from the net text at 23%: net "100.00" gives ITOT
// "123.00" and VATX "23.00". A negative invoice argument means 7000 plus the order number (order
// 11 gets 7011); PRCD is "0" for odd and "5" for even order numbers. Defaults are kind "F" and
// status 6.
QVariantMap order(const char *p, int orderNo, int customer, const QDate &day, const char *net, const char *kind = "F",
                  int status = 6, int invoice = -1)
{
    const QString x = S(p);
    const double n = QString::fromLatin1(net).toDouble();
    return {{x + QStringLiteral("GNN2"), 1}, {x + QStringLiteral("ORNO"), orderNo}, {x + QStringLiteral("STCN"), status},
            {x + QStringLiteral("CD2"), S(kind)}, {x + QStringLiteral("CD1"), S("W")}, {x + QStringLiteral("INDT"), day},
            {x + QStringLiteral("INVN"), invoice < 0 ? 7000 + orderNo : invoice}, {x + QStringLiteral("CNUM"), customer},
            {x + QStringLiteral("CA30"), S("Klient %1").arg(customer)}, {x + QStringLiteral("PRCD"), S(orderNo % 2 ? "0" : "5")},
            {x + QStringLiteral("ITOT"), QString::number(n * 1.23, 'f', 2)}, {x + QStringLiteral("VATX"), QString::number(n * 0.23, 'f', 2)},
            {x + QStringLiteral("FAM1"), S("0.00")}, {x + QStringLiteral("CRNO"), 0}};
}

// One invoice header for branch 1 and kind "F"; prefix "FX" targets QKF164 and "EF" QKF110, the
// two invoice files the tests fill.
QVariantMap invoice(const char *p, int invoiceNo, int customer, const QDate &day)
{
    const QString x = S(p);
    return {{x + QStringLiteral("BRNN"), 1}, {x + QStringLiteral("INVN"), invoiceNo}, {x + QStringLiteral("CNUM"), customer},
            {x + QStringLiteral("IDAT"), day}, {x + QStringLiteral("CDE2"), S("F")}};
}

// One customer as a single map of CS and CR columns, with only number, name, the two tax numbers,
// balance and limit varying; balance and limit are passed as texts and feed the balance and
// credit-use columns.
QVariantMap customer(int number, const char *name, const char *vatn, const char *cush, const char *balance, const char *limit)
{
    return {{QStringLiteral("CSCUNO"), number}, {QStringLiteral("CSCNMZ"), S(name)}, {QStringLiteral("CSSAD1"), S("ul. Źródlana 3")},
            {QStringLiteral("CSSAD2"), QString()}, {QStringLiteral("CSADD3"), QString()}, {QStringLiteral("CSCITY"), S("Łódź")},
            {QStringLiteral("CSPSCD"), S("00-950")}, {QStringLiteral("CSTEL1"), S("42 600 00 00")}, {QStringLiteral("CSSTCN"), 1},
            {QStringLiteral("CSCUSH"), S(cush)}, {QStringLiteral("CSFREE"), S("07")},
            // the account's columns go to QKF070 (split below)
            {QStringLiteral("CRCUNO"), number}, {QStringLiteral("CRVATN"), S(vatn)}, {QStringLiteral("CRBALN"), S(balance)},
            {QStringLiteral("CRCRDL"), S(limit)}, {QStringLiteral("CRBRN2"), S("001")}, {QStringLiteral("CRCCCN"), 2},
            {QStringLiteral("CRPAYC"), 14}, {QStringLiteral("CRDLPE"), S("5.00")}, {QStringLiteral("CRDIPA"), S("3.00")},
            {QStringLiteral("CRDIDP"), S("0.00")}, {QStringLiteral("CRDSCN"), 5}};
}

// Splits a customer map by key prefix: keys starting with CS go to QKF071 and every other key to
// QKF070, one row in each, so callers need no per-table column lists; both rows carry the customer
// number, as CSCUNO and CRCUNO.
void addCustomer(StandinHost &host, const QVariantMap &c)
{
    QVariantMap cs, cr;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        (it.key().startsWith(QLatin1String("CS")) ? cs : cr).insert(it.key(), it.value());
    host.addRows(kLib, QStringLiteral("QKF071"), {cs});
    host.addRows(kLib, QStringLiteral("QKF070"), {cr});
}

// One extra customer for the GUS check: number, name, invoice tax number (CRVATN) and search
// number (CSCUSH), appended by CustomerHost's constructor after its own six.
struct GusCustomer
{
    int number;
    const char *name, *vatn, *cush;
};

// The host of these tests: customers 501 to 503 for the workbooks, 801 to 806 for the GUS check (May 2026),
// and `moreGus` invoiced in May too.
struct CustomerHost
{
    // Collects the rows below; every addRows call comes before build().
    StandinHost host;
    // Created only once the host is built, and driven through dialog.
    std::unique_ptr<ReportBench> bench;
    std::unique_ptr<DialogDriver> dialog;
    // Folder for the saved workbooks, each file named after its handler.
    QTemporaryDir out;

    // Fills every table the customer workbooks and the GUS check read, builds the host, then opens
    // the bench with its clock fixed, so each print date in the sheets is 2026-04-10 and each
    // printed time 09:30.
    explicit CustomerHost(std::vector<GusCustomer> moreGus = {})
    {
        // Branch 1: the turnover split's address line "Wrocław ul. Krzywoustego 301 51-312
        // Wrocław" is its name and two address columns joined by blanks.
        host.addRows(kLib, QStringLiteral("QKF221"), {row({{"IMBRKY", 1}, {"IMBRNM", S("Wrocław")}, {"IMADD1", S("ul. Krzywoustego 301")},
                                                           {"IMADD2", S("51-312 Wrocław")}})});
        // Company name used in the headings of the active-customers and turnover-split sheets.
        host.addRows(kLib, QStringLiteral("QKF220"), {row({{"ILCONM", S("Tir-Mar Wrocław Sp. z o.o.")}})});
        // Credit use per customer: 501 has no limit, so 0; 502 is 250 of 1000, 25; 503 is -10 of
        // 3, -333.33.
        addCustomer(host, customer(501, "Żuraw Logistyka", "PL1", "1", "250.50", "0.00"));
        addCustomer(host, customer(502, "Sokół Transport", "PL2", "2", "250.00", "1000.00"));
        addCustomer(host, customer(503, "Orzeł Spedycja", "PL3", "3", "-10.00", "3.00"));
        // Invoices 1 to 3 in March 2026 make 501 and 502 the customers of a March period; invoices
        // 4 and 5 in 2025 make 501 and 503 those of the previous year, which is why 502 is missing
        // from that sheet.
        const QDate march(2026, 3, 5);
        host.addRows(kLib, QStringLiteral("QKF164"), {invoice("FX", 1, 501, march), invoice("FX", 2, 501, march.addDays(3)),
                                                      invoice("FX", 3, 502, march), invoice("FX", 4, 503, QDate(2025, 2, 3)),
                                                      invoice("FX", 5, 501, QDate(2025, 11, 2))});
        // 501: year to date 100 - 20 (credit note) + 50 (archive) = 130; the same months a year back 30; 2025 30 + 80 = 110.
        // 502: 40 in each file this year: the union keeps one of the two equal rows, so 40.
        host.addRows(kLib, QStringLiteral("QKF010"),
                     {order("AJ", 11, 501, march, "100.00"), order("AJ", 12, 501, march.addDays(1), "20.00", "C"),
                      order("AJ", 13, 501, march, "999.00", "F", 1), order("AJ", 14, 502, march, "40.00")});
        // Archive orders by date: 21 (2026-03-10) adds 50 to 501's year to date, 22 (2025-03-10)
        // is the 30 of the same months a year back, 23 (2025-11-02) adds 80 to 2025 for 110, and
        // 25 is 503's only 2025 order, its 10.
        host.addRows(kLib, QStringLiteral("QKF020"),
                     {order("AT", 21, 501, QDate(2026, 3, 10), "50.00"), order("AT", 22, 501, QDate(2025, 3, 10), "30.00"),
                      order("AT", 23, 501, QDate(2025, 11, 2), "80.00"), order("AT", 24, 502, QDate(2026, 3, 20), "40.00"),
                      order("AT", 25, 503, QDate(2025, 2, 3), "10.00")});
        // Two QKF001 rows for 501 and none for anyone else: 501 shows 2 in the vehicles column,
        // 502 none, and only 501 makes the active-customers sheet.
        host.addRows(kLib, QStringLiteral("QKF001"),
                     {row({{"AACNUM", 501}, {"AACDE5", S("0")}, {"AAF010", S("XLR1")}, {"AACDE1", S("TE")}, {"AAF006", S("000001")}, {"AARGNO", S("DW 10001")}}),
                      row({{"AACNUM", 501}, {"AACDE5", S("5")}, {"AAF010", S("XLR2")}, {"AACDE1", S("TE")}, {"AAF006", S("000002")}, {"AARGNO", S("DW 10002")}})});
        // The turnover split: payment codes 10 (E), 20 (W), 99 (a class of none of the five).
        host.addRows(kLib, QStringLiteral("QKF228"), {row({{"ITKEY5", S("PCD10")}, {"ITEXTI", S("E")}}),
                                                      row({{"ITKEY5", S("PCD20")}, {"ITEXTI", S("W")}}),
                                                      row({{"ITKEY5", S("PCD99")}, {"ITEXTI", S("X")}})});
        // Part line of archived order 21 (501, invoiced): payment code 10 maps to class E, so its
        // taxable 100.00 lands both in the amount column P and in PART_E.
        host.addRows(kLib, QStringLiteral("QKF350"),
                     {row({{"NLBRNN", 1}, {"NLORNO", 21}, {"NLLNNO", 1}, {"NLPCNO", S("10")}, {"NLTAXA", S("100.00")},
                           {"NLDLQA", S("2.000")}, {"NLPRP1", S("A")}, {"NLPRT1", S("0012345")}, {"NLPDES", S("Filtr oleju")}})});
        // Labour line of the same order: code 20 maps to class W, and its 2.50 hours and 50.00
        // fill column O, LABOUR_W and column AA.
        host.addRows(kLib, QStringLiteral("QKF351"),
                     {row({{"NMBRNN", 1}, {"NMORNO", 21}, {"NMLNN1", 2}, {"NMPCNO", S("20")}, {"NMTAXA", S("50.00")},
                           {"NMQNT1", S("1.00")}, {"NMHOUR", S("2.50")}, {"NMONUM", S("99L")}, {"NMOTXT", S("Diagnostyka")}})});
        // Lines of orders 12 and 15: order 12 is the credit note and its code 99 maps to class X,
        // none of the split columns, so only quantity and amount appear, negated to -1 and -30;
        // order 15 has no invoice and its line is not listed.
        host.addRows(kLib, QStringLiteral("QKF310"),
                     {row({{"LXBRNN", 1}, {"LXORNO", 12}, {"LXLNNO", 1}, {"LXPCNO", S("99")}, {"LXTAXA", S("30.00")},
                           {"LXDLQA", S("1.000")}, {"LXPRT1", S("0099")}}),
                      row({{"LXBRNN", 1}, {"LXORNO", 15}, {"LXLNNO", 1}, {"LXPCNO", S("10")}, {"LXTAXA", S("77.00")}})});
        // Order 15 for 502 with invoice number 0 and status 1, the order the turnover split must
        // skip.
        host.addRows(kLib, QStringLiteral("QKF010"), {order("AJ", 15, 502, march, "77.00", "F", 1, 0)});

        // The GUS check: invoiced in May 2026.
        std::vector<GusCustomer> gus = {
            {801, "Żuraw O'Brien", "PL526-025-09-95", "526-025-09-95"},
            {802, "Łódzki Przewóz", "pl7740001454", "7740001455"},
            {803, "Świt Spedycja", "PL521-300-00-01", "5213000001"},
            {804, "Ćma Transport", "", ""},
            {805, "Gżegżółka", "1111111111", "1111111111"},
            {806, "Kłos", "PL 7791002233", "7791002233"},
        };
        // Extra customers follow the six, so their rows come after 806 on both sheets.
        gus.insert(gus.end(), moreGus.begin(), moreGus.end());
        for (const auto &g : gus) {
            addCustomer(host, customer(g.number, g.name, g.vatn, g.cush, "0.00", "0.00"));
            // Each GUS customer has one QKF110 invoice on 2026-05-04, numbered 9000 plus the
            // customer number, so a May period lists all of them and a March period none.
            host.addRows(kLib, QStringLiteral("QKF110"), {invoice("EF", 9000 + g.number, g.number, QDate(2026, 5, 4))});
        }
        // A failed build is reported but the constructor goes on; the tests then fail at their own
        // checks.
        EXPECT_TRUE(host.build()) << host.errorText().toStdString();
        bench = std::make_unique<ReportBench>(kLib, 1, ReportBench::Host::Own);
        bench->now = QDateTime(QDate(2026, 4, 10), QTime(9, 30));
        dialog = std::make_unique<DialogDriver>(*bench);
    }

    // Runs a workbook handler with the period typed into `from`/`to` (nullptr: no dialog) and returns the file.
    QString run(const char *handler, const char *from, const char *to, const QDate &first, const QDate &last,
                const QStringList &notices = {})
    {
        // The save dialog is answered with this path, so the file lands in out under the handler's
        // name.
        const QString target = out.filePath(QString::fromLatin1(handler) + QStringLiteral(".xlsx"));
        // Captured by value since the lambda runs later, inside bench->run; a null from presses OK
        // without typing a period.
        dialog->drive = [=](ParamDialog &d) {
            if (from)
                setPeriod(d, from, to, first, last);
            d.btnOKClick();
        };
        // Dialogs are expected in order: the save dialog, then any notices, then the closing
        // message, answered No.
        dialog->dialogs.expectSaveFile(target);
        for (const QString &n : notices)
            dialog->dialogs.expectMessage(n);
        dialog->dialogs.expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
        const ReportRegistry::Result result = bench->run(QString::fromLatin1(handler));
        // The run must end Done and every expected dialog must have been shown; the path is
        // returned either way so openBook reports a missing file.
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
        EXPECT_EQ(dialog->dialogs.pending(), 0);
        return target;
    }
};

// Opens a written workbook; a failure is recorded with the library's error text and yields null,
// on which each caller stops with ASSERT_TRUE.
std::unique_ptr<xlsx::Workbook> openBook(const QString &path)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(path, &error);
    EXPECT_TRUE(book) << error.text().toStdString();
    return book;
}

// March 2026 on the customer data workbook: header cells, one row per customer invoiced in the
// period (501 and 502), then a totals row of SUM formulas.
TEST(CustomerWorkbooks, DataOfThePeriodWithVehiclesAndTurnover)
{
    CustomerHost h;
    auto book = openBook(h.run("MICustomerDataClick", "JvDECDOdDaty", "JvDECDDoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31)));
    ASSERT_TRUE(book);
    xlsx::Worksheet &s = *book->sheet(1);
    EXPECT_EQ(s.name(), S("Klienci"));
    EXPECT_EQ(s.text(2, 3), S("Firma Wrocław"));
    EXPECT_EQ(s.text(4, 3), S("Od Daty 2026-03-01 do daty 2026-03-31"));
    // The print date is bench->now, not the end of the period.
    EXPECT_EQ(s.text(5, 3), S("Data wydruku : 2026-04-10"));
    // Row 7: 501 (no credit limit: 0 in M), row 8: 502; then the totals.
    EXPECT_EQ(s.text(7, 1), S("1"));
    EXPECT_EQ(s.text(7, 2), S("501"));
    EXPECT_EQ(s.text(7, 3), S("Żuraw Logistyka"));
    // Columns by number: K (11) balance, M (13) credit use, T (20) vehicles, U (21) year-to-date
    // turnover, V (22) the same months a year back, W (23) the previous year.
    EXPECT_EQ(s.value(7, 11), QVariant(250.5));
    EXPECT_EQ(s.value(7, 13), QVariant(0.0));
    EXPECT_EQ(s.value(7, 20), QVariant(2.0));
    // 130 is 100 (order 11) - 20 (credit note 12) + 50 (archive order 21); the status-1 order 13
    // is not counted.
    EXPECT_EQ(s.value(7, 21), QVariant(130.0));
    EXPECT_EQ(s.value(7, 22), QVariant(30.0));
    EXPECT_EQ(s.value(7, 23), QVariant(110.0));
    EXPECT_EQ(s.numberFormat(7, 21), S("0.00"));
    EXPECT_EQ(s.text(8, 2), S("502"));
    EXPECT_EQ(s.value(8, 13), QVariant(25.0));
    EXPECT_EQ(s.value(8, 20), QVariant(0.0)) << "no vehicle";
    EXPECT_EQ(s.value(8, 21), QVariant(80.0)) << "equal sums of the current and the archive file both count";
    // The totals row sums rows 7 to 8 and leaves the customer number empty.
    EXPECT_EQ(s.formula(9, 20), S("SUM(T7:T8)"));
    EXPECT_EQ(s.formula(9, 23), S("SUM(W7:W8)"));
    EXPECT_TRUE(s.text(9, 2).isEmpty());
}

// The previous-year handler opens no period dialog and takes 2025, the year before bench->now's;
// its sheet starts a row higher than the current one and stops at column U.
TEST(CustomerWorkbooks, PreviousYearWithoutDialogAndTheListOfAll)
{
    CustomerHost h;
    {
        auto book = openBook(h.run("MICustomerDataPYClick", nullptr, nullptr, {}, {}));
        ASSERT_TRUE(book);
        xlsx::Worksheet &s = *book->sheet(1);
        EXPECT_EQ(s.text(3, 3), S("Od Daty 2025-01-01 do daty 2025-12-31"));
        EXPECT_EQ(s.text(6, 2), S("501"));
        // 501's 2025 turnover is 30 + 80 = 110; 503's is its single 10.
        EXPECT_EQ(s.value(6, 21), QVariant(110.0));
        EXPECT_EQ(s.text(7, 2), S("503"));
        EXPECT_EQ(s.value(7, 21), QVariant(10.0));
        EXPECT_EQ(s.formula(8, 21), S("SUM(U6:U7)"));
        EXPECT_TRUE(s.text(7, 22).isEmpty()) << "the sheet ends at U";
        // The status line counts the customers found: 2.
        EXPECT_TRUE(h.bench->shell.statusLines.contains(S("DANE KLIENTÓW Proszę czekać : Ilość klientów : 2")));
    }
    {
        auto book = openBook(h.run("MICustomerListClick", nullptr, nullptr, {}, {}));
        ASSERT_TRUE(book);
        xlsx::Worksheet &s = *book->sheet(1);
        // Every customer of the account file, the GUS fixture's too: 501..503 and 801..806, one row inserted per
        // customer beyond the template's two.
        QStringList numbers;
        // Nine customers against the template's two data rows, in number order.
        for (int r = 6; r < 15; ++r)
            numbers << s.text(r, 2);
        EXPECT_EQ(numbers, S("501 502 503 801 802 803 804 805 806").split(QLatin1Char(' ')));
        EXPECT_EQ(s.value(6, 20), QVariant(2.0));
        // 503: -10 / 3 × 100 = -333.33.
        EXPECT_EQ(s.value(8, 13), QVariant(-333.33)) << "-10 of a limit of 3";
        EXPECT_EQ(s.formula(15, 20), S("SUM(T6:T14)"));
        EXPECT_EQ(s.text(15, 19), S("Razem:"));
        EXPECT_TRUE(h.bench->shell.statusLines.last().isEmpty()) << "the list clears the status line";
    }
}

// March's active customers: of the two customers invoiced in March only 501 is listed, since 502
// has no vehicle.
TEST(CustomerWorkbooks, ActiveCustomersWithVehiclesByBrand)
{
    CustomerHost h;
    auto book = openBook(h.run("MIActiveCustomersClick", "JvDEActiveCustomersOdDaty", "JvDEActiveCustomersDoDaty",
                               QDate(2026, 3, 1), QDate(2026, 3, 31)));
    ASSERT_TRUE(book);
    xlsx::Worksheet &s = *book->sheet(1);
    EXPECT_EQ(s.text(1, 3), S("Firma - Tir-Mar Wrocław Sp. z o.o."));
    EXPECT_EQ(s.text(3, 6), S("2026-03-01"));
    EXPECT_EQ(s.text(3, 7), S("2026-03-31"));
    // The customer columns headed as the name and address file holds them, then the three counts.
    QStringList headings;
    // Headings of columns D to O.
    for (int c = 4; c <= 15; ++c)
        headings << s.text(6, c);
    EXPECT_EQ(headings.join(QLatin1Char('|')),
              S("Osoba kontaktowa|E-mail|Adres 1|Adres 2|Adres 3|Kod pocztowy|Miasto|Kod kraju|Kraj|Pojazdy KT|Pojazdy KU|Pojazdy ZT"));
    // Only 501: 502 has no vehicle. KT 1, KU 0 (empty), ZT 1, whole numbers ("1", not "1,00").
    EXPECT_EQ(s.text(7, 2), S("501"));
    EXPECT_EQ(s.text(7, 11), S("07")) << "a code keeps its leading zero";
    // Vehicle counts sit in M, N and O; the zero in N is left empty like a zero amount, and all
    // three keep the whole-number format 0.
    EXPECT_EQ(s.value(7, 13), QVariant(1.0));
    EXPECT_TRUE(s.text(7, 14).isEmpty());
    EXPECT_EQ(s.value(7, 15), QVariant(1.0));
    for (int c = 13; c <= 15; ++c)
        EXPECT_EQ(s.numberFormat(7, c), S("0")) << "column " << c;
    // One empty row after the last customer, then the end line.
    EXPECT_TRUE(s.text(8, 2).isEmpty());
    EXPECT_EQ(s.text(9, 3), S("KONIEC ZESTAWIENIA"));
}

// Turnover split of March: one row per line of an invoiced order, found here by customer, line
// type (column I) and document kind F or C (column F).
TEST(CustomerWorkbooks, TurnoverSplitByPaymentClass)
{
    CustomerHost h;
    auto book = openBook(h.run("Obrotyklientwzpodzia1Click", "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31)));
    ASSERT_TRUE(book);
    xlsx::Worksheet &s = *book->sheet(1);
    EXPECT_EQ(s.text(1, 1), S("Tir-Mar Wrocław Sp. z o.o."));
    EXPECT_EQ(s.text(2, 1), S("Wrocław ul. Krzywoustego 301 51-312 Wrocław"));
    EXPECT_TRUE(s.text(3, 1).endsWith(S("od 2026-03-01 do 2026-03-31"))) << s.text(3, 1).toStdString();
    // Columns of the template: A customer, F invoice or credit, I line type, O quantity, P taxable amount,
    // Q PART_E, Z LABOUR_W, AA L99B.
    QMap<QString, int> rowOf;
    // Rows 7 to 9 hold the three lines; the map finds each by its key whatever their order.
    for (int r = 7; r < 10; ++r)
        rowOf.insert(s.text(r, 1) + QLatin1Char('/') + s.text(r, 9) + QLatin1Char('/') + s.text(r, 6), r);
    ASSERT_EQ(rowOf.size(), 3) << "the credit note and two lines of an invoice; the order without invoice is not listed";
    const int credit = rowOf.value(S("501/PART/C")), part = rowOf.value(S("501/PART/F")), labour = rowOf.value(S("501/LABOUR/F"));
    ASSERT_TRUE(part && labour && credit);
    // Credit note 12 is dated 2026-03-06, before order 21's 2026-03-10, so it sorts first.
    EXPECT_EQ(credit, 7) << "the credit note's invoice date comes first";
    // Part line: P (16) amount 100 and Q (17) PART_E 100.
    EXPECT_EQ(s.value(part, 16), QVariant(100.0));
    EXPECT_EQ(s.value(part, 17), QVariant(100.0));
    EXPECT_TRUE(s.text(part, 27).isEmpty()) << "a part line has no 99L/99B amount";
    // Labour line: O (15) hours 2.5, Z (26) LABOUR_W 50 and AA (27) 50.
    EXPECT_EQ(s.value(labour, 15), QVariant(2.5));
    EXPECT_EQ(s.value(labour, 26), QVariant(50.0));
    EXPECT_EQ(s.value(labour, 27), QVariant(50.0));
    // The credit line's quantity 1 and amount 30 come out negated.
    EXPECT_EQ(s.value(credit, 15), QVariant(-1.0));
    EXPECT_EQ(s.value(credit, 16), QVariant(-30.0));
    for (int c = 17; c <= 26; ++c)
        EXPECT_TRUE(s.text(credit, c).isEmpty()) << "class X splits into none of the ten columns: column " << c;
    // Blank row 10, end line in row 11.
    EXPECT_TRUE(s.text(10, 1).isEmpty());
    EXPECT_EQ(s.text(11, 1), S("KONIEC ZESTAWIENIA"));
}

// With the marker row gone the handler has nowhere to write lines, and writes only the headers and
// the end line.
TEST(CustomerWorkbooks, TurnoverSplitWithoutAMarkerRowWritesNoData)
{
    CustomerHost h;
    {
        // The template's marker row taken away: column A holds no "#[" in rows 1 to 20.
        const QString skeleton = h.bench->folder.filePath(QStringLiteral("Skeleton/Obroty-Klientow-Podzial.xlsx"));
        auto templ = openBook(skeleton);
        ASSERT_TRUE(templ);
        // Clearing A7 removes the cell that marks the row; the rest of row 7 keeps its markers.
        templ->sheet(1)->clearValue(7, 1);
        xlsx::Error error;
        ASSERT_TRUE(templ->save(&error)) << error.text().toStdString();
    }
    auto book = openBook(h.run("Obrotyklientwzpodzia1Click", "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 3, 1), QDate(2026, 3, 31)));
    ASSERT_TRUE(book);
    xlsx::Worksheet &s = *book->sheet(1);
    EXPECT_EQ(s.text(1, 1), S("Tir-Mar Wrocław Sp. z o.o."));
    // Three lines in the period: the end line goes to row 3 + 1, over the print date; no line is written.
    EXPECT_EQ(s.text(4, 1), S("KONIEC ZESTAWIENIA"));
    // B7's marker is still there, so no data row was written over it.
    EXPECT_EQ(s.text(7, 2), S("#[CUSTOMER_NAME]"));
    for (int r = 8; r <= 12; ++r)
        EXPECT_TRUE(s.text(r, 1).isEmpty() && s.text(r, 2).isEmpty()) << r;
}

// GUS check of May with the test library configured: the check sheet, the table sheet and the
// local GUS_ACCOUNT table.
TEST(GusCheck, FoundUnknownDifferentAndFailingAnswersStoredAsGiven)
{
    CustomerHost h;
    const QString ini = h.bench->folder.filePath(InstallSettings::fileName());
    // The library path goes into the installation settings file, which the bench then reads back;
    // without it the check runs with no library, as a later test shows.
    ASSERT_TRUE(InstallSettings::write(ini, {{QStringLiteral("GusLibraryPath"), testLibrary()}}));
    h.bench->installation = InstallSettings(ini);
    auto book = openBook(h.run("WeryfikacjaklientwwGUS1Click", "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 5, 1), QDate(2026, 5, 31)));
    ASSERT_TRUE(book);

    // What the table holds: the register's answer as given, the period and the day of the run for the customers
    // looked up and answered; nothing for the others.
    QSqlQuery q(h.bench->localDb.IBDBReports());
    // Read back per row: customer, register full name, tax number, street, period and the day of
    // the run (CR_DATE), in insertion order.
    ASSERT_TRUE(q.exec(QStringLiteral("select CRCUNO, GUS_NAZWA_PELNA, GUS_NIP, GUS_ULICA, OD_DATY, DO_DATY, CR_DATE "
                                      "from GUS_ACCOUNT order by ID")))
        << q.lastError().text().toStdString();
    QMap<int, QStringList> rows;
    while (q.next())
        rows.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                         q.value(4).toDate().toString(Qt::ISODate), q.value(5).toDate().toString(Qt::ISODate),
                                         q.value(6).toDate().toString(Qt::ISODate)});
    // One table row for each GUS customer invoiced in May, also for those never looked up.
    ASSERT_EQ(rows.keys(), (QList<int>{801, 802, 803, 804, 805, 806}));
    EXPECT_EQ(rows[801], (QStringList{S("Przedsiębiorstwo \"Żuraw\" O'Brien, Spółka z o.o."), S("5260250995"), S("ul. Długa"),
                                      S("2026-05-01"), S("2026-05-31"), S("2026-04-10")}));
    // An answer longer than the table keeps: the full name cut to 298 characters, the street to 98.
    EXPECT_EQ(rows[802].at(0), S("Łódzki Przewóz S.A.") + QString(298 - 19, QChar(u'ś')));
    EXPECT_EQ(rows[802].at(2), S("ul. Piotrkowska") + QString(98 - 15, QChar(u'ś')));
    // Each customer's answer fields start empty, so 803's not-found answer does not inherit 802's
    // texts.
    EXPECT_EQ(rows[803].mid(0, 3), (QStringList{QString(), QString(), QString()})) << "nothing of 802's answer is left";
    EXPECT_EQ(rows[803].at(5), S("2026-04-10")) << "looked up";
    // 804 and 806 have no usable tax number and 805's lookup failed, so none of them gets a run
    // date.
    for (int n : {804, 805, 806})
        EXPECT_TRUE(rows[n].at(5).isEmpty()) << n << " not written back";

    xlsx::Worksheet &check = *book->sheet(1);
    // Print date with time, from bench->now.
    EXPECT_EQ(check.text(4, 3), S(" Data wydruku : 2026-04-10 09:30"));
    QStringList remarks;
    // Check rows start at 9, one per customer in table order.
    for (int r = 9; r < 15; ++r)
        remarks << check.text(r, 1) + QStringLiteral(": ") + check.text(r, 6);
    EXPECT_EQ(remarks, (QStringList{S("801: "), S("802: Nip na fakturze różny od Nip'u do szukania"), S("803: Brak klienta w GUS"),
                                    S("804: Brak klienta w GUS"), S("805: Błąd sprawdzenia w GUS: Rejestr GUS nie odpowiada"),
                                    S("806: Brak klienta w GUS")}));
    // E9 is 801's register block: name, then street with house number 5 and a further part 2, then
    // city and postcode.
    EXPECT_EQ(check.text(9, 5), S("Przedsiębiorstwo \"Żuraw\" O'Brien, Spółka z o.o.\nul. Długa 5 2\nWarszawa 00-238"));
    // D9 is 801's dealer block, built from the customer's own name and address columns.
    EXPECT_EQ(check.text(9, 4), S("Żuraw O'Brien \nul. Źródlana 3  \nŁódź 00-950"));
    // Row 9's height fits the three-line blocks.
    EXPECT_DOUBLE_EQ(check.rowHeight(9), 45) << "three lines of the address blocks shown whole";
    EXPECT_TRUE(check.text(15, 1).isEmpty()) << "no end row on the check sheet";

    // Table sheet rows start at 7 (802, the second customer, is in row 8); six rows, a blank, then
    // the end line in row 14.
    xlsx::Worksheet &all = *book->sheet(2);
    EXPECT_EQ(all.text(8, 2), S("802"));
    EXPECT_EQ(all.text(14, 1), S("KONIEC ZESTAWIENIA"));
}

// The helper processes this process started that are still there (zombies too).
QStringList helpersLeft()
{
    QStringList left;
    const QString me = QString::number(QCoreApplication::applicationPid());
    // Every entry of /proc is tried; one without a readable stat file is skipped.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QString line = QString::fromLatin1(stat.readAll());
        // The command name sits in parentheses and may itself hold blanks or ')', so fields are
        // split after the last ')': for "4321 (GusLookup) Z 1000 …" the list is ["Z", "1000", …],
        // field 0 the state and field 1 the parent pid.
        const QStringList after = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        // A process counts only when it is named GusLookup and its parent is this test process; a
        // zombie's stat is still readable, so an unreaped helper counts too.
        if (line.contains(QStringLiteral("(GusLookup)")) && after.size() > 1 && after.at(1) == me)
            left << pid;
    }
    return left;
}

// A library that crashes, never returns or prints over the helper's answer costs only that customer: the
// answers before and after it are stored and written, the run ends by itself and leaves no helper behind.
TEST(GusCheck, ACrashAHangAndAGarbledAnswerCostOnlyTheirCustomers)
{
    // 807 to 809 carry the numbers the test library crashes on, hangs on and answers with
    // unreadable output; 810 repeats 801's number to show that lookups still work after them.
    CustomerHost h({{807, "Rozbity", "2222222222", "2222222222"},
                    {808, "Zawieszony", "3333333333", "3333333333"},
                    {809, "Gadatliwy", "4444444444", "4444444444"},
                    {810, "Żuraw Po Awarii", "PL5260250995", "5260250995"}});
    const QString ini = h.bench->folder.filePath(InstallSettings::fileName());
    // A one-second timeout keeps 808's hang short; its remark names that second.
    ASSERT_TRUE(InstallSettings::write(ini, {{QStringLiteral("GusLibraryPath"), testLibrary()},
                                             {QStringLiteral("GusLookupTimeoutSeconds"), QStringLiteral("1")}}));
    h.bench->installation = InstallSettings(ini);
    auto book = openBook(h.run("WeryfikacjaklientwwGUS1Click", "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 5, 1), QDate(2026, 5, 31)));
    ASSERT_TRUE(book);
    // No GusLookup child, zombie or alive, is left once the run returns.
    EXPECT_EQ(helpersLeft(), QStringList());

    QSqlQuery q(h.bench->localDb.IBDBReports());
    ASSERT_TRUE(q.exec(QStringLiteral("select CRCUNO, GUS_NAZWA_PELNA, CR_DATE from GUS_ACCOUNT order by ID")))
        << q.lastError().text().toStdString();
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString() + QStringLiteral(": ") + q.value(1).toString() + QStringLiteral(" / ")
                      + q.value(2).toDate().toString(Qt::ISODate);
    // 810 gets the same answer as 801, and the run date.
    const QString zuraw = S("Przedsiębiorstwo \"Żuraw\" O'Brien, Spółka z o.o. / 2026-04-10");
    // Faulted customers 807 to 809 keep empty fields and no run date, like 805.
    EXPECT_EQ(stored, (QStringList{S("801: ") + zuraw, S("802: Łódzki Przewóz S.A.") + QString(298 - 19, QChar(u'ś')) + S(" / 2026-04-10"),
                                   S("803:  / 2026-04-10"), S("804:  / "), S("805:  / "), S("806:  / "), S("807:  / "), S("808:  / "),
                                   S("809:  / "), S("810: ") + zuraw}));

    xlsx::Worksheet &check = *book->sheet(1);
    QStringList remarks;
    // Rows 15 to 18 are 807 to 810, after the six customers in rows 9 to 14.
    for (int r = 15; r < 19; ++r)
        remarks << check.text(r, 1) + QStringLiteral(": ") + check.text(r, 6);
    EXPECT_EQ(remarks, (QStringList{S("807: Błąd sprawdzenia w GUS: biblioteka rejestru przerwała pracę (sygnał 11)"),
                                    S("808: Błąd sprawdzenia w GUS: biblioteka rejestru nie odpowiedziała w ciągu 1 s"),
                                    S("809: Błąd sprawdzenia w GUS: nieczytelna odpowiedź biblioteki rejestru"), S("810: ")}));
    EXPECT_EQ(check.text(18, 5), S("Przedsiębiorstwo \"Żuraw\" O'Brien, Spółka z o.o.\nul. Długa 5 2\nWarszawa 00-238"));
    xlsx::Worksheet &all = *book->sheet(2);
    EXPECT_EQ(all.text(16, 2), S("810"));
    EXPECT_EQ(all.text(18, 1), S("KONIEC ZESTAWIENIA"));
}

// The register library through its helper, one lookup at a time: every fault is that lookup's error, and the
// next lookup is answered by a fresh helper.
TEST(GusRegisterLibrary, EachFaultFailsOneLookupAndTheNextHasAFreshHelper)
{
    // Temporary program folder that gives a path where no library exists, for the load failure at
    // the end.
    brx::testing::TempProgramFolder program;
    GusRegister reg;
    // Timeout in milliseconds; the hang case's message reports it as 1 s.
    reg.setTimeout(1000);
    QString error;
    ASSERT_TRUE(reg.load(testLibrary(), &error)) << error.toStdString();
    const struct
    {
        const char *nip, *fullName, *error;
        bool failed;
    } cases[] = {
        {"5260250995", "Przedsiębiorstwo \"Żuraw\" O'Brien, Spółka z o.o.", "", false},
        {"2222222222", "", "biblioteka rejestru przerwała pracę (sygnał 11)", true},
        {"5260250995", "Przedsiębiorstwo \"Żuraw\" O'Brien, Spółka z o.o.", "", false},
        {"3333333333", "", "biblioteka rejestru nie odpowiedziała w ciągu 1 s", true},
        {"4444444444", "", "nieczytelna odpowiedź biblioteki rejestru", true},
        {"1111111111", "", "Rejestr GUS nie odpowiada", true},
        {"9999999999", "", "", false},
        {"5260250995", "Przedsiębiorstwo \"Żuraw\" O'Brien, Spółka z o.o.", "", false},
    };
    // The good number answered again right after the crash and after the hang shows that a fault
    // ends only that lookup; 1111111111 fails with the register's own error text, while 9999999999
    // is no failure, just an empty answer.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nip);
        const GusAnswer a = reg.lookup(S(c.nip));
        EXPECT_EQ(a.failed, c.failed);
        EXPECT_EQ(a.error, S(c.error));
        EXPECT_EQ(a.nazwaPelna, S(c.fullName));
    }
    // reg is still in scope, and one helper process is left after all eight lookups.
    EXPECT_EQ(helpersLeft().size(), 1) << "one helper serves the run";

    // A full path to a missing file fails with a message that starts with that path, and leaves
    // the register unloaded.
    GusRegister missing;
    EXPECT_FALSE(missing.load(program.filePath(QStringLiteral("brak.so")), &error));
    EXPECT_TRUE(error.startsWith(S("Nie można załadować biblioteki ") + program.filePath(QStringLiteral("brak.so")) + S(": ")))
        << error.toStdString();
    EXPECT_FALSE(missing.isLoaded());
}

// With no library path configured the check shows the load notice once, and every customer gets
// the not-found remark while the workbook is still written.
TEST(GusCheck, WithoutALibraryTheWorkbookIsStillWritten)
{
    CustomerHost h;
    auto book = openBook(h.run("WeryfikacjaklientwwGUS1Click", "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 5, 1), QDate(2026, 5, 31),
                               {S("Nie można załadować procedury")}));
    ASSERT_TRUE(book);
    xlsx::Worksheet &check = *book->sheet(1);
    for (int r = 9; r < 15; ++r)
        EXPECT_EQ(check.text(r, 6), S("Brak klienta w GUS")) << r;
}

// Changes the GUS check's template where it lies in the bench's program folder.
void changeGusTemplate(CustomerHost &h, const std::function<void(xlsx::Workbook &)> &change)
{
    auto book = openBook(h.bench->folder.filePath(QStringLiteral("Skeleton/Klienci-GUS.xlsx")));
    ASSERT_TRUE(book);
    change(*book);
    xlsx::Error error;
    // ASSERT_* in this void helper only leaves the helper; the calling test carries on.
    ASSERT_TRUE(book->save(&error)) << error.text().toStdString();
}

// The template's marker row of the table sheet and the column whose marker names `field`.
std::pair<int, int> gusMarker(const QString &skeleton, const char *field)
{
    auto book = openBook(skeleton);
    // No workbook or no GUS_ACCOUNT sheet gives {0, 0}, which the caller rejects with ASSERT_GT.
    xlsx::Worksheet *all = book ? book->sheet(QStringLiteral("GUS_ACCOUNT")) : nullptr;
    if (!all)
        return {0, 0};
    // Searches rows 1 to 20 for a row whose column A starts with "#[", and in each such row
    // columns 1 to 60 for "#[field]", such as "#[CRCUNO]"; the first match wins.
    for (int r = 1; r <= 20; ++r)
        if (all->text(r, 1).startsWith(QLatin1String("#[")))
            for (int c = 1; c <= 60; ++c)
                if (all->text(r, c) == QStringLiteral("#[%1]").arg(QLatin1String(field)))
                    return {r, c};
    return {0, 0};
}

// A template whose table sheet a person has moved before the check sheet: each sheet is filled by its name
// wherever it stands, from the customers the table holds after the run.
TEST(GusCheck, TheTableSheetMovedFirstIsFilledWhereItStands)
{
    CustomerHost h;
    // Moves the table sheet to position 1, ahead of the check sheet.
    changeGusTemplate(h, [](xlsx::Workbook &book) { book.moveSheet(2, 1); });
    const QString skeleton = h.bench->folder.filePath(QStringLiteral("Skeleton/Klienci-GUS.xlsx"));
    // Marker position read from the changed template before the run.
    const auto [markerRow, customerColumn] = gusMarker(skeleton, "CRCUNO");
    ASSERT_GT(markerRow, 0);
    auto book = openBook(h.run("WeryfikacjaklientwwGUS1Click", "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 5, 1),
                               QDate(2026, 5, 31), {S("Nie można załadować procedury")}));
    ASSERT_TRUE(book);
    // The written workbook keeps the template's sheet order.
    EXPECT_EQ(book->sheetNames(), (QStringList{S("GUS_ACCOUNT"), S("Weryfikacja")}));

    QSqlQuery q(h.bench->localDb.IBDBReports());
    // Customers in table order, the order both sheets are expected to follow.
    ASSERT_TRUE(q.exec(QStringLiteral("select CRCUNO, CRVATN from GUS_ACCOUNT order by ID"))) << q.lastError().text().toStdString();
    QList<std::pair<QString, QString>> customers;
    while (q.next())
        customers << std::pair{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    ASSERT_EQ(customers.size(), 6);

    xlsx::Worksheet &check = *book->sheet(S("Weryfikacja"));
    xlsx::Worksheet &all = *book->sheet(S("GUS_ACCOUNT"));
    EXPECT_EQ(check.text(4, 3), S(" Data wydruku : 2026-04-10 09:30"));
    EXPECT_EQ(all.text(4, 1), S(" Data wydruku : 2026-04-10 09:30"));
    // Row n of the check sheet and row n after the marker on the table sheet hold the same
    // customer; with no library each remark is the not-found one.
    for (int n = 0; n < customers.size(); ++n) {
        SCOPED_TRACE(customers[n].first.toStdString());
        EXPECT_EQ(check.text(9 + n, 1), customers[n].first);
        EXPECT_EQ(check.text(9 + n, 3), customers[n].second);
        EXPECT_EQ(check.text(9 + n, 6), S("Brak klienta w GUS"));
        EXPECT_EQ(all.text(markerRow + n, customerColumn), customers[n].first);
    }
    // One blank row after the six, then the end line, which the check sheet must not hold.
    EXPECT_EQ(all.text(markerRow + int(customers.size()) + 1, 1), S("KONIEC ZESTAWIENIA"));
    for (int r = 9; r <= 9 + int(customers.size()) + 2; ++r)
        EXPECT_NE(check.text(r, 1), S("KONIEC ZESTAWIENIA")) << "the table's end row on the check sheet, row " << r;
}

// A template without its check sheet is refused once the period is chosen, before the save dialog and before
// the customers are copied, naming the template and what it lacks; the earlier file of the name stays as it was.
TEST(GusCheck, ATemplateWithoutItsCheckSheetIsRefusedAndWritesNothing)
{
    CustomerHost h;
    changeGusTemplate(h, [](xlsx::Workbook &book) {
        xlsx::Error error;
        ASSERT_TRUE(book.deleteSheet(book.sheetIndex(S("Weryfikacja")), &error)) << error.text().toStdString();
    });
    // A file of the output's name written beforehand; after the refused run it must still hold its
    // 9 bytes.
    const QString earlier = h.out.filePath(QStringLiteral("Klienci-GUS.xlsx"));
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("poprzedni") == 9);
    }
    // No save file is expected: the handler must stop before asking for one.
    h.dialog->drive = [](ParamDialog &d) {
        setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 5, 1), QDate(2026, 5, 31));
        d.btnOKClick();
    };
    const ReportRegistry::Result result = h.bench->run(QStringLiteral("WeryfikacjaklientwwGUS1Click"));
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Failed);
    // The failure message names the template's full path and the missing Weryfikacja sheet.
    EXPECT_EQ(result.message.toStdString(),
              QString(S("Skoroszyt jest uszkodzony: ") + h.bench->folder.filePath(QStringLiteral("Skeleton/Klienci-GUS.xlsx"))
                      + S(" (brak arkusza Weryfikacja)"))
                  .toStdString());
    EXPECT_EQ(h.dialog->dialogs.shown().size(), 0) << "no save dialog, no question";
    // Hidden files are listed too, so a leftover temporary file would show up next to the earlier
    // one.
    EXPECT_EQ(QDir(h.out.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(), "Klienci-GUS.xlsx");
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("poprzedni"));
    QSqlQuery q(h.bench->localDb.IBDBReports());
    // GUS_ACCOUNT stays empty, the refusal coming before the customers are copied.
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from GUS_ACCOUNT")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0) << "the customers were not copied";
}

// Customer turnover printout on the bench's default host, run twice for September 2026: run 0
// ticks the first branch and run 1 the second (the same one if there is only one), with every
// sales type both times.
TEST(CustomerTurnover, PrintedPerCustomerFromTheDialogsWords)
{
    ReportBench bench(kLib, 1);
    DialogDriver dialog(bench);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        dialog.drive = [run](ParamDialog &d) {
            setPeriod(d, "JvDECTOOdDaty", "JvDECTODoDaty", QDate(2026, 9, 1), QDate(2026, 9, 30));
            QListWidget *branches = d.form().checkList(QStringLiteral("ChLBoxCTOOddzialy"));
            QListWidget *kinds = d.form().checkList(QStringLiteral("ChLBoxCTPayCat"));
            ASSERT_TRUE(branches && kinds && branches->count() > 0);
            // run % count keeps the index in range when there is a single branch.
            branches->item(run % branches->count())->setCheckState(Qt::Checked);
            for (int i = 0; i < kinds->count(); ++i)
                kinds->item(i)->setCheckState(Qt::Checked);
            d.btnOKClick();
        };
        // runAndRead gives the printed report's text.
        const QString text = bench.runAndRead(QStringLiteral("MICustomerTurnoverClick"));
        EXPECT_TRUE(text.contains(S("Zestawienie obrotów klientów"))) << text.left(400).toStdString();
        EXPECT_TRUE(text.contains(S("Klient "))) << text.left(400).toStdString();
        EXPECT_TRUE(text.contains(S("Strona 1 / "))) << text.left(400).toStdString();
        // After each run qryCustParts' SQL equals its template again, so the second run starts
        // from the same words as the first.
        EXPECT_EQ(bench.query(QStringLiteral("qryCustParts")).sql(), bench.query(QStringLiteral("qryCustParts")).sqlTemplate())
            << "the words are back for the next run";
    }
}

// Runs the customer turnover from the menu for the period with every branch and sales type ticked; its printed text.
QString turnoverOfEveryBranchAndType(ReportBench &bench, const QDate &first, const QDate &last)
{
    DialogDriver dialog(bench);
    dialog.drive = [first, last](ParamDialog &d) {
        setPeriod(d, "JvDECTOOdDaty", "JvDECTODoDaty", first, last);
        // A list missing from the form is skipped silently.
        for (const char *list : {"ChLBoxCTOOddzialy", "ChLBoxCTPayCat"})
            if (QListWidget *items = d.form().checkList(QString::fromLatin1(list)))
                for (int i = 0; i < items->count(); ++i)
                    items->item(i)->setCheckState(Qt::Checked);
        d.btnOKClick();
    };
    return bench.runAndRead(QStringLiteral("MICustomerTurnoverClick"));
}

// The printout's sale price and part value are the host's sale (DXTRNC, value = quantity x price), not the
// purchase price DXSPRC: the demo's largest part sale of September in branch 1 whose prices differ, as the host
// holds it, is printed with its own price and value.
TEST(CustomerTurnover, PartLinesPrintTheHostsSalePrice)
{
    ReportBench bench(kLib, 1);
    const QString text = turnoverOfEveryBranchAndType(bench, QDate(2026, 9, 1), QDate(2026, 9, 30));
    QSqlQuery q(bench.host.database());
    // Picks one line to look for: branch 1 part sales ('I') in September with quantity above 1, a
    // sale price DXTRNC other than DXSPRC and with at most two decimals so its printed form is
    // exact, a payment code outside 88, 89 and 99 with a QKF228 class, and a sales type known to
    // QKF233. The largest value comes first and DXCP03 breaks ties, so the same line is picked
    // every run.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "select DXCP03, DXTRQY, DXTRNC, DXTRQY * DXTRNC from PLQK0PD04.QKF102 where DXBRNN = 1 and DXCDE1 = 'I' "
        "and DXDATP between '2026-09-01' and '2026-09-30' and DXTRQY > 1 and DXTRNC <> DXSPRC and round(DXTRNC, 2) = DXTRNC "
        "and DXPCCZ not in ('88', '89', '99') "
        "and exists (select 1 from PLQK0PD04.QKF233 where IYKEY5 = 'PRCD' || DXCDE5) "
        "and exists (select 1 from PLQK0PD04.QKF228 where substr(ITKEY5, 4, 2) = DXPCCZ) "
        "order by DXTRQY * DXTRNC desc, DXCP03 limit 1")))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next()) << "the demo has part sales in September";
    // Amounts as the printout shows them, two decimals with a comma: 10.25 becomes "10,25".
    const auto printed = [](double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); };
    const QString invoice = q.value(0).toString(), price = printed(q.value(2).toDouble()), value = printed(q.value(3).toDouble());
    // The line as the layout prints it: branch, invoice, codes, then quantity, sale price and value side by side.
    const QString cells = printed(q.value(1).toDouble()) + price + value;
    bool found = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString row;
        // Blanks are stripped from each line so column widths do not matter; the line must start
        // with branch 1 and the invoice and contain the three amounts in a row.
        for (QChar c : line)
            if (!c.isSpace())
                row += c;
        found = found || (row.startsWith(QStringLiteral("1") + invoice) && row.contains(cells));
    }
    EXPECT_TRUE(found) << "invoice " << invoice.toStdString() << ": " << cells.toStdString();
}

// The turnover's period total as the page lays it out: the label, then parts, hours and labour, columns apart.
QStringList turnoverPeriodTotal(const QString &text)
{
    const QString label = S("RAZEM W OKRESIE:");
    QStringList printed;
    // The last line holding the label wins; the text after it splits at runs of two or more
    // blanks, so a single blank grouping thousands stays inside its amount: "  1 234,00   12,50
    // 940,00" gives three cells.
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(label))
            printed = line.mid(line.indexOf(label) + label.size()).split(QRegularExpression(S("\\s{2,}")), Qt::SkipEmptyParts);
    return printed;
}

// The period total on the demo (dealer 04, November 2026, every branch and sales type, credit notes among the
// lines) against the host's own sums of the lines: a part line of a credit movement (DXCDE2 'C') and a labour line
// of an invoice that the invoice files flag 'C' count negative (the demo's November has no labour credit; the
// golden case turnover-credit-note-cancels-its-invoice has).
TEST(CustomerTurnover, PeriodTotalTakesCreditNotesBackAsTheHostAddsThem)
{
    ReportBench bench(kLib, 1);
    const QStringList printed = turnoverPeriodTotal(turnoverOfEveryBranchAndType(bench, QDate(2026, 11, 1), QDate(2026, 11, 30)));
    ASSERT_EQ(printed.size(), 3) << "the period total: parts, hours, labour";

    QString sql = S(
        "with customers as (select FXCNUM n from LIB.QKF164 where FXIDAT between PERIOD "
        "union select EFCNUM from LIB.QKF110 where EFIDAT between PERIOD), "
        "listed as (select n from customers where exists (select 1 from LIB.QKF071 where CSCUNO = n) "
        "and exists (select 1 from LIB.QKF070 where CRCUNO = n)), "
        "parts as (select DXCS06 n, DXPCCZ p, DXCDE5 k, DXCDE2 f, DXTRQY * DXTRNC v from LIB.QKF102 "
        "where DXCDE1 in ('I', 'J') and DXDATP between PERIOD union all "
        "select CQCS06, CQPCCZ, CQCDE5, CQCDE2, CQTRQY * CQTRNC from LIB.QKF069 "
        "where CQCDE1 in ('I', 'J') and CQDATP between PERIOD), "
        "labour as (select FVCNUM n, FVBRNN b, FVINVN i, FVHOUR h, FVSPRC v from LIB.QKF162 "
        "where FVDATX between PERIOD and FVCDE3 in (CLASSES) union all "
        "select LGCNUM, LGBRNN, LGINVN, LGHOUR, LGSPRC from LIB.QKF293 where LGDATX between PERIOD and LGCDE3 in (CLASSES)), "
        "signed as (select n, h, v, case when exists (select 1 from LIB.QKF164 where FXBRNN = b and FXINVN = i and FXCDE2 = 'C') "
        "or exists (select 1 from LIB.QKF110 where EFBRNN = b and EFINVN = i and EFCDE2 = 'C') then -1 else 1 end g from labour) "
        "select (select sum(case when f = 'C' then -v else v end) from parts join LIB.QKF228 on substr(ITKEY5, 4, 2) = p "
        "where ITEXTI in (CLASSES) and p not in ('88', '89', '99') and n in (select n from listed) "
        "and exists (select 1 from LIB.QKF233 where IYKEY5 = 'PRCD' || k)), "
        "(select sum(g * h) from signed where n in (select n from listed)), "
        "(select sum(g * v) from signed where n in (select n from listed)), "
        "(select count(*) from parts where f = 'C' and n in (select n from listed))");
    // LIB, PERIOD and CLASSES are text placeholders; PERIOD becomes "'2026-11-01' and
    // '2026-11-30'", so each "between PERIOD" reads as a full range.
    sql.replace(S("LIB"), kLib).replace(S("PERIOD"), S("'2026-11-01' and '2026-11-30'"));
    sql.replace(S("CLASSES"), S("'E', 'I', 'W', 'M', 'S'"));
    QSqlQuery host(bench.host.database());
    ASSERT_TRUE(host.exec(sql)) << host.lastError().text().toStdString();
    ASSERT_TRUE(host.next());
    // Without credit part lines in the data the comparison would not exercise the sign.
    ASSERT_GT(host.value(3).toInt(), 0) << "the demo has credit-note part lines in November";
    const char *what[] = {"parts", "hours", "labour"};
    // Each printed cell, blanks removed, against the host sum printed the same way.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(hostSums::withoutBlanks(printed.at(i)).toStdString(), hostSums::printedAmount(host.value(i).toDouble()).toStdString())
            << what[i];
}

// Labour lines whose order lies in the other file: a line of the current QKF162 under an archived order and a line
// of the archive QKF293 under a current order, a credit note and an invoice of each. Each line takes its credit mark
// from its order, in whichever file holds it: the period's hours and labour as the host's own sum of the lines
// signed by their orders gives them.
TEST(CustomerTurnover, LabourLinesTakeTheCreditMarkOfTheirOrderInEitherFile)
{
    StandinHost host;
    // Minimal host: branch names, company, one sales type PRCD0 and payment code 10 as class E,
    // with labour lines only.
    host.addRows(kLib, S("TFF301"), {row({{"LNBRAN", 1}, {"LNBRNA", S("Wrocław")}})});
    host.addRows(kLib, S("QKF220"), {row({{"ILCONM", S("Tir-Mar Wrocław Sp. z o.o.")}})});
    host.addRows(kLib, S("QKF221"), {row({{"IMBRKY", 1}, {"IMBRNM", S("Wrocław")}, {"IMADD1", S("ul. Krakowska 180")},
                                          {"IMADD2", S("52-015 Wrocław")}})});
    host.addRows(kLib, S("QKF233"), {row({{"IYKEY5", S("PRCD0")}, {"IYCA25", S("Pojazdy ciężarowe")}, {"IYCDE4", S("A")}})});
    host.addRows(kLib, S("QKF228"), {row({{"ITKEY5", S("PCD10")}, {"ITEXTI", S("E")}})});
    // Customer 701 gets rows in both customer tables.
    addCustomer(host, customer(701, "Kormoran Trans", "PL1", "1", "0.00", "0.00"));
    // Each document: invoice number, credit flag, which file holds its order and which its line,
    // and the line's hours and labour. Signed, the hours are -4 - 2 + 1.5 + 3 = -1.5 and the
    // labour -940 - 470 + 352.50 + 705 = -352.50.
    struct Doc
    {
        int invoice;
        const char *flag;
        bool orderArchived, lineArchived;
        const char *hours, *labour;
    } docs[] = {
        {8201, "C", true, false, "4.00", "940.00"},  {8202, "C", false, true, "2.00", "470.00"},
        {8203, "F", true, false, "1.50", "352.50"},  {8204, "F", false, true, "3.00", "705.00"},
    };
    const QDate day(2026, 11, 10);
    for (const Doc &d : docs) {
        // Invoice header in QKF164 with order number invoice × 10 and the document's flag.
        host.addRows(kLib, S("QKF164"), {row({{"FXBRNN", 1}, {"FXINVN", d.invoice}, {"FXORNO", d.invoice * 10}, {"FXCNUM", 701},
                                              {"FXIDAT", day}, {"FXCDE2", S(d.flag)}})});
        // Order prefix AT for QKF020 and AJ for QKF010, the same columns the order helper fills.
        const char *o = d.orderArchived ? "AT" : "AJ";
        QVariantMap order;
        for (const auto &[column, value] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"GNN2", 1}, {"ORNO", d.invoice * 10}, {"INVN", d.invoice}, {"CD2", S(d.flag)}, {"CNUM", 701},
                 {"STCN", 6}, {"INDT", day}})
            order.insert(QLatin1String(o) + QLatin1String(column), value);
        host.addRows(kLib, d.orderArchived ? S("QKF020") : S("QKF010"), {order});
        // Line prefix LG for QKF293 and FV for QKF162.
        const char *l = d.lineArchived ? "LG" : "FV";
        QVariantMap line;
        for (const auto &[column, value] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"BRNN", 1}, {"DATX", day}, {"CNUM", 701}, {"CDE3", S("E")}, {"PRCD", S("0")}, {"CRCD", S("PLN")},
                 {"CDE6", S("M")}, {"HOUR", S(d.hours)}, {"SPRC", S(d.labour)}, {"INVN", d.invoice}})
            line.insert(QLatin1String(l) + QLatin1String(column), value);
        host.addRows(kLib, d.lineArchived ? S("QKF293") : S("QKF162"), {line});
    }
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    ReportBench bench(kLib, 1, ReportBench::Host::Own);
    bench.now = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    const QStringList printed = turnoverPeriodTotal(turnoverOfEveryBranchAndType(bench, QDate(2026, 11, 1), QDate(2026, 11, 30)));
    ASSERT_EQ(printed.size(), 3) << "the period total: parts, hours, labour";

    // The host sums sign each line by the credit flag of an order with the same branch and invoice
    // in either order file; the third value counts negative lines.
    QSqlQuery q(bench.host.database());
    ASSERT_TRUE(q.exec(S(
        "with orders (b, i, f) as (select AJGNN2, AJINVN, AJCD2 from PLQK0PD04.QKF010 union all "
        "select ATGNN2, ATINVN, ATCD2 from PLQK0PD04.QKF020), "
        "lines (b, i, h, v) as (select FVBRNN, FVINVN, FVHOUR, FVSPRC from PLQK0PD04.QKF162 union all "
        "select LGBRNN, LGINVN, LGHOUR, LGSPRC from PLQK0PD04.QKF293), "
        "signed as (select h, v, case when exists (select 1 from orders o where o.b = l.b and o.i = l.i and o.f = 'C') "
        "then -1 else 1 end g from lines l) "
        "select sum(g * h), sum(g * v), (select count(*) from signed where g < 0) from signed")))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    // Two credit documents, 8201 and 8202, give two negative lines.
    ASSERT_EQ(q.value(2).toInt(), 2) << "two credit-note lines";
    // No part lines, so the parts cell prints 0,00.
    EXPECT_EQ(hostSums::withoutBlanks(printed.at(0)).toStdString(), "0,00") << "no part lines";
    EXPECT_EQ(hostSums::withoutBlanks(printed.at(1)).toStdString(), hostSums::printedAmount(q.value(0).toDouble()).toStdString())
        << "hours";
    EXPECT_EQ(hostSums::withoutBlanks(printed.at(2)).toStdString(), hostSums::printedAmount(q.value(1).toDouble()).toStdString())
        << "labour";
}

} // namespace
