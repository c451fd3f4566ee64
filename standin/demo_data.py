"""Demo data of the stand-in host: four dealers (01, 02, 04, 11) with two branches each and the year 2026.

Everything is drawn from random generators with fixed seeds and written in a fixed order, so every run gives
the same files. The keys join: order lines and invoices belong to orders, invoices to customers, stock
movements to parts of the branch and to invoices, receipts and transfers, clockings to mechanics and orders.
The two generations are kept as the dealer system keeps them (see README.md, "Demo data"): an order invoiced
before CURRENT_MONTH is in the archive with its lines (QKF020, QKF350, QKF351, QKF293, ...), open orders and the
orders invoiced in the current month are current (QKF010, QKF310, ...); an invoice header of the current year is
current (QKF164), of an earlier year archived (QKF110) or, for a few, still current; stock movements before
MOVEMENTS_CURRENT_FROM are in the archive movement file QKF069. Open workshop orders have the invoice date
0001-01-01.
"""

import datetime
import random
from decimal import Decimal, ROUND_HALF_UP

YEAR = 2026
FIRST_DAY = datetime.date(YEAR, 1, 2)
LAST_DAY = datetime.date(YEAR, 12, 11)
# The demo's today lies in December 2026 (its data runs to LAST_DAY): the current month begins here.
CURRENT_MONTH = datetime.date(YEAR, 12, 1)
# The demo's today: the demo (scripts/run-demo.sh) and every test case (CMakeLists.txt) pin the program's and the
# stand-in's clock to it (BRX_TODAY), so the months the dialogs propose and "last month" of the unattended jobs
# hold data on whatever day they run. A Tuesday after the last working day with data, in the current month.
TODAY = datetime.date(YEAR, 12, 15)
assert LAST_DAY < TODAY and (TODAY.year, TODAY.month) == (CURRENT_MONTH.year, CURRENT_MONTH.month)
# The stock movement file is archived by the half-year.
MOVEMENTS_CURRENT_FROM = datetime.date(YEAR, 7, 1)
# The Monday on which day 1 of the shift pattern's weekly cycle falls.
PATTERN_START = datetime.date(2020, 1, 6)
NO_DATE = "0001-01-01"
OPEN_TO = "9999-12-31"
CENT = Decimal("0.01")

DEALERS = [
    # number, company name, branches (number, name, street, postal code and city)
    ("01", "Auto-Truck Serwis Poznań Sp. z o.o.", [
        (1, "Poznań", "ul. Głogowska 212", "60-104 Poznań"),
        (2, "Gniezno", "ul. Żwirki i Wigury 9", "62-200 Gniezno")]),
    ("04", "Tir-Mar Wrocław Sp. z o.o.", [
        (1, "Wrocław", "ul. Krzywoustego 301", "51-312 Wrocław"),
        (2, "Legnica", "ul. Rycerska 14", "59-220 Legnica")]),
    ("11", "Grupa Północ Centrala Sp. z o.o.", [
        (1, "Gdańsk", "ul. Elbląska 135", "80-718 Gdańsk"),
        (2, "Elbląg", "ul. Łęczycka 22", "82-300 Elbląg")]),
    ("02", "Truck-Centrum Bydgoszcz Sp. z o.o.", [
        (1, "Bydgoszcz", "ul. Fordońska 246", "85-766 Bydgoszcz"),
        (2, "Toruń", "ul. Szosa Lubicka 39", "87-100 Toruń")]),
]

FIRST_NAMES = ["Jan", "Piotr", "Krzysztof", "Andrzej", "Tomasz", "Paweł", "Michał", "Marcin", "Łukasz", "Grzegorz",
               "Zbigniew", "Jerzy", "Mariusz", "Dariusz", "Wojciech", "Sławomir", "Bartłomiej", "Józef"]
SURNAMES = ["Kowalczyk", "Nowicki", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski", "Zieliński", "Szymański",
            "Woźniak", "Dąbrowski", "Kozłowski", "Jankowski", "Mazur", "Krawczyk", "Piątek", "Grabowski",
            "Pawłowski", "Michalski", "Król", "Wieczorek", "Jabłoński", "Majewski", "Olszewski", "Stępień"]
FIRM_KINDS = ["Przedsiębiorstwo Transportowe", "Firma Handlowo-Usługowa", "Transport Międzynarodowy",
              "Spedycja", "Przewozy Krajowe", "Usługi Transportowe", "Logistyka"]
FIRM_NAMES = ["Żuraw", "Sokół", "Orzeł", "Bałtyk", "Świt", "Jodła", "Dąb", "Łoś", "Wrzos", "Kłos", "Źródło",
              "Pszczółka", "Mewa", "Ślęża", "Wisła", "Odra", "Warta", "Narew", "Bóbr", "Żubr", "Zorza", "Gryf"]
FIRM_FORMS = ["Sp. z o.o.", "S.A.", "Sp. j.", "s.c.", ""]
STREETS = ["ul. Świętojańska", "ul. Kościuszki", "ul. Grunwaldzka", "ul. Łąkowa", "ul. Ogrodowa", "ul. Źródlana",
           "ul. Piłsudskiego", "ul. Żeromskiego", "ul. Mickiewicza", "ul. Słowackiego", "al. Niepodległości",
           "ul. Przemysłowa", "ul. Składowa", "ul. Portowa", "ul. Kolejowa", "ul. Śląska"]
CITIES = [("Gdynia", "81-"), ("Sopot", "81-"), ("Pruszcz Gdański", "83-"), ("Tczew", "83-"), ("Kraków", "30-"),
          ("Łódź", "90-"), ("Białystok", "15-"), ("Szczecin", "70-"), ("Bydgoszcz", "85-"), ("Toruń", "87-"),
          ("Opole", "45-"), ("Kalisz", "62-"), ("Leszno", "64-"), ("Zielona Góra", "65-"), ("Wałbrzych", "58-")]

PART_NAMES = ["Filtr oleju", "Filtr powietrza", "Filtr paliwa", "Filtr kabinowy", "Klocki hamulcowe przód",
              "Klocki hamulcowe tył", "Tarcza hamulcowa", "Bęben hamulcowy", "Pasek wielorowkowy", "Napinacz paska",
              "Amortyzator kabiny", "Amortyzator osi", "Miech zawieszenia", "Żarówka H7 24V", "Lampa zespolona",
              "Lusterko zewnętrzne", "Wycieraczka 650 mm", "Olej silnikowy 10W-40", "Płyn chłodniczy",
              "AdBlue 10 l", "Uszczelka głowicy", "Pompa wody", "Termostat", "Czujnik ABS", "Czujnik NOx",
              "Rozrusznik", "Alternator", "Akumulator 225 Ah", "Sprzęgło kpl.", "Łożysko koła", "Końcówka drążka",
              "Sworzeń zwrotnicy", "Tuleja resoru", "Osuszacz powietrza", "Zawór przekaźnikowy", "Wąż chłodnicy",
              "Chłodnica", "Intercooler", "Turbosprężarka", "Wtryskiwacz", "Świeca żarowa", "Błotnik tylny",
              "Zderzak przedni", "Szyba czołowa", "Siłownik sprzęgła", "Mata wygłuszająca", "Uchwyt tablicy"]
SOFTWARE_NAMES = ["Aktualizacja oprogramowania ECU", "Licencja diagnostyczna", "Mapa nawigacji 2026"]
OPERATIONS = [("OP1001", "Przegląd okresowy", 2.5), ("OP1002", "Wymiana oleju i filtrów", 1.5),
              ("OP1003", "Wymiana klocków hamulcowych", 2.0), ("OP1004", "Diagnostyka komputerowa", 1.0),
              ("OP1005", "Regulacja zbieżności", 1.2), ("OP1006", "Naprawa zawieszenia", 3.5),
              ("OP1007", "Wymiana sprzęgła", 6.0), ("OP1008", "Naprawa układu chłodzenia", 2.8),
              ("OP1009", "Naprawa instalacji elektrycznej", 1.8), ("OP1010", "Wymiana amortyzatorów", 2.2),
              ("VAS001", "Mycie podwozia (VAS)", 0.8), ("VAS002", "Ozonowanie kabiny (VAS)", 0.5),
              ("UTYL", "Utylizacja odpadów", 0.2)]
NONPRODUCTIVE = [("XLNCH", "Przerwa obiadowa"), ("XTECH", "Prace techniczne"), ("XTEAB", "Szkolenie techniczne"),
                 ("XCLEA", "Sprzątanie stanowiska")]
PAYMENT_TERMS = [("000", "Gotówka", 0), ("004", "Karta płatnicza", 0), ("007", "Przelew 7 dni", 7),
                 ("014", "Przelew 14 dni", 14), ("030", "Przelew 30 dni", 30)]
# Payment codes of lines (characters 4-5 of ITKEY5) and the sale class they stand for.
PAY_CODES = [("10", "E", "Sprzedaż zewnętrzna"), ("12", "E", "Sprzedaż zewnętrzna lada"),
             ("11", "I", "Sprzedaż wewnętrzna"), ("20", "W", "Gwarancja"), ("30", "M", "Kontrakt serwisowy M"),
             ("31", "S", "Kontrakt serwisowy S")]
SUPPLIERS = [("S00001", "Truck Parts Polska Sp. z o.o."), ("S00002", "Hurtownia Motoryzacyjna Śnieżka"),
             ("S00003", "Centralny Magazyn Importera"), ("S00004", "Filtry i Oleje Łukowski s.c.")]
USERS = [("JKOWAL", "Jan Kowalski"), ("ANOWAK", "Anna Nowak"), ("PWISNIE", "Paweł Wiśniewski"),
         ("MZIELIN", "Małgorzata Zielińska")]
REPORT_KEYS = ["MECH-HOURS", "PIP", "PIP-WP", "PIP-WP-ALL", "TETA-ALL", "SALE-XJ"]
CORRECTION_REASONS = ["Uszkodzenie w magazynie", "Różnica inwentaryzacyjna", "Błędne przyjęcie dostawy",
                      "Zwrot do dostawcy", "Zużycie wewnętrzne warsztatu"]


def order_archived(invoice_day):
    """An order invoiced before the current month is in the archive with its lines; an open one is current."""
    return bool(invoice_day) and invoice_day < CURRENT_MONTH


def invoice_archived(day):
    """An invoice header stays in the current file through the year it was issued in."""
    return day.year < YEAR


def money(value):
    return Decimal(value).quantize(CENT, rounding=ROUND_HALF_UP)


def iso(day):
    return day.isoformat() if isinstance(day, datetime.date) else day


def working_days():
    days = []
    day = FIRST_DAY
    while day <= LAST_DAY:
        if day.weekday() < 5:
            days.append(day)
        day += datetime.timedelta(days=1)
    return days


def polish_holidays(year):
    """The statutory days free from work (from 2025 also 24 December)."""
    a, b, c = year % 19, year // 100, year % 100
    d, e = b // 4, b % 4
    g = (b - (b + 8) // 25 + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = c // 4, c % 4
    l_ = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l_) // 451
    month, day = divmod(h + l_ - 7 * m + 114, 31)
    easter = datetime.date(year, month, day + 1)
    fixed = [(1, 1), (1, 6), (5, 1), (5, 3), (8, 15), (11, 1), (11, 11), (12, 24), (12, 25), (12, 26)]
    days = {datetime.date(year, mo, da) for mo, da in fixed}
    days |= {easter, easter + datetime.timedelta(days=1), easter + datetime.timedelta(days=49),
             easter + datetime.timedelta(days=60)}
    return days


def hhmmss(rng, hour_from=7, hour_to=16):
    return rng.randint(hour_from, hour_to - 1) * 10000 + rng.randint(0, 59) * 100 + rng.randint(0, 59)


class Dealer:
    """Builds the rows of one dealer library (and its query library)."""

    def __init__(self, host, number, company, branches, mechanics_factor=1):
        self.host = host
        self.mechanics_factor = mechanics_factor
        self.number = number
        self.key = "PL" + number
        self.library = "PLQK0PD" + number
        self.query_library = "PLQK0PQ" + number
        self.company = company
        self.branches = branches
        self.rng = random.Random(20260000 + int(number))
        self.days = working_days()
        self.day_index = {day: i for i, day in enumerate(self.days)}
        self.invoice_seq = {}
        self.doc_seq = {}
        self.stock = {}

    def add(self, table, row):
        self.host.add(self.library, table, row)

    def working_day_after(self, day, count):
        """The working day count working days after day, at most the last day of the data."""
        index = self.day_index[day] + count
        return self.days[min(index, len(self.days) - 1)]

    def seq(self, counter, key, start):
        value = counter.get(key, start) + 1
        counter[key] = value
        return value

    # --- reference data ------------------------------------------------------------------------------------
    def fill_reference(self):
        rng = self.rng
        self.add("QKF220", {"ILCONM": self.company, "ILDLN6": self.key})
        for number, name, street, city in self.branches:
            self.add("QKF221", {"IMBRKY": number, "IMBRNM": name, "IMADD1": street, "IMADD2": city,
                                "IMADD3": "tel. +48 %d" % rng.randint(500000000, 799999999), "IMDLN6": self.key})
            self.add("TFF301", {"LNBRAN": number, "LNBRNA": name})
        for code, text in (("0", "Części KT"), ("2", "Części KU"), ("5", "Części ZT"), ("9", "Oprogramowanie")):
            self.add("QKF233", {"IYKEY5": "PRCD" + code, "IYCA25": text, "IYCDE4": "T"})
        for prefix, text in (("KT", "Części oryginalne KT"), ("ZT", "Części oryginalne ZT"), ("OLE", "Oleje i płyny"),
                             ("AKC", "Akcesoria")):
            self.add("QKF665", {"J2PRFX": prefix, "J2PRDS": text})
        for code, name in SUPPLIERS:
            self.add("QKF106", {"EBSUCD": code, "EBNAMS": name})
        for code, text, days in PAYMENT_TERMS:
            self.add("QKF450", {"RHCODE": code, "RHDESC": text, "RHDAYS": days})
        for key, text in (("PTY01", "Gotówka"), ("PTY02", "Kredyt kupiecki"), ("PTY03", "Karta kredytowa")):
            self.add("QKF237", {"JCKEY5": key, "JCCA22": text})
        for code, klass, text in PAY_CODES:
            self.add("QKF228", {"ITKEY5": "PCD" + code, "ITEXTI": klass, "ITTX10": text})
        for user, name in USERS:
            self.add("QKF234", {"IZF092": user, "IZNAMY": name,
                                "IZEMAL": "%s@dealer%s.example.pl" % (user.lower(), self.number)})
        for code, text in (("01", "Przyjęcie dostawy"), ("40", "Sprzedaż lada"), ("41", "Korekta sprzedaży"),
                           ("49", "Sprzedaż warsztat"), ("60", "MM wydanie"),
                           ("61", "MM przyjęcie"), ("70", "Korekta stanu"), ("80", "Inwentaryzacja"),
                           ("90", "Rezerwacja zlecenie")):
            self.add("QKF246", {"JLKEY5": "DIC" + code, "JLCA20": text})
        for code, text in (("A01", "Układ hamulcowy"), ("A02", "Układ napędowy"), ("A03", "Elektryka"),
                           ("A04", "Nadwozie"), ("A05", "Eksploatacja")):
            self.add("QKF338", {"MZCID2": code, "MZCDES": text})
        for code, text in NONPRODUCTIVE:
            self.add("QKF235", {"JAKEY5": code, "JACA31": text, "JAUONL": "T"})
        for i, (code, text, hours) in enumerate(OPERATIONS):
            self.add("QKF025", {"AYONUM": code, "AYCDE1": "0", "AYACTC": 2 if code.startswith("VAS") else 1})
            self.add("TFF270", {"BDCNO": "RW%02d" % (i + 1), "BDCDES": text})
        for cat, code, text in (("AB", "0050", "Nadgodziny 50%"), ("AC", "0100", "Nadgodziny 100%"),
                                ("AD", "NOC", "Godziny nocne"), ("SW", "SZKW", "Szkolenie wewnętrzne")):
            self.add("QKF291", {"LEPCAT": cat, "LECS04": code, "LECA20": text})
        # Shift patterns: Z1 from 7 to 15 on working days.
        self.add("QKF499", {"TESHFT": "Z1", "TESTIM": 7, "TEFTIM": 15, "TEBREK": "0.5", "TECORE": "T", "TEPCAT": "PR",
                            "TEMOND": "Y", "TETUES": "Y", "TEWEDN": "Y", "TETHUR": "Y", "TEFRID": "Y",
                            "TESATU": "N", "TESUND": "N"})
        self.add("QKF499", {"TESHFT": "Z2", "TESTIM": 14, "TEFTIM": 22, "TEBREK": "0.5", "TECORE": "T", "TEPCAT": "PR",
                            "TEMOND": "Y", "TETUES": "Y", "TEWEDN": "Y", "TETHUR": "Y", "TEFRID": "Y",
                            "TESATU": "N", "TESUND": "N"})
        self.add("QKF495", {"TASPAT": "P01", "TASTRD": iso(PATTERN_START)})
        for day in range(1, 8):
            self.add("QKF496", {"TBSPAT": "P01", "TBSDAY": day, "TBSHFT": "Z1" if day <= 5 else ""})

    def fill_parts(self):
        rng = self.rng
        catalogue = []
        for i, name in enumerate(PART_NAMES):
            for variant in range(3):
                prefix = ("KT", "ZT", "OLE" if "Olej" in name or "Płyn" in name or "AdBlue" in name else "KT")[variant]
                number = "%d%06d" % (variant + 1, 1000 + i * 37 + variant)
                cost = money(rng.uniform(12, 2400))
                catalogue.append({"prefix": prefix, "number": number, "name": name, "cost": cost,
                                  "price": money(cost * Decimal(rng.choice(["1.25", "1.35", "1.45", "1.60"]))),
                                  "product": "5" if prefix == "ZT" else rng.choice("002"),
                                  "group": rng.choice(["A01", "A02", "A03", "A04", "A05"]), "category": "CZ"})
        for i, name in enumerate(SOFTWARE_NAMES):
            cost = money(rng.uniform(200, 900))
            catalogue.append({"prefix": "KT", "number": "9%06d" % (500 + i), "name": name, "cost": cost,
                              "price": money(cost * Decimal("1.5")), "product": "9", "group": "A03",
                              "category": "SW"})
        self.catalogue = catalogue
        for part in catalogue:
            self.add("QKF101", {"DWPRPR": part["prefix"], "DWPRTN": part["number"], "DWRTCF": "01"})

    def stock_row(self, branch, part):
        key = (branch, part["prefix"], part["number"])
        if key not in self.stock:
            self.stock[key] = Decimal(self.rng.randint(8, 60))
        return key

    # --- customers and vehicles ----------------------------------------------------------------------------
    def fill_customers(self):
        rng = self.rng
        self.customers = []
        used = set()
        for i in range(48):
            while True:
                name = "%s %s" % (rng.choice(FIRM_KINDS), rng.choice(FIRM_NAMES))
                if name not in used:
                    used.add(name)
                    break
            form = rng.choice(FIRM_FORMS)
            if form and len(name) + len(form) < 45:
                name += " " + form
            self.customers.append(self.customer_rows(10001 + i * 7, name, rng.choice([1, 2, 2, 2]), rng))
        # Internal customer of the workshop (internal orders); number 24133 as in the dealer group's system.
        self.internal = self.customer_rows(24133, self.company[:30] + " - wewn.", 2, rng)
        for i, customer in enumerate(self.customers):
            for v in range(rng.randint(1, 3)):
                vin = "XLR%06d" % rng.randint(0, 999999)
                vehicle = {"AACNUM": customer["number"], "AACHNO": "%07d" % rng.randint(1000000, 9999999),
                           "AAVPYR": str(rng.randint(2012, 2025)), "AACDE5": rng.choice("0025"),
                           "AAF010": vin, "AACDE1": "TE", "AAF006": "%06d" % rng.randint(0, 999999),
                           "AARGNO": "%s %05d" % (rng.choice(["GD", "PO", "DW", "GA", "PZ", "DL", "NE"]),
                                                  rng.randint(10000, 99999)),
                           "AAREDT": iso(datetime.date(rng.randint(2012, 2025), rng.randint(1, 12), 15)),
                           "AACONU": 3000 + i if i < 6 and v == 0 else 0}
                customer["vehicles"].append(vehicle)
                self.add("QKF001", vehicle)

    def customer_rows(self, number, name, payment_type, rng):
        street = "%s %d" % (rng.choice(STREETS), rng.randint(1, 180))
        city, zip_prefix = rng.choice(CITIES)
        postal = "%s%03d" % (zip_prefix, rng.randint(1, 999))
        nip = "%010d" % rng.randint(1000000000, 9999999999)
        phone = "+48 %d %03d %03d" % (rng.randint(50, 79), rng.randint(0, 999), rng.randint(0, 999))
        email = "biuro%d@firma%d.example.pl" % (number, number)
        contact = "%s %s" % (rng.choice(FIRST_NAMES), rng.choice(SURNAMES))
        limit = money(rng.choice([0, 5000, 20000, 50000, 100000]))
        self.add("QKF071", {"CSCUNO": number, "CSCNMZ": name, "CSSAD1": street, "CSSAD2": "", "CSADD3": "",
                            "CSCITY": city, "CSPSCD": postal, "CSCTRY": "Polska", "CSTEL1": phone,
                            "CSAPN1": "", "CSAPN2": "+48 6%02d %03d %03d" % (rng.randint(0, 99), rng.randint(0, 999),
                                                                        rng.randint(0, 999)),
                            "CSF064": email, "CSFREE": "PL", "CSBODY": contact, "CSCUSH": nip, "CSSTCN": 1,
                            "CSIVLK": rng.choice("TN"), "CSTCBC": "STD", "CSCGCP": "A"})
        self.add("QKF070", {"CRCUNO": number, "CRCCCN": payment_type, "CRBRN2": "001",
                            "CRBALN": money(Decimal(rng.randint(0, int(limit) or 3000))), "CRCRDL": limit,
                            "CRPAYC": rng.choice([0, 7, 14, 30]), "CRDSCN": rng.choice([0, 5, 10]),
                            "CRDLPE": money(rng.choice([0, 5, 10])), "CRDIPA": money(rng.choice([0, 3, 8])),
                            "CRDIDP": money(rng.choice([0, 2])), "CRVATN": "PL" + nip, "CRPRCF": "A",
                            "CRLBRP": money(rng.choice([0, 230, 250])), "CRCUSCOD": "K%02d" % rng.randint(1, 20)})
        return {"number": number, "name": name, "street": street, "city": city, "postal": postal, "nip": nip,
                "phone": phone, "payment_type": payment_type, "vehicles": []}

    # --- mechanics and their schedules ---------------------------------------------------------------------
    def fill_mechanics(self):
        rng = self.rng
        self.mechanics = {}
        used = set()
        for branch, name, street, city in self.branches:
            staff = []
            for i in range(6 * self.mechanics_factor):
                while True:
                    person = "%s %s" % (rng.choice(FIRST_NAMES), rng.choice(SURNAMES))
                    if person not in used:
                        used.add(person)
                        break
                mech = branch * 100 + i + 1
                left = i == 5 and branch == 2
                row = {"BBBRAN": branch, "BBMECH": mech, "BBMNAM": person, "BBCA02": "M%d" % (i % 3 + 1),
                       "BBSTRD": iso(datetime.date(rng.randint(2008, 2024), rng.randint(1, 12), 1)),
                       "BBENDD": "2026-08-31" if left else OPEN_TO, "BBSPAT": "P01", "BBSSHF": "Z1",
                       "BBEMPN": "%d%04d" % (50 + int(self.number), mech), "BBTEAM": "A" if i < 3 else "B"}
                self.add("QKF028", row)
                staff.append({"number": mech, "until": datetime.date(2026, 8, 31) if left else None})
                self.add("QKF419", {"QCMECH": mech, "QCSTRD": "2026-01-01", "QCENDD": OPEN_TO, "QCSSHF": "Z1",
                                    "QCSPAT": "P01"})
                # The year's shift plan: Z1 on working days (a shift override without an absence code).
                self.add("QKF497", {"TCMECH": mech, "TCNPRO": "", "TCSHFT": "Z1", "TCSTRD": "2026-01-01",
                                    "TCEXPD": "2026-12-31", "TCSTIM": 7, "TCFTIM": 15, "TCMOND": "Y", "TCTUES": "Y",
                                    "TCWEDN": "Y", "TCTHUR": "Y", "TCFRID": "Y", "TCSATU": "N", "TCSUND": "N"})
            if self.number == "11" and branch == 1:
                # Customer-service staff of the dealer group (numbers from 9000).
                for j, person in enumerate(("Ewa Lisowska", "Jacek Bąk")):
                    self.add("QKF028", {"BBBRAN": branch, "BBMECH": 9001 + j, "BBMNAM": person, "BBCA02": "DO",
                                        "BBSTRD": "2019-04-01", "BBENDD": OPEN_TO, "BBSPAT": "P01", "BBSSHF": "Z1",
                                        "BBEMPN": "619%03d" % (j + 1), "BBTEAM": "S"})
            self.mechanics[branch] = staff
        # Absences: a two-week holiday in summer and a few single days per mechanic.
        self.absent = set()
        for branch in sorted(self.mechanics):
            for mech in self.mechanics[branch]:
                start = rng.randint(120, 200)
                holiday = [d for d in self.days[start:start + 10]]
                singles = [rng.choice(self.days) for _ in range(4)]
                for day in holiday + singles:
                    if (mech["number"], day) in self.absent:
                        continue
                    self.absent.add((mech["number"], day))
                    # Whole-day absences: the entry's text starts with the absence code.
                    self.add("QKF498", {"TDDATE": iso(day), "TDMENO": mech["number"], "TDSTTM": 0, "TDENTM": 0,
                                        "TDTEXT": "XHOLI Urlop wypoczynkowy" if day in holiday
                                        else "XPSCK Zwolnienie lekarskie"})

    # --- documents -----------------------------------------------------------------------------------------
    def fill_documents(self):
        self.clock_plan = {}  # (mechanic, day) -> list of (order, hours)
        self.movements = {b: [] for b, *_ in self.branches}
        self.invoices = []
        self.claim_seq = 0
        for branch, *_ in self.branches:
            order_no = branch * 100000 + int(self.number) * 1000
            for day in self.days:
                for _ in range(self.rng.randint(1, 4)):
                    order_no += 1
                    self.workshop_order(branch, order_no, day)
                for _ in range(self.rng.randint(0, 3)):
                    order_no += 1
                    self.counter_order(branch, order_no, day)
            # Credit notes for a few invoiced orders of the branch.
            invoiced = [inv for inv in self.invoices if inv["branch"] == branch and inv["kind"] == "F"]
            for original in self.rng.sample(invoiced, max(3, len(invoiced) // 40)):
                order_no += 1
                self.credit_note(branch, order_no, original)
            self.receipts(branch)
            self.corrections(branch)
        self.transfers()
        self.stock_take()
        for branch, *_ in self.branches:
            self.write_movements(branch)
        self.write_clockings()
        self.write_stock()

    def pick_customer(self, internal_share=0.05):
        if self.rng.random() < internal_share:
            return self.internal
        return self.rng.choice(self.customers)

    def order_header(self, branch, order_no, customer, kind, channel, day, invoice_day, status, pay_code, user):
        rng = self.rng
        vehicle = customer["vehicles"][0] if customer["vehicles"] and channel == "W" else None
        term = rng.choice(PAYMENT_TERMS[:2]) if customer["payment_type"] == 1 else rng.choice(PAYMENT_TERMS[2:])
        klass = dict((c, k) for c, k, _ in PAY_CODES)[pay_code]
        header = {
            "GNN2": branch, "ORNO": order_no, "GNN1": customer["payment_type"], "STCN": status,
            "CD1": channel, "CD2": kind, "CDC": "E" if klass == "E" else "", "CDD": "I" if klass == "I" else "",
            "CDE": "W" if klass == "W" else "", "CD12": "M" if klass == "M" else "", "CD14": "S" if klass == "S" else "",
            "INDT": iso(invoice_day) if invoice_day else NO_DATE, "ORDT": iso(day),
            "CNUM": customer["number"], "CA30": customer["name"][:45], "ADD1": customer["street"], "ADD2": "",
            "ADD3": "", "CITY": customer["city"], "PSCD": customer["postal"], "TELO": customer["phone"],
            "VATN": customer["nip"], "PRCD": vehicle["AACDE5"] if vehicle else "0",
            "DPNO": 2 if channel == "W" and rng.random() < 0.1 else 1, "PTCD": term[0], "USID": user,
            "NMI1": rng.choice(FIRST_NAMES) + " " + rng.choice(SURNAMES), "NMI2": "",
            "EINV": "N", "ERAT": 1, "ETOT": 0, "CORRT": 0, "FCORR": 0, "CORRF": 0,
        }
        if vehicle:
            header.update({"RGNO": vehicle["AARGNO"], "MILE": rng.randint(20000, 900000), "CHNO": vehicle["AACHNO"],
                           "VIN1": vehicle["AAF010"], "VIN2": vehicle["AACDE1"], "VIN3": vehicle["AAF006"],
                           "CONU": vehicle["AACONU"]})
        if term[0] == "004":
            header["NOTE"] = "Karta: **** %04d" % rng.randint(0, 9999)
        return header

    def part_line(self, branch, line_no, pay_code, qty_range=(1, 4)):
        rng = self.rng
        part = rng.choice(self.catalogue)
        qty = Decimal(rng.randint(*qty_range))
        discount = Decimal(rng.choice([0, 0, 0, 5, 10, 15]))
        amount = money(part["price"] * qty * (100 - discount) / 100)
        self.stock_row(branch, part)
        return {"LNNO": line_no, "LNNX": 0, "PALN": 0, "PSE2": line_no, "PRP1": part["prefix"], "PRT1": part["number"],
                "PDES": part["name"][:30], "PLOC": "R%02d-%02d" % (rng.randint(1, 20), rng.randint(1, 9)),
                "CA02": part["category"], "CDE3": part["product"], "PCNO": pay_code, "STCN": 6,
                "QTP7": qty, "BOQY": 0, "DLQA": qty, "LPPA": qty, "AVCS": part["cost"], "COST": part["cost"],
                "AMNT": amount, "TAXA": amount, "DCTP": discount, "ICVL": 0, "JBNO": 1, "CP72": "",
                "PRDG": part["group"], "FUNG": "F%02d" % rng.randint(1, 9), "CSID": "", "PRSR": "", "FULN": 0,
                "_part": part, "_qty": qty, "_amount": amount}

    def labour_line(self, line_no, pay_code, rate):
        rng = self.rng
        code, text, standard = rng.choice(OPERATIONS)
        hours = Decimal(str(round(standard * rng.uniform(0.6, 1.6), 1))).quantize(Decimal("0.1"))
        amount = money(hours * rate)
        return {"LNN1": line_no, "LNNX": 0, "PALN": 0, "FULN": 0, "JBNO": 1, "ONUM": code, "OTXT": text,
                "HOUR": hours, "QNT1": 1, "AMNT": amount, "TAXA": amount, "LBRP": rate, "PRC1": rate, "DCTP": 0,
                "PCNO": pay_code, "CDE9": "", "RWSV": "RW%02d" % (OPERATIONS.index((code, text, standard)) + 1),
                "STCN": 6, "VOP1": "", "LBHR": 0, "_hours": hours, "_amount": amount, "_op": code}

    def workshop_order(self, branch, order_no, day):
        rng = self.rng
        customer = self.pick_customer()
        if customer is self.internal:
            pay_code = "11"
        else:
            pay_code = rng.choices(["10", "20", "30", "31"], weights=[80, 10, 6, 4])[0]
        open_order = day >= datetime.date(YEAR, 12, 1) and rng.random() < 0.6
        invoice_day = None if open_order else self.working_day_after(day, rng.choice([0, 0, 1, 2, 3]))
        rate = Decimal("250.00") if self.number != "04" else Decimal("235.00")
        labour = [self.labour_line(i + 1, pay_code, rate) for i in range(rng.randint(1, 3))]
        parts = [self.part_line(branch, i + 1, pay_code) for i in range(rng.randint(0, 4))]
        # Sublet work now and then (cost of an outside firm).
        if rng.random() < 0.05:
            sub = self.labour_line(len(labour) + 1, pay_code, rate)
            sub.update({"VOP1": "F", "LBHR": money(rng.uniform(150, 900)), "ONUM": "SUBLET", "OTXT": "Usługa obca"})
            labour.append(sub)
        user = rng.choice(USERS)[0]
        self.assign_mechanics(branch, order_no, day, labour)
        self.finish_order(branch, order_no, customer, "F", "W", day, invoice_day, pay_code, user, parts, labour)

    def counter_order(self, branch, order_no, day):
        rng = self.rng
        customer = self.pick_customer(internal_share=0)
        parts = [self.part_line(branch, i + 1, "12", (1, 6)) for i in range(rng.randint(1, 5))]
        user = rng.choice(USERS)[0]
        self.finish_order(branch, order_no, customer, "F", "3", day, day, "12", user, parts, [])

    def credit_note(self, branch, order_no, original):
        """A credit note (AJCD2 'C') taking back part of an invoice: positive values, sign from the kind."""
        rng = self.rng
        parts = [dict(line) for line in original["parts"][:1]]
        labour = [dict(line) for line in original["labour"][:1]] if not parts else []
        day = self.working_day_after(original["day"], rng.randint(4, 20))
        customer = original["customer"]
        self.finish_order(branch, order_no, customer, "C", original["channel"], day, day, original["pay_code"],
                          original["user"], parts, labour, credited=original["invoice"])

    def assign_mechanics(self, branch, order_no, day, labour):
        staff = [m for m in self.mechanics[branch] if (m["until"] is None or day <= m["until"])
                 and (m["number"], day) not in self.absent]
        for line in labour:
            if line["VOP1"] == "F" or not staff or self.rng.random() < 0.04:
                line["_mech"] = 0
                continue
            mech = min(staff, key=lambda m: (sum(h for _, h in self.clock_plan.get((m["number"], day), [])),
                                             m["number"]))
            clocked = (line["_hours"] * Decimal(str(round(self.rng.uniform(0.8, 1.25), 2)))).quantize(CENT)
            self.clock_plan.setdefault((mech["number"], day), []).append((order_no, clocked))
            line["_mech"] = mech["number"]
            line["_clocked"] = clocked

    def finish_order(self, branch, order_no, customer, kind, channel, day, invoice_day, pay_code, user, parts, labour,
                     credited=0, department=None):
        rng = self.rng
        status = 6 if invoice_day else rng.choice([0, 1])
        archive = order_archived(invoice_day)
        header = self.order_header(branch, order_no, customer, kind, channel, day, invoice_day, status, pay_code, user)
        if department is not None:
            header["DPNO"] = department
        parts_value = sum((l["_amount"] for l in parts), Decimal(0))
        labour_value = sum((l["_amount"] for l in labour if l["VOP1"] != "F"), Decimal(0))
        sublet_value = sum((money(l["LBHR"]) for l in labour if l["VOP1"] == "F"), Decimal(0))
        net = parts_value + labour_value + sublet_value
        vat = money(net * Decimal("0.23")) if pay_code != "11" else Decimal(0)
        warranty = money(net) if pay_code == "20" else Decimal(0)
        invoice_no = 0
        if invoice_day:
            invoice_no = self.seq(self.invoice_seq, branch, branch * 1000000 + int(self.number) * 10000)
        header.update({"INVN": invoice_no, "INVC": 0, "CRNO": credited, "SUBV": net, "VATX": vat, "ITOT": net + vat,
                       "FAM1": warranty, "TOLV": labour_value, "TOPV": parts_value, "TOSV": sublet_value})
        if invoice_day and pay_code == "10" and rng.random() < 0.03:
            rate = Decimal("4.2750")
            header.update({"EINV": "T", "ERAT": rate, "ETOT": money((net + vat) / rate)})
        # Current (AJ..) or archive (AT..) generation.
        hp, lp, yp, lzp, mp = ("AT", "NL", "NM", "NN", "NO") if archive else ("AJ", "LX", "LY", "LZ", "MA")
        self.add("QKF020" if archive else "QKF010", {hp + k: v for k, v in header.items()})
        self.add("QKF020EX" if archive else "QKF010EX",
                 {hp + "EGNN2": branch, hp + "EORNO": order_no} if not archive else
                 {"ATEGNN2": branch, "ATEORNO": order_no, "ATCORRT": 0})
        # Packages and kits: now and then a service package (line 90) whose part lines belong to it and to its
        # kit line 1 (LXLNNX = MALNNO, LXPALN = LZLNNO).
        package = None
        if parts and channel == "W" and kind == "F" and rng.random() < 0.06:
            package = "ZTNAVO.1%02d" % rng.randint(0, 30) if rng.random() < 0.5 else "PAK.SERW.%02d" % rng.randint(1, 9)
            for line in parts:
                line.update({"LNNX": 90, "PALN": 1, "ICVL": 1})
        if package:
            self.add("QKF353" if archive else "QKF313",
                     {mp + "BRNN": branch, mp + "ORNO": order_no, mp + "LNNO": 90, mp + "ONUM": package,
                      mp + "PSEQ": 1, mp + "PRCD": "5", mp + "F040": "Pakiet serwisowy " + package,
                      mp + "PACA": parts_value, mp + "ORPC": parts_value, mp + "TAXA": parts_value})
            self.add("QKF352" if archive else "QKF312",
                     {lzp + "BRN2": branch, lzp + "ORNO": order_no, lzp + "LNNO": 1,
                      lzp + "TEXT": "ZESTAW %s 00000000%02d" % (package, branch), lzp + "KPHD": "KIT01",
                      lzp + "STCN": 6})
        for line in parts:
            row = {lp + k: v for k, v in line.items() if not k.startswith("_")}
            row.update({lp + "BRNN": branch, lp + "ORNO": order_no, lp + "CNUM": customer["number"]})
            if not invoice_day:
                row[lp + "STCN"] = rng.choice([1, 3, 5])
            self.add("QKF350" if archive else "QKF310", row)
        for line in labour:
            row = {yp + k: v for k, v in line.items() if not k.startswith("_")}
            row.update({yp + "BRNN": branch, yp + "ORNO": order_no, yp + "CNUM": customer["number"]})
            if not invoice_day:
                row[yp + "STCN"] = rng.choice([1, 3])
            self.add("QKF351" if archive else "QKF311", row)
            self.add("QKF053", {"CABRNN": branch, "CAORNO": order_no, "CALNNO": line["LNN1"], "CAMLIN": 1,
                                "CAMMEC": line.get("_mech", 0), "CAMTIM": line["_hours"],
                                "CATTIM": line.get("_clocked", 0)})
        if not invoice_day:
            for line in parts:
                self.movement(branch, day, "A", "90", line, 0, customer, pay_code, order_no)
            return
        self.invoice(branch, invoice_no, order_no, customer, kind, channel, invoice_day, header, archive, parts, labour,
                     pay_code, credited, net, vat, warranty, user, day)

    def invoice(self, branch, invoice_no, order_no, customer, kind, channel, day, header, archive, parts, labour,
                pay_code, credited, net, vat, warranty, user, order_day):
        rng = self.rng
        fp = "EF" if invoice_archived(day) else "FX"
        self.add("QKF110" if invoice_archived(day) else "QKF164",
                 {fp + "BRNN": branch, fp + "INVN": invoice_no, fp + "ORNO": order_no, fp + "CNUM": customer["number"],
                  fp + "IDAT": iso(day), fp + "CDE1": "W" if pay_code == "20" else "",
                  fp + "CDE2": "C" if kind == "C" else "F", fp + "TAM1": net if vat else 0,
                  fp + "VAT1": vat, fp + "TAM2": 0 if vat else net, fp + "ITO1": net, fp + "ITO2": net + vat,
                  fp + "FAM1": warranty, fp + "DISX": 0,
                  fp + "DLDT": iso(day + datetime.timedelta(days=dict((c, d) for c, _, d in PAYMENT_TERMS)[header["PTCD"]])),
                  fp + "CRNO": credited})
        if day >= datetime.date(YEAR, 2, 1) and rng.random() < 0.7:
            # A KSeF number is 35 characters: tax number, day, 12 hex digits and a 2-digit check. The second half
            # of the hex part comes from the first, so the demo's random stream stays as it was.
            serial = rng.randint(0, 0xFFFFFF)
            ksef = "%s-%s-%06X%06X-%02X" % (customer["nip"], day.strftime("%Y%m%d"), serial, (serial * 7919) & 0xFFFFFF,
                                            rng.randint(0, 255))
            self.add("QKF875", {"I9BRNN": branch, "I9INVN": invoice_no, "I9EXIN": ksef})
            self.add("QKF847", {"HRBRAN": branch, "HRINVN": invoice_no, "HRORNO": order_no, "HRINVSTS": 6,
                                "HRDTTIME": "%s 18:%02d:00.000000" % (iso(day), rng.randint(0, 59)),
                                "HRRESP": "Przyjęto", "HRTBAI": ksef, "HRCONFDT": iso(day),
                                "HRCONFTM": "18:%02d:30" % rng.randint(0, 59)})
        if kind == "C":
            self.add("QKF455", {"RMBRNN": branch, "RMORNO": order_no, "RMINVN": invoice_no, "RMINVNC": credited,
                                "RMCORRT": 0, "RMCORRF": 1})
        klass = dict((c, k) for c, k, _ in PAY_CODES)[pay_code]
        for line in labour:
            self.add("QKF293" if archive else "QKF162",
                     {("LG" if archive else "FV") + k: v for k, v in {
                         "BRNN": branch, "DATX": iso(day), "CNUM": customer["number"], "CDE3": klass, "PRCD": "0",
                         "CRCD": "PLN", "CDE6": "", "HOUR": line["_hours"], "SPRC": line["_amount"],
                         "COST": money(line["_hours"] * Decimal("95.00")), "INVN": invoice_no,
                         "ONUM": line["_op"]}.items()})
        mm = "49" if channel == "W" else "40"
        for line in parts:
            self.movement(branch, day, "J" if kind == "C" else "I", mm, line, invoice_no, customer, pay_code, order_no,
                          credit=kind == "C")
        record = {"branch": branch, "invoice": invoice_no, "order": order_no, "customer": customer, "kind": kind,
                  "channel": channel, "day": day, "parts": parts, "labour": labour, "pay_code": pay_code,
                  "user": user}
        self.invoices.append(record)
        if pay_code == "20" and kind == "F":
            self.claim(branch, order_no, invoice_no, day, parts, labour)

    def claim(self, branch, order_no, invoice_no, day, parts, labour):
        rng = self.rng
        self.claim_seq += 1
        claim_no = branch * 10000 + self.claim_seq
        status = rng.choice("1234452")
        labour_value = sum((l["_amount"] for l in labour), Decimal(0))
        parts_value = sum((l["_amount"] for l in parts), Decimal(0))
        paid = status in "234"
        self.host.add(self.library, "QKF065", {
            "STAT": status, "CLMTYP": rng.choice("1112234"), "BRNZ": branch, "CLMZ": claim_no, "JOBZ": 101,
            "ORDZ": order_no, "LABCLM": labour_value, "MATCLM": parts_value, "SUBCLM": 0,
            "LABCRD": labour_value if paid else 0, "MATCRD": parts_value if paid else 0, "SUBCRD": 0,
            "LABADJ": 0, "MATADJ": 0, "SUBADJ": 0, "ADDDAT": iso(day)})
        if paid:
            self.add("QKF326", {"MNBRNZ": branch, "MNCLMZ": claim_no, "MNJOBZ": 101, "MNCRDZ": 700000 + claim_no})

    # --- stock movements -----------------------------------------------------------------------------------
    def movement(self, branch, day, kind, mm, line, invoice_no, customer, pay_code, order_no, credit=False):
        part = line["_part"]
        self.movements[branch].append({
            "day": day, "time": hhmmss(self.rng), "kind": kind, "part": part, "qty": line["_qty"],
            "delta": line["_qty"] if credit else (-line["_qty"] if kind == "I" else Decimal(0)),
            "row": {"DXCDE1": kind, "DXCDE2": "C" if credit else "", "DXCDE3": "K1" if credit else "",
                    "DXCDE4": "S", "DXCDE5": part["product"], "DXMM02": mm, "DXSTKM": 0, "DXREFN": "",
                    "DXBTID": "%07d" % order_no, "DXTRNC": (line["_amount"] / line["_qty"]).quantize(Decimal("0.0001")),
                    "DXSPRC": part["cost"], "DXAVCS": part["cost"], "DXTRND": line["_amount"], "DXVAPC": 23,
                    "DXCS06": customer["number"], "DXCP03": invoice_no, "DXPCCZ": pay_code, "DXORNP": order_no,
                    "DXLNNO": line["LNNO"], "DXNMID": "JKOWAL"}})

    def next_document(self, branch, kind):
        return self.seq(self.doc_seq, (branch, kind), {"PZ": 5000, "PR": 7000, "MM": 8000, "IN": 9000}[kind])

    def posting(self, branch, day, user, document, reference, amount, trade, negative=False):
        self.add("QKF151", {"FUBRAN": "%010d" % branch, "FUUSID": user, "FUPODT": iso(day), "FUSTKM": str(document),
                            "FUREFE": reference, "FUDRVP": money(abs(amount)), "FUTRAT": trade,
                            "FUYNC1": "N" if negative else "T"})

    def receipts(self, branch):
        """Goods receipts (PZ): about two a week, several parts from one supplier each."""
        rng = self.rng
        for day in self.days:
            if rng.random() > 0.4:
                continue
            supplier = rng.choice(SUPPLIERS)[0]
            document = self.next_document(branch, "PZ")
            invoice_ref = "FV/%d/%05d" % (YEAR, rng.randint(1, 99999))
            # Now and then two receipts share a supplier invoice (a collective receipt).
            if rng.random() < 0.1 and hasattr(self, "_last_invoice_ref"):
                invoice_ref = self._last_invoice_ref
            self._last_invoice_ref = invoice_ref
            user = rng.choice(USERS)[0]
            order_ref = "ZAM/%d/%04d" % (YEAR, rng.randint(1, 9999))
            for line_no in range(1, rng.randint(2, 8)):
                part = rng.choice(self.catalogue)
                self.stock_row(branch, part)
                qty = Decimal(rng.randint(5, 30))
                value = money(part["cost"] * qty)
                self.movements[branch].append({
                    "day": day, "time": hhmmss(rng, 7, 10), "kind": "D", "part": part, "qty": qty, "delta": qty,
                    "row": {"DXCDE1": "D", "DXCDE4": "S", "DXCDE5": part["product"], "DXMM02": "01",
                            "DXSTKM": document, "DXREFN": str(document), "DXBTID": order_ref, "DXINVN": invoice_ref,
                            "DXINVD": iso(day - datetime.timedelta(days=rng.randint(0, 3))),
                            "DXORDA": "DST%06d" % rng.randint(1, 999999),
                            # Ordered and received the same day, so the receipt copies find the delivery by
                            # its order date; the draw stays so that the rest of the data does not move.
                            "DXORDT": iso([day, rng.randint(3, 20)][0]), "DXQTP1": qty,
                            "DXTRNC": part["cost"], "DXSPRC": part["cost"], "DXAVCS": part["cost"],
                            "DXTRND": value, "DXSUCD": supplier, "DXLNNO": line_no, "DXNMID": user}})
                self.posting(branch, day, user, document, invoice_ref, value, "GR")

    def corrections(self, branch):
        """Stock corrections (PR) with their reason texts and postings."""
        rng = self.rng
        for day in self.days:
            if rng.random() > 0.1:
                continue
            part = rng.choice(self.catalogue)
            self.stock_row(branch, part)
            qty = Decimal(rng.choice([-3, -2, -1, -1, 1, 2]))
            document = self.next_document(branch, "PR")
            time = hhmmss(rng)
            reference = "KOR/%d/%04d" % (YEAR, document)
            value = money(part["cost"] * qty)
            self.movements[branch].append({
                "day": day, "time": time, "kind": "E", "part": part, "qty": qty, "delta": qty,
                "row": {"DXCDE1": "E", "DXCDE4": "K", "DXCDE5": part["product"], "DXMM02": "70", "DXSTKM": document,
                        "DXREFN": str(document), "DXBTID": reference, "DXTRNC": part["cost"], "DXSPRC": part["cost"],
                        "DXAVCS": part["cost"], "DXTRND": value, "DXNMID": "PWISNIE"}})
            self.posting(branch, day, "PWISNIE", document, reference, value,
                         rng.choice(["SA", "CA", "SC"]), negative=qty < 0)
            self.add("QKF482", {"SNBRNN": branch, "SNPRPR": part["prefix"], "SNPART": part["number"],
                                "SNDATE": iso(day), "SNTIME": time, "SNTEXT": rng.choice(CORRECTION_REASONS)})

    def transfers(self):
        """Transfers (MM) between the two branches, with their lines and postings on both sides."""
        rng = self.rng
        (b1, *_), (b2, *_) = self.branches
        batch = 0
        for day in self.days:
            if rng.random() > 0.12:
                continue
            batch += 1
            source, target = (b1, b2) if rng.random() < 0.6 else (b2, b1)
            btid = "%010d%010d%06d" % (source, target, batch)
            out_doc = self.next_document(source, "MM")
            in_doc = self.next_document(target, "MM")
            time = hhmmss(rng)
            total = Decimal(0)
            for part in rng.sample(self.catalogue, rng.randint(1, 4)):
                self.stock_row(source, part)
                self.stock_row(target, part)
                qty = Decimal(rng.randint(1, 5))
                value = money(part["cost"] * qty)
                total += value
                self.add("QKF143", {"FMBRNF": source, "FMBRNT": target, "FMSERN": batch, "FMPRPR": part["prefix"],
                                    "FMPRTN": part["number"]})
                for branch, kind, mm, doc, delta in ((source, "M", "61", out_doc, -qty), (target, "N", "60", in_doc, qty)):
                    self.movements[branch].append({
                        "day": day, "time": time, "kind": kind, "part": part, "qty": qty, "delta": delta,
                        "row": {"DXCDE1": kind, "DXCDE4": "S", "DXCDE5": part["product"], "DXMM02": mm,
                                "DXSTKM": doc, "DXREFN": "MM%06d" % batch, "DXBTID": btid, "DXTRNC": part["cost"],
                                "DXSPRC": part["cost"], "DXAVCS": part["cost"], "DXTRND": value,
                                "DXNMID": "ANOWAK"}})
            self.posting(source, day, "ANOWAK", out_doc, btid, total, "IF", negative=True)
            self.posting(target, day, "ANOWAK", in_doc, btid, total, "IT")

    def stock_take(self):
        """One stock-take at the end of June per branch: batch lines and the differences it booked."""
        rng = self.rng
        day = datetime.date(YEAR, 6, 30)
        for branch, *_ in self.branches:
            batch = "W%d%05d" % (branch, int(self.number))
            document = self.next_document(branch, "IN")
            keys = sorted(k for k in self.stock if k[0] == branch)
            for line_no, key in enumerate(keys[:40], 1):
                part = next(p for p in self.catalogue if (p["prefix"], p["number"]) == key[1:])
                counted = Decimal(rng.randint(5, 40))
                self.add("QKF131", {"FABCHZ": batch, "FALNUM": line_no, "FABRNN": branch, "FAPRPR": part["prefix"],
                                    "FAPRTN": part["number"], "FAPLOC": "R%02d-%02d" % (line_no % 20 + 1, 1),
                                    "FACP71": counted, "FAORIG": counted})
                if line_no % 9 == 0:
                    delta = Decimal(rng.choice([-2, -1, 1]))
                    self.movements[branch].append({
                        "day": day, "time": 170000 + line_no, "kind": "F", "part": part, "qty": delta,
                        "delta": delta,
                        "row": {"DXCDE1": "F", "DXCDE4": "I", "DXCDE5": part["product"], "DXMM02": "80",
                                "DXSTKM": document, "DXREFN": batch, "DXBTID": "INW/%s" % batch,
                                "DXTRNC": part["cost"], "DXSPRC": part["cost"], "DXAVCS": part["cost"],
                                "DXTRND": money(part["cost"] * delta), "DXNMID": "PWISNIE"}})

    def write_movements(self, branch):
        """Movements in time order with the stock after each one; the archive generation before
        MOVEMENTS_CURRENT_FROM."""
        moves = self.movements[branch]
        moves.sort(key=lambda m: (m["day"], m["time"], m["kind"], m["part"]["prefix"], m["part"]["number"]))
        for m in moves:
            key = (branch, m["part"]["prefix"], m["part"]["number"])
            self.stock[key] += m["delta"]
            if self.stock[key] < 0:
                self.stock[key] = Decimal(0)
            row = dict(m["row"])
            row.update({"DXBRNN": branch, "DXPRPR": m["part"]["prefix"], "DXPRTN": m["part"]["number"],
                        "DXDATP": iso(m["day"]), "DXTIMP": m["time"], "DXTRQY": m["qty"],
                        "DXQTP2": self.stock[key]})
            row.setdefault("DXORDT", iso(m["day"]))
            row.setdefault("DXINVD", iso(m["day"]))
            if m["kind"] == "D":
                self.last_receipt = getattr(self, "last_receipt", {})
                self.last_receipt[key] = m["day"]
            if m["day"] < MOVEMENTS_CURRENT_FROM:
                self.add("QKF069", {"CQ" + k[2:]: v for k, v in row.items()})
            else:
                self.add("QKF102", row)

    def write_stock(self):
        rng = self.rng
        receipts = getattr(self, "last_receipt", {})
        for key in sorted(self.stock):
            branch, prefix, number = key
            part = next(p for p in self.catalogue if (p["prefix"], p["number"]) == (prefix, number))
            self.add("QKF100", {
                "DVBRNN": branch, "DVPRPR": prefix, "DVPRTN": number, "DVPDE1": part["name"][:30],
                "DVPDE2": part["name"].upper()[:30], "DVPLOC": "R%02d-%02d" % (rng.randint(1, 20), rng.randint(1, 9)),
                "DVCDE1": part["product"], "DVCA02": part["category"], "DVCOS1": part["cost"],
                "DVCOS2": (part["cost"] * Decimal(rng.choice(["0.97", "1.00", "1.02"]))).quantize(Decimal("0.0001")),
                "DVREPA": part["price"], "DVSTKN": self.stock[key], "DVSTKM": rng.choice([0, 2, 5, 10]),
                "DVASTK": self.stock[key], "DVPWIP": 0, "DVOOQT": rng.choice([0, 0, 5]), "DVBPQY": 0,
                "DVLRDT": iso(receipts.get(key, datetime.date(2025, rng.randint(1, 12), 10))),
                "DVLSDT": iso(self.days[rng.randint(0, len(self.days) - 1)]), "DVPRDG": part["group"],
                "DVSCLS": rng.choice(["A", "B", "C"]), "DVCUSC": "", "DVNTWT": Decimal(rng.randint(1, 9000)) / 1000,
                "DVCOFO": part["group"]})

    # --- clockings -----------------------------------------------------------------------------------------
    def working_time_extras(self, wrng, day, clocked, end):
        """Pay categories of the working-time cards on one mechanic's day, from their own generator (so the
        rest of the data stays as it was): work on a statutory holiday is 100 % overtime (AC), a few evenings
        bring night hours (AD) on the day's last order, and a few afternoons are time off taken back for
        overtime, hour for hour (OG) or at 1.5 hours off per hour (OF). Returns the day's new end."""
        if day in self.holidays:
            clocked[:] = [(job, begin, hours, "AC" if job[0].isdigit() else category)
                          for job, begin, hours, category in clocked]
            return end
        draw = wrng.random()
        orders = [job for job, *_ in clocked if job[0].isdigit()]
        if draw < 0.05 and orders:
            clocked.append((orders[-1], Decimal("21.00"), Decimal("1.50"), "AD"))
            return Decimal("22.50")
        last = clocked[-1]
        if draw > 0.96 and last[0] in ("XTECH", "XCLEA", "XTEAB"):
            code, category = ("XODBG", "OG") if draw > 0.98 else ("XODBF", "OF")
            clocked[-1] = (code, last[1], last[2], category)
        return end

    def write_clockings(self):
        rng = self.rng
        wrng = random.Random(20265000 + int(self.number))
        self.holidays = polish_holidays(YEAR)
        for branch, *_ in self.branches:
            for mech in self.mechanics[branch]:
                number = mech["number"]
                for day in self.days:
                    if (mech["until"] and day > mech["until"]) or (number, day) in self.absent:
                        continue
                    start = Decimal("7.00")
                    entries = list(self.clock_plan.get((number, day), []))
                    clocked = []
                    lunch_done = False
                    for order_no, hours in entries:
                        if not lunch_done and start >= Decimal("11.00"):
                            clocked.append(("XLNCH", start, Decimal("0.50"), ""))
                            start += Decimal("0.50")
                            lunch_done = True
                        clocked.append(("%07d" % order_no, start, hours, "AB" if start + hours > 16 else ""))
                        start += hours
                    if not lunch_done:
                        clocked.append(("XLNCH", max(start, Decimal("11.00")), Decimal("0.50"), ""))
                        start = max(start, Decimal("11.00")) + Decimal("0.50")
                    if start < Decimal("15.00"):
                        code = rng.choice(["XTECH", "XTECH", "XCLEA", "XTEAB"])
                        clocked.append((code, start, Decimal("15.00") - start, ""))
                        start = Decimal("15.00")
                    start = self.working_time_extras(wrng, day, clocked, start)
                    for job, begin, hours, category in clocked:
                        self.add("QKF012", {"ALBRNN": branch, "ALJNUM": job, "ALMECH": number, "ALJBDT": iso(day),
                                            "ALTM41": begin, "ALTM42": begin + hours, "ALSP42": hours,
                                            "ALCDE1": category, "ALCS72": hours, "ALAVAL": "T", "ALSRCE": "T"})
                    self.add("QKF014", {"ANBRNN": branch, "ANINDT": iso(day), "ANMECH": number, "ANSTIM": 7,
                                        "ANFTIM": min(start, Decimal("23.00")), "ANSPEL": min(start, Decimal("23.00")) - 7})
                    self.add("QKF559", {"VMBRAN": branch, "VMDATE": iso(day), "VMMECH": number, "VMAVAL": "7.5"})

    # --- the rest ------------------------------------------------------------------------------------------
    def fill_misc(self):
        rng = self.rng
        # Sundry invoices (rent of a bay, training) in both branches.
        for branch, *_ in self.branches:
            for i in range(12):
                customer = rng.choice(self.customers)
                day = self.days[i * 20 + rng.randint(0, 10)]
                invoice_no = self.seq(self.invoice_seq, branch, branch * 1000000 + int(self.number) * 10000)
                self.add("QKF145", {"FOBRNN": branch, "FOINVN": invoice_no, "FOCUNO": customer["number"],
                                    "FOCNMZ": customer["name"][:45], "FOADD1": customer["street"], "FOADD2": "",
                                    "FOADD3": "", "FOADD4": customer["city"], "FOPSCD": customer["postal"],
                                    "FOVATN": customer["nip"], "FOSTCD": "P", "FODATE": iso(day),
                                    "FOCREF": "Najem stanowiska %02d/%d" % (i + 1, YEAR),
                                    "FOAREF": "Umowa UM-%03d" % rng.randint(1, 300), "FOCRCD": "PLN",
                                    "FOPTCD": "014", "FOVATC": "23"})
                net = money(rng.uniform(300, 4000))
                self.add("QKF146", {"FPBRNN": branch, "FPINVN": invoice_no, "FPLNNO": 1, "FPNETT": net,
                                    "FPTXAM": money(net * Decimal("0.23"))})
        # Service contracts of a few vehicles.
        for i, customer in enumerate(self.customers[:6]):
            contract = 3000 + i
            self.add("TFF155", {"FYCONO": contract, "FYCOTP": "850" if i % 2 else "851", "FYSTDN": 20 + i,
                                "FYANCD": 100 + i, "FYFGAC": "T", "FYSTAT": "A"})
            self.add("TFF156", {"FZCONO": contract, "FZLINE": "3414 KONTRAKT AKTYWNY" if i % 3 else "3400 ZAWIESZONY"})
        # Part-line audit of a few orders.
        for branch, *_ in self.branches:
            for i in range(8):
                part = rng.choice(self.catalogue)
                day = iso(rng.choice(self.days))
                order_no = branch * 100000 + int(self.number) * 1000 + rng.randint(1, 400)
                row = {"BRAN": branch, "CUST": rng.choice(self.customers)["number"], "ORNO": order_no,
                       "PAPR": part["prefix"], "PANO": part["number"], "OQTY": 2, "DQTY": 1, "PRCB": part["price"],
                       "PRCA": part["price"], "DSCB": 0, "DSCA": 5, "USER": "ANOWAK", "DATE": day, "TIME": hhmmss(rng)}
                self.add("TFF220" if i % 2 else "TFF221", {("AU" if i % 2 else "AV") + k: v for k, v in row.items()})
                self.add("QKF639", {"G6BRAN": branch, "G6CNUM": row["CUST"], "G6ORNO": order_no,
                                    "G6PRPR": part["prefix"], "G6PART": part["number"], "G6OQTY": 3, "G6NQTY": 2,
                                    "G6USER": "JKOWAL", "G6DATE": day, "G6TIME": row["TIME"]})

    def fill_invoice_statement_extras(self):
        """Advance invoices (kind D) on invoiced orders, one corrected by a credit note, and sundry invoices (kind M)
        in the invoice files, from a generator of their own so that the rest of the data stays as it was."""
        rng = random.Random(20267000 + int(self.number))
        for branch, *_ in self.branches:
            records = [r for r in self.invoices if r["branch"] == branch and r["kind"] == "F" and r["pay_code"] == "10"]
            advances = []
            for record in rng.sample(records, min(5, len(records))):
                day = self.days[max(0, self.day_index[record["day"]] - rng.randint(3, 15))]
                net = money(rng.choice([1000, 2500, 5000, 12000]))
                advances.append(self.statement_invoice(rng, branch, record["order"], record["customer"], day, "D", "F",
                                                       net, 0, ksef=rng.random() < 0.8))
            # The first advance taken back by a credit note of kind D.
            first = advances[0]
            self.statement_invoice(rng, branch, first["order"], first["customer"],
                                   self.working_day_after(first["day"], 2), "D", "C", first["net"], first["invoice"],
                                   ksef=True)
            for i in range(2):
                customer = rng.choice(self.customers)
                day = self.days[40 + i * 90 + rng.randint(0, 20)]
                net = money(rng.uniform(300, 3000))
                sundry = self.statement_invoice(rng, branch, 0, customer, day, "M", "F", net, 0, ksef=True)
                self.add("QKF145", {"FOBRNN": branch, "FOINVN": sundry["invoice"], "FOCUNO": customer["number"],
                                    "FOCNMZ": customer["name"][:45], "FOADD1": customer["street"], "FOADD4": customer["city"],
                                    "FOPSCD": customer["postal"], "FOVATN": customer["nip"], "FOSTCD": "P",
                                    "FODATE": iso(day), "FOCREF": "Szkolenie kierowców %d/%d" % (i + 1, YEAR),
                                    "FOCRCD": "PLN", "FOPTCD": "014", "FOVATC": "23", "FOCORRT": 0, "FOFCORR": 0,
                                    "FOCORRF": 0})
                self.add("QKF146", {"FPBRNN": branch, "FPINVN": sundry["invoice"], "FPLNNO": 1, "FPNETT": net,
                                    "FPTXAM": money(net * Decimal("0.23"))})

    def statement_invoice(self, rng, branch, order_no, customer, day, kind, credit, net, corrected, ksef):
        invoice_no = self.seq(self.invoice_seq, branch, branch * 1000000 + int(self.number) * 10000)
        vat = money(net * Decimal("0.23"))
        fp = "EF" if invoice_archived(day) else "FX"
        self.add("QKF110" if invoice_archived(day) else "QKF164",
                 {fp + "BRNN": branch, fp + "INVN": invoice_no, fp + "ORNO": order_no, fp + "CNUM": customer["number"],
                  fp + "IDAT": iso(day), fp + "CDE1": kind, fp + "CDE2": credit, fp + "TAM1": net, fp + "VAT1": vat,
                  fp + "ITO1": net, fp + "ITO2": net + vat, fp + "DLDT": iso(day + datetime.timedelta(days=14)),
                  fp + "CRNO": corrected})
        if kind == "D":
            self.add("QKF455", {"RMBRNN": branch, "RMORNO": order_no, "RMINVN": invoice_no, "RMINVNC": corrected,
                                "RMCORRT": 0, "RMCORRF": 1 if credit == "C" else 0})
        if ksef:
            serial = rng.randint(0, 0xFFFFFF)
            number = "%s-%s-%06X%06X-%02X" % (customer["nip"], day.strftime("%Y%m%d"), serial,
                                               (serial * 7919) & 0xFFFFFF, rng.randint(0, 255))
            self.add("QKF875", {"I9BRNN": branch, "I9INVN": invoice_no, "I9EXIN": number})
        return {"invoice": invoice_no, "order": order_no, "customer": customer, "day": day, "net": net}

    def fill_query_library(self):
        """The dealer's query library: report rights and the daily stock-value snapshots."""
        for row in rights_rows(self.key):
            self.host.add(self.query_library, "BRXREPORTS", row)
        rng = random.Random(20269000 + int(self.number))
        value = {(b, p): Decimal(rng.randint(150000, 900000)) for b, *_ in self.branches for p in ("KT", "ZT", "OLE")}
        day = datetime.date(YEAR, 1, 1)
        while day <= LAST_DAY:
            stamp = "06:00:00"
            for key in sorted(value):
                value[key] = money(value[key] * Decimal(str(1 + rng.uniform(-0.01, 0.01))))
            total = sum(value.values(), Decimal(0))
            self.host.add(self.query_library, "STANWARMAG",
                          {"BREAKLVL": "1", "DATASTANU": iso(day), "CZASSTANU": stamp, "DVBRNN": 0, "DVPRPR": "",
                           "ILOSCPOZ": len(self.catalogue) * 2, "ILOSC": 0, "WARTOSC": total})
            for branch, *_ in self.branches:
                self.host.add(self.query_library, "STANWARMAG",
                              {"BREAKLVL": "2", "DATASTANU": iso(day), "CZASSTANU": stamp, "DVBRNN": branch,
                               "DVPRPR": "", "ILOSCPOZ": len(self.catalogue), "ILOSC": 0,
                               "WARTOSC": sum((v for (b, _), v in value.items() if b == branch), Decimal(0))})
                for prefix in ("KT", "OLE", "ZT"):
                    self.host.add(self.query_library, "STANWARMAG",
                                  {"BREAKLVL": "3", "DATASTANU": iso(day), "CZASSTANU": stamp, "DVBRNN": branch,
                                   "DVPRPR": prefix, "ILOSCPOZ": len(self.catalogue) // 3, "ILOSC": 0,
                                   "WARTOSC": value[(branch, prefix)]})
            day += datetime.timedelta(days=1)

    def fill(self):
        self.fill_reference()
        self.fill_parts()
        self.fill_customers()
        self.fill_mechanics()
        self.fill_documents()
        self.fill_misc()
        self.fill_invoice_statement_extras()
        if self.number == "11":
            # Partial corrections: a few archived labour and part lines left out of the group's sales.
            for row in self.host.rows[self.library]["QKF351"][:5]:
                self.add("QKF840", {"HFBRNN": row[0], "HFORNO": row[1], "HFLNNO": row[2]})
        self.fill_query_library()
        if self.number == "11":
            self.fill_group_card_extras()

    def fill_group_card_extras(self):
        """The dealer group's card: in November per branch an invoiced order whose labour nobody clocked (the
        hours without a mechanic) and a labour credit note; the customer-service staff's clockings of the year.
        Made last, on a random stream of its own, so that the rest of the data stays as it was."""
        saved, self.rng = self.rng, random.Random(20261111)
        try:
            day = self.working_day_after(datetime.date(YEAR, 11, 16), 0)
            for branch, *_ in self.branches:
                order_no = branch * 100000 + 99000
                rate = Decimal("250.00")
                labour = [self.labour_line(i + 1, "10", rate) for i in range(2)]
                for line in labour:
                    line["_mech"] = 0
                self.finish_order(branch, order_no + 1, self.customers[0], "F", "W", day, day, "10",
                                  USERS[0][0], [], labour)
                credit = [self.labour_line(1, "10", rate)]
                credit[0].update({"_mech": self.mechanics[branch][0]["number"], "_clocked": 0})
                self.finish_order(branch, order_no + 2, self.customers[1], "C", "W", day, day, "10",
                                  USERS[0][0], [], credit, credited=self.invoices[-1]["invoice"])
            # The customer-service staff at the desk: administration around a lunch break, every working day.
            for number in (9001, 9002):
                self.add("QKF419", {"QCMECH": number, "QCSTRD": "2026-01-01", "QCENDD": OPEN_TO, "QCSSHF": "Z1",
                                    "QCSPAT": "P01"})
                self.add("QKF497", {"TCMECH": number, "TCNPRO": "", "TCSHFT": "Z1", "TCSTRD": "2026-01-01",
                                    "TCEXPD": "2026-12-31", "TCSTIM": 7, "TCFTIM": 15, "TCMOND": "Y", "TCTUES": "Y",
                                    "TCWEDN": "Y", "TCTHUR": "Y", "TCFRID": "Y", "TCSATU": "N", "TCSUND": "N"})
                for day in self.days:
                    if day in self.holidays:
                        continue
                    for job, begin, hours in (("XADMN", Decimal("7.00"), Decimal("4.00")),
                                              ("XLNCH", Decimal("11.00"), Decimal("0.50")),
                                              ("XADMN", Decimal("11.50"), Decimal("3.50"))):
                        self.add("QKF012", {"ALBRNN": 1, "ALJNUM": job, "ALMECH": number, "ALJBDT": iso(day),
                                            "ALTM41": begin, "ALTM42": begin + hours, "ALSP42": hours, "ALCDE1": "",
                                            "ALCS72": hours, "ALAVAL": "T", "ALSRCE": "T"})
                    self.add("QKF014", {"ANBRNN": 1, "ANINDT": iso(day), "ANMECH": number, "ANSTIM": 7,
                                        "ANFTIM": Decimal("15.00"), "ANSPEL": Decimal("8.00")})
        finally:
            self.rng = saved

    def fill_wm_calculator_extras(self):
        """The WM hours calculator's workshop sales by invoice type: in June and September to December, per branch,
        invoiced workshop orders of department 0 with part and labour lines of every payment code it splits
        (external, warranty, both service contracts, internal), and in December a credit note taking back a part
        and a labour line of an external invoice of the month. Nobody clocked their labour. Made last, on a random
        stream of its own, so that the rest of the data stays as it was."""
        saved, self.rng = self.rng, random.Random(20261225)
        try:
            rng = self.rng
            rate = Decimal("250.00")
            polish = [c for c in self.customers if set(c["name"]) & set("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ")] or self.customers
            for branch, *_ in self.branches:
                order_no = branch * 100000 + 98000
                for month in (6, 9, 10, 11, 12):
                    days = [d for d in self.days if d.month == month and d not in self.holidays]
                    first_external = None
                    for pay_code in ("10", "20", "30", "31", "11", "10"):
                        order_no += 1
                        day = rng.choice(days[:-3])
                        customer = self.internal if pay_code == "11" else rng.choice(polish)
                        labour = [self.labour_line(i + 1, pay_code, rate) for i in range(rng.randint(1, 2))]
                        for line in labour:
                            line["_mech"] = 0
                        parts = [self.part_line(branch, i + 1, pay_code) for i in range(rng.randint(1, 3))]
                        self.finish_order(branch, order_no, customer, "F", "W", day, day, pay_code,
                                          rng.choice(USERS)[0], parts, labour, department=0)
                        if pay_code == "10" and first_external is None:
                            first_external = self.invoices[-1]
                    if month == 12:
                        order_no += 1
                        original = first_external
                        day = self.working_day_after(original["day"], rng.randint(1, 3))
                        self.finish_order(branch, order_no, original["customer"], "C", "W", day, day, "10",
                                          original["user"], [dict(original["parts"][0])],
                                          [dict(original["labour"][0])], credited=original["invoice"], department=0)
        finally:
            self.rng = saved


def rights_rows(dealer_key):
    rows = []
    for user, first, last, branch, keys in (
            ("JKOWAL", "Jan", "Kowalski", 99999, REPORT_KEYS),
            ("ANOWAK", "Anna", "Nowak", 1, ["MECH-HOURS", "PIP", "PIP-WP"]),
            ("ADMBRX1", "Administrator", "Raportów", 99999, REPORT_KEYS),
            ("ADMBRX2", "Administrator", "Zastępczy", 99999, REPORT_KEYS)):
        for key in keys:
            rows.append({"BALDOID": user, "IMIE": first, "NAZWISKO": last, "LIB": dealer_key, "BRANCH": branch,
                         "NAZWARAPORTU": key, "WERSJA": "1.0"})
    return rows


def fill_importer(host):
    """The importer's query library PLQK0PQ01: rights of every dealer, bonus rates, sales plans, frozen hours."""
    lib = "PLQK0PQ01"
    for number, *_ in DEALERS:
        if number != "01":
            for row in rights_rows("PL" + number):
                host.add(lib, "BRXREPORTS", row)
    for grade, text, bonus in (("M1", "Mechanik", "400.00"), ("M2", "Mechanik starszy", "650.00"),
                               ("M3", "Mistrz mechanik", "900.00"), ("DO", "Doradca serwisowy", "500.00")):
        host.add(lib, "PIP_BONUS", {"GRADE": grade, "GRADE_DESC": text, "BONUS": bonus})
    rng = random.Random(20260101)
    # Dealer 02 joined the demo later: its plans are drawn after the frozen hours, so the others' stay.
    for number in [n for n, *_ in DEALERS if n != "02"] + ["02"]:
        if number == "02":
            fill_frozen_hours(host, lib, rng)
        for month in range(1, 13):
            row = {"BP_LIB": "PL" + number, "BP_DEALER": int(number), "BP_YEAR": str(YEAR), "BP_MONTH": str(month),
                   "BP_UP_DATE": "2025-12-15", "BP_UP_TIME": "10:00:00", "BP_DESC": "Plan sprzedaży %d" % YEAR}
            for column in ("BP_LADA", "BP_W_P_E", "BP_W_P_W", "BP_W_P_C", "BP_W_P_I", "BP_W_P_PW", "BP_W_L_E",
                           "BP_W_L_W", "BP_W_L_C", "BP_W_L_I", "BP_W_L_VAS", "BP_W_L_PW"):
                row[column] = money(rng.randint(5000, 250000))
            for column in ("BP_W_H_E", "BP_W_H_W", "BP_W_H_C", "BP_W_H_I", "BP_W_H_VAS", "BP_W_H_PW"):
                row[column] = rng.randint(20, 900)
            host.add(lib, "BPSALES1", row)


def fill_frozen_hours(host, lib, rng):
    """The available hours of dealer 01's branch 1 frozen by the WM calculator, one row per month."""
    for month in range(1, 12):
        host.add(lib, "CALC_WM_AVAIL_HOURS", {
            "CALC_LIB": "PL01", "CALC_BRANCH": 1, "CALC_DEALER_NO": "01", "CALC_YEAR": YEAR, "CALC_MONTH": month,
            "CALC_AVAIL_HOURS": money(rng.uniform(700, 1000)), "CALC_DATE": "%d-%02d-05" % (YEAR, month + 1),
            "CALC_TIME": "08:15:00", "CALC_USERID": "JKOWAL"})


def fill_stock_reports(host):
    """Dealer 04's stock reports: a stock-take counted in late November in both branches, its batch lines and
    the differences booked among the current movements (the inventory copy and the open-inventory printout),
    and in branch 1 a part never delivered (last delivery 0001-01-01) whose stock is below its minimum."""
    lib = "PLQK0PD04"
    names = [c.name for c in host.table(lib, "QKF100").columns]
    parts = [dict(zip(names, row)) for row in host.rows[lib]["QKF100"]]
    day = "%d-11-27" % YEAR
    for branch, clerk in ((1, "MŻÓŁTEK"), (2, "ŁWIŚNIEWSK")):
        mine = sorted((p for p in parts if int(p["DVBRNN"]) == branch), key=lambda p: (p["DVPRPR"], p["DVPRTN"]))[:12]
        batch = "L%d-11/26" % branch
        for line_no, part in enumerate(mine, 1):
            counted = Decimal(line_no % 7 + 1)
            host.add(lib, "QKF131", {"FABCHZ": batch, "FALNUM": line_no, "FABRNN": branch, "FAPRPR": part["DVPRPR"],
                                     "FAPRTN": part["DVPRTN"], "FAPLOC": "S%02d-%d" % (13 - line_no, branch),
                                     "FACP71": counted, "FAORIG": counted})
            if line_no % 3 == 0:
                delta = Decimal(-2 if line_no % 2 else 1)
                cost = Decimal(str(part["DVCOS1"]))
                host.add(lib, "QKF102", {
                    "DXBRNN": branch, "DXPRPR": part["DVPRPR"], "DXPRTN": part["DVPRTN"], "DXCDE1": "F", "DXCDE4": "I",
                    "DXMM02": "80", "DXDATP": day, "DXTIMP": 160000 + line_no, "DXSTKM": 990000 + branch,
                    "DXREFN": batch, "DXBTID": "INW/" + batch, "DXTRQY": delta, "DXQTP2": counted, "DXTRNC": cost,
                    "DXSPRC": cost, "DXAVCS": cost, "DXTRND": money(cost * delta), "DXNMID": clerk,
                    "DXORDT": day, "DXINVD": day})
    host.add(lib, "QKF100", {"DVBRNN": 1, "DVPRPR": "DAF", "DVPRTN": "1948277", "DVPDE1": "Uszczelka pokrywy zaworów",
                             "DVPLOC": "R20-09", "DVCDE1": "A", "DVCOS1": "41.5000", "DVCOS2": "41.5000",
                             "DVREPA": "69.9000", "DVSTKN": 2, "DVSTKM": 6, "DVASTK": 2, "DVLRDT": "0001-01-01",
                             "DVLSDT": "0001-01-01"})


# Customers of the customer reports: last year's invoices still in the current invoice file (the previous-year
# sheet), and tax numbers as they come in practice (dashes, a blank, none, a second number that differs).
CHECK_CUSTOMERS = [
    # number, name, CRVATN, CSCUSH, vehicle brand code
    (19001, "Przedsiębiorstwo \"Żuraw\" O'Brien, Sp. z o.o.", "PL526-025-09-95", "526-025-09-95", "0"),
    (19002, "Łódzki Przewóz S.A.", "pl7740001454", "7740001455", "5"),
    (19003, "Spedycja Świt s.c.", "PL521-300-00-01", "5213000001", "2"),
    (19004, "Transport Ćma", "", "", "0"),
    (19005, "Usługi Transportowe Gżegżółka", "1111111111", "1111111111", "5"),
    (19006, "Kłos Logistyka", "PL 7791002233", "7791002233", "0"),
]


def fill_customer_checks(host):
    for number, company, branches in DEALERS:
        lib = "PLQK0PD" + number
        for i, (customer, name, vatn, cush, brand) in enumerate(CHECK_CUSTOMERS):
            host.add(lib, "QKF071", {"CSCUNO": customer, "CSCNMZ": name, "CSSAD1": "ul. Źródlana %d" % (i + 3),
                                     "CSSAD2": "" if i % 2 else "lok. %d" % (i + 1), "CSADD3": "",
                                     "CSCITY": "Łódź", "CSPSCD": "90-%03d" % (i + 1), "CSCTRY": "Polska",
                                     "CSTEL1": "+48 42 600 00 %02d" % i, "CSF064": "biuro%d@example.pl" % customer,
                                     "CSFREE": "PL", "CSBODY": "Anna Wójcik", "CSCUSH": cush, "CSSTCN": 1})
            host.add(lib, "QKF070", {"CRCUNO": customer, "CRCCCN": 2, "CRBRN2": "001",
                                     "CRBALN": money(Decimal(1250 * i) - Decimal("300.50")),
                                     "CRCRDL": money(0 if i == 3 else 10000), "CRPAYC": 14, "CRDSCN": 5,
                                     "CRDLPE": money(5), "CRDIPA": money(3), "CRDIDP": money(0), "CRVATN": vatn,
                                     "CRPRCF": "A", "CRLBRP": money(250), "CRCUSCOD": "K01"})
            if i != 3:
                host.add(lib, "QKF001", {"AACNUM": customer, "AACHNO": "%07d" % (7000000 + customer),
                                         "AAVPYR": "2021", "AACDE5": brand, "AAF010": "XLR9%05d" % customer,
                                         "AACDE1": "TE", "AAF006": "%06d" % customer, "AARGNO": "EL %05d" % customer,
                                         "AAREDT": "2021-05-15", "AACONU": 0})
            # 2025 (the previous year): two orders, archived; of their invoices one archived, one still in the
            # current invoice file (the third customer's a credit note). December 2026: one current invoice.
            for n, (day, kind, archive) in enumerate(((datetime.date(2025, 2, 1 + i), "F", True),
                                                      (datetime.date(2025, 3 + i, 10), "C" if i == 2 else "F", False),
                                                      (datetime.date(YEAR, 12, 1 + i), "F", False))):
                order = 900000 + n * 100 + i
                invoice = 9900000 + n * 100 + i
                net = money(Decimal(1000 + 250 * i + 100 * n) + Decimal("0.45"))
                vat = money(net * Decimal("0.23"))
                hp = "AT" if order_archived(day) else "AJ"
                fp = "EF" if archive else "FX"
                host.add(lib, "QKF020" if order_archived(day) else "QKF010",
                         {hp + "GNN2": 1, hp + "ORNO": order, hp + "STCN": 6, hp + "CD1": "W", hp + "CD2": kind,
                          hp + "CDC": "E", hp + "INDT": iso(day), hp + "ORDT": iso(day), hp + "INVN": invoice,
                          hp + "CNUM": customer, hp + "CA30": name[:45], hp + "PTCD": "014", hp + "SUBV": net,
                          hp + "VATX": vat, hp + "ITOT": net + vat, hp + "FAM1": 0, hp + "CRNO": 0})
                host.add(lib, "QKF110" if archive else "QKF164",
                         {fp + "BRNN": 1, fp + "INVN": invoice, fp + "ORNO": order, fp + "CNUM": customer,
                          fp + "IDAT": iso(day), fp + "CDE1": "", fp + "CDE2": kind, fp + "TAM1": net, fp + "VAT1": vat,
                          fp + "ITO1": net, fp + "ITO2": net + vat, fp + "FAM1": 0, fp + "DISX": 0,
                          fp + "DLDT": iso(day + datetime.timedelta(days=14)), fp + "CRNO": 0})

def fill(host, mechanics_factor=1):
    """`mechanics_factor` multiplies the 6 mechanics of every branch (a larger host for the benchmarks)."""
    if not 1 <= mechanics_factor <= 16:
        raise ValueError("mechanics factor %d outside 1..16" % mechanics_factor)
    dealers = {number: Dealer(host, number, company, branches, mechanics_factor)
               for number, company, branches in DEALERS}
    for dealer in dealers.values():
        dealer.fill()
    fill_importer(host)
    fill_stock_reports(host)
    fill_customer_checks(host)
    fill_software_sales(host)
    dealers["01"].fill_wm_calculator_extras()


def fill_software_sales(host):
    """Dealer 04's software parts in November: licences received and invoiced in both branches, one sold at
    its purchase value (not listed by the software control), one booked under another line category."""
    lib = "PLQK0PD04"
    names = [c.name for c in host.table(lib, "QKF071").columns]
    customer = dict(zip(names, host.rows[lib]["QKF071"][0]))["CSCUNO"]
    for branch, number, text, qty, price, sold_cost, category in (
            (1, "LIC-DIAG", "Licencja diagnostyki – roczna", 3, "1200.0000", "1100.0000", "SW"),
            (1, "LIC-MAP", "Aktualizacja map nawigacji", 2, "350.0000", "700.0000", "SW"),
            (2, "LIC-DIAG", "Licencja diagnostyki – roczna", 1, "1200.0000", "0.0000", "SW"),
            (2, "LIC-FLOTA", "Program do zarządzania flotą", 1, "800.0000", "650.0000", "CZ")):
        host.add(lib, "QKF100", {"DVBRNN": branch, "DVPRPR": "SWL", "DVPRTN": number, "DVPDE1": text, "DVCA02": "SW",
                                 "DVCOS1": price, "DVCOS2": price, "DVLRDT": "%d-11-05" % YEAR, "DVLSDT": "%d-11-20" % YEAR})
        host.add(lib, "QKF102", {"DXBRNN": branch, "DXPRPR": "SWL", "DXPRTN": number, "DXCDE1": "D", "DXQTP1": 0,
                                 "DXMM02": "01", "DXDATP": "%d-11-05" % YEAR, "DXTRQY": qty, "DXSPRC": price,
                                 "DXTRNC": price, "DXREFN": "SW/%d/11" % branch, "DXINVN": "FV-SW-%d" % branch})
        host.add(lib, "QKF151", {"FUBRAN": str(branch), "FUSTKM": "SW/%d/11" % branch, "FUREFE": "FV-SW-%d" % branch,
                                 "FUTRAT": "GR", "FUPODT": "%d-11-05" % YEAR, "FUDRVP": money(Decimal(price) * qty)})
        if sold_cost != "0.0000":
            order = 9900 + len(number) + branch * 10
            host.add(lib, "QKF020", {"ATGNN2": branch, "ATORNO": order, "ATSTCN": 6, "ATINDT": "%d-11-20" % YEAR,
                                     "ATCNUM": customer})
            host.add(lib, "QKF350", {"NLBRNN": branch, "NLORNO": order, "NLLNNO": 1, "NLPRP1": "SWL", "NLPRT1": number,
                                     "NLLPPA": 1, "NLCOST": sold_cost, "NLCA02": category})
