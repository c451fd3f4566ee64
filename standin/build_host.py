#!/usr/bin/env python3
"""Builds the stand-in of the dealer system's host database.

Writes into OUTPUT one SQLite file per library, named by the library in upper case (PLQK0PD04.db, ...), the main
database file the DSNs open (host-main.sqlite) and an odbc.ini with the DSNs KW19 and KW28. Pointing ODBCINI at
that odbc.ini is all the program needs: the SQLite ODBC driver opens the main file and loads our extension
(libbrxhost.so), which attaches every library file of the folder under its library name.

  build_host.py OUTPUT [--demo] [--fixture FILE.json] [--libraries A,B,...] [--extension PATH]
                [--scale N [--scale-dealer 01,11]]

Without --demo or --fixture the libraries of the demo are created empty. A fixture file holds
  {"libraries": ["PLQK0PD04", ...], "rows": [{"library": "PLQK0PD04", "table": "QKF010", "rows": [{...}]}]}
Columns a row leaves out get the host's defaults (blanks, zero, 0001-01-01), as a host file's fields never
lack a value; an explicit null stays NULL. Library files of an earlier build in OUTPUT are replaced.

--scale N writes the documents of the named dealers' libraries N times over, each copy under new numbers on the
same dates (scale.py). The schema lives in host-schema.txt beside this script. Standard library only.
"""

import argparse
import datetime
import decimal
import json
import os
import re
import sqlite3
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import scale  # noqa: E402  (beside this script)

SCHEMA_FILE = os.path.join(HERE, "host-schema.txt")
ODBC_DRIVER = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"
MAIN_FILE = "host-main.sqlite"
DSNS = ("KW19", "KW28")
DEMO_LIBRARIES = ("PLQK0PD01", "PLQK0PD02", "PLQK0PD04", "PLQK0PD11", "PLQK0PQ01", "PLQK0PQ02", "PLQK0PQ04",
                  "PLQK0PQ11")
MAX_LIBRARIES = 9
LIBRARY_RE = re.compile(r"^[A-Z]{2}QK[0-9]P([DQ])[0-9]{2}$")
DATE_RE = re.compile(r"^\d{4}-\d{2}-\d{2}$")
TIME_RE = re.compile(r"^\d{2}:\d{2}:\d{2}$")
QUANTA = [decimal.Decimal(1).scaleb(-s) for s in range(32)]
LIMITS = [10 ** n for n in range(33)]


class BuildError(Exception):
    pass


class Column:
    def __init__(self, name, kind, length=0, scale=0):
        self.name = name
        self.kind = kind  # C, V, N, I, DATE, TIME, TS
        self.length = length
        self.scale = scale

    def renamed(self, name):
        return Column(name, self.kind, self.length, self.scale)

    def ddl(self):
        """SQLite column declaration. NUMERIC(p,0) keeps integers; a scale above 0 is declared NUMERIC_REAL_s(p,s)
        so SQLite keeps REAL values (100.00 / 8.00 divides as a decimal). The ODBC driver reports both as
        SQL_DOUBLE and gives the declared name without the brackets as the column's type name, so the scale can
        be read from it: NUMERIC = scale 0, NUMERIC_REAL_2 = scale 2. CHAR compares with trailing blanks ignored,
        as on the host."""
        if self.kind == "C":
            return '"%s" CHAR(%d) COLLATE RTRIM' % (self.name, self.length)
        if self.kind == "V":
            return '"%s" VARCHAR(%d) COLLATE RTRIM' % (self.name, self.length)
        if self.kind == "N":
            if self.scale == 0:
                return '"%s" NUMERIC(%d,0)' % (self.name, self.length)
            return '"%s" NUMERIC_REAL_%d(%d,%d)' % (self.name, self.scale, self.length, self.scale)
        return '"%s" %s' % (self.name, {"I": "INTEGER", "DATE": "DATE", "TIME": "TIME", "TS": "TIMESTAMP"}[self.kind])

    def default(self):
        if self.kind == "C":
            return " " * self.length
        if self.kind == "V":
            return ""
        if self.kind in ("N", "I"):
            return 0
        if self.kind == "DATE":
            return "0001-01-01"
        if self.kind == "TIME":
            return "00:00:00"
        return "0001-01-01 00:00:00.000000"

    def value(self, raw, where):
        """The stored form of a value: CHAR blank-padded to its length, decimals rounded to their scale."""
        if raw is None:
            return None
        return self.converter()(raw, where)

    def converter(self):
        """A function (raw, where) -> stored value for this column; built once per column (the builder's hot path)."""
        name, length = self.name, self.length

        def fail(where, what, raw):
            raise BuildError("%s: %s %s, not %r" % (where, name, what, raw))

        if self.kind in ("C", "V"):
            pad = self.kind == "C"

            def text(raw, where):
                value = raw if type(raw) is str else str(raw)
                if len(value) > length:
                    raise BuildError("%s: %s takes at most %d characters: %r" % (where, name, length, value))
                return value.ljust(length) if pad else value
            return text
        if self.kind in ("N", "I"):
            scale = self.scale if self.kind == "N" else 0
            limit = LIMITS[length - scale] if self.kind == "N" else LIMITS[19]
            quantum = QUANTA[scale]

            def number(raw, where):
                if type(raw) is int and scale == 0:
                    value = raw
                else:
                    if isinstance(raw, bool):
                        fail(where, "is a number", raw)
                    try:
                        value = raw if isinstance(raw, decimal.Decimal) else decimal.Decimal(str(raw).strip())
                        value = value.quantize(quantum, rounding=decimal.ROUND_HALF_UP)
                    except decimal.InvalidOperation:
                        fail(where, "is a number", raw)
                if abs(value) >= limit:
                    raise BuildError("%s: %s %s has more than %d digits" % (where, name, value, length))
                return int(value) if scale == 0 else float(value)
            return number
        if self.kind == "DATE":
            def date(raw, where):
                value = str(raw)
                value = value[:10] if len(value) > 10 and value[10] in " T" else value
                if not DATE_RE.match(value):
                    fail(where, "is a date yyyy-mm-dd", raw)
                try:
                    datetime.date(int(value[:4]), int(value[5:7]), int(value[8:10]))
                except ValueError:
                    fail(where, "is a date yyyy-mm-dd", raw)
                return value
            return date
        if self.kind == "TIME":
            def time(raw, where):
                value = str(raw)
                if not TIME_RE.match(value):
                    fail(where, "is a time hh:mm:ss", raw)
                return value
            return time
        return lambda raw, where: str(raw).replace("T", " ")


class Table:
    def __init__(self, name, kind):
        self.name = name
        self.kind = kind
        self.columns = []
        self.twin = None  # (other, from prefix, to prefix)
        self.keys = []  # access paths: ("key" or "index", [column or bracketed expression, ...])
        self.scales = []  # numbers a scaled copy of a dealer's documents renumbers: (kind, [column, ...])

    def column(self, name):
        for c in self.columns:
            if c.name == name:
                return c
        return None


def read_schema(path=SCHEMA_FILE):
    tables = {}
    order = []
    current = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            where = "%s:%d" % (os.path.basename(path), number)
            words = line.split()
            if words[0] == "table":
                if len(words) != 3 or words[2] not in ("dealer", "query", "query01"):
                    raise BuildError("%s: table NAME dealer|query|query01" % where)
                current = Table(words[1].upper(), words[2])
                tables[current.name] = current
                order.append(current.name)
            elif words[0] in ("key", "index"):
                if current is None:
                    raise BuildError("%s: %s under its table" % (where, words[0]))
                parts = split_key(line[len(words[0]):], where)
                if not parts:
                    raise BuildError("%s: %s COLUMN|(EXPRESSION) ..." % (where, words[0]))
                current.keys.append((words[0], parts))
            elif words[0] == "scale":
                if current is None or len(words) < 3:
                    raise BuildError("%s: scale KIND COLUMN ..., under its table" % where)
                current.scales.append((words[1], [w.upper() for w in words[2:]]))
            elif words[0] == "twin":
                if len(words) != 5 or current is None or words[1].upper() != current.name:
                    raise BuildError("%s: twin NAME OTHER FROM TO, under its table" % where)
                current.twin = (words[2].upper(), words[3], words[4])
            else:
                if current is None or ":" not in line:
                    raise BuildError("%s: COLUMN ... : TYPE" % where)
                names, type_text = line.split(":", 1)
                parts = type_text.split()
                kind = parts[0]
                if kind in ("C", "V") and len(parts) == 2:
                    make = lambda n: Column(n, kind, int(parts[1]))
                elif kind == "N" and len(parts) == 3:
                    make = lambda n: Column(n, "N", int(parts[1]), int(parts[2]))
                elif kind in ("I", "DATE", "TIME", "TS") and len(parts) == 1:
                    make = lambda n: Column(n, kind)
                else:
                    raise BuildError("%s: unknown type %r" % (where, type_text.strip()))
                for name in names.split():
                    current.columns.append(make(name.upper()))
    # Twins: each side gets the other's columns and access paths under its own prefix.
    for name in order:
        table = tables[name]
        if not table.twin:
            continue
        other_name, src, dst = table.twin
        other = tables[other_name]
        own = list(table.columns)
        table.columns = [c.renamed(dst + c.name[len(src):]) for c in other.columns if c.name.startswith(src)]
        for c in own:
            if not table.column(c.name):
                table.columns.append(c)
            mirrored = src + c.name[len(dst):] if c.name.startswith(dst) else None
            if mirrored and not other.column(mirrored):
                other.columns.append(c.renamed(mirrored))
        own_scales = list(table.scales)
        table.scales = [(kind, [renamed_in(c, src, dst) for c in columns]) for kind, columns in other.scales]
        for kind, columns in own_scales:
            table.scales.append((kind, columns))
            other.scales.append((kind, [renamed_in(c, dst, src) for c in columns]))
        own_keys = list(table.keys)
        table.keys = [(kind, [renamed_in(p, src, dst) for p in parts]) for kind, parts in other.keys]
        for kind, parts in own_keys:
            if (kind, parts) not in table.keys:
                table.keys.append((kind, parts))
            mirrored = (kind, [renamed_in(p, dst, src) for p in parts])
            if mirrored not in other.keys:
                other.keys.append(mirrored)
    for name in order:
        table = tables[name]
        if [kind for kind, _ in table.keys].count("key") > 1:
            raise BuildError("%s: more than one key" % name)
        for _, parts in table.keys + table.scales:
            for part in parts:
                if not part.startswith("(") and not table.column(part):
                    raise BuildError("%s: %s is not a column of the table" % (name, part))
    return [tables[n] for n in order]


def split_key(text, where):
    """The parts of a key or index line: column names, and expressions in brackets kept whole (their blanks
    included): "ALBRNN (cast(ALJNUM as integer))" -> ["ALBRNN", "(cast(ALJNUM as integer))"]."""
    parts, current, depth = [], "", 0
    for ch in text.strip():
        if ch.isspace() and depth == 0:
            if current:
                parts.append(current)
            current = ""
            continue
        depth += 1 if ch == "(" else -1 if ch == ")" else 0
        if depth < 0:
            raise BuildError("%s: a ')' without its '('" % where)
        current += ch
    if depth != 0:
        raise BuildError("%s: a '(' without its ')'" % where)
    if current:
        parts.append(current)
    return [p if p.startswith("(") else p.upper() for p in parts]


def renamed_in(part, src, dst):
    """A key part of one twin as the other names it: the column prefix src becomes dst (in an expression, in
    every column name it holds)."""
    if not part.startswith("("):
        return dst + part[len(src):] if part.startswith(src) else part
    return re.sub(r"\b%s(\w+)" % re.escape(src), lambda m: dst + m.group(1), part)


def library_kind(library):
    m = LIBRARY_RE.match(library)
    if not m:
        raise BuildError("not a library name: %r" % library)
    return "dealer" if m.group(1) == "D" else "query"


def tables_of(schema, library):
    kind = library_kind(library)
    if kind == "dealer":
        return [t for t in schema if t.kind == "dealer"]
    return [t for t in schema if t.kind == "query" or (t.kind == "query01" and library.endswith("01"))]


class Host:
    """The rows of every library, kept in memory and written once."""

    def __init__(self, schema, libraries):
        self.schema = schema
        self.libraries = sorted(set(libraries))
        if len(self.libraries) > MAX_LIBRARIES:
            raise BuildError("at most %d libraries at once" % MAX_LIBRARIES)
        self.tables = {lib: {t.name: t for t in tables_of(schema, lib)} for lib in self.libraries}
        self.rows = {lib: {t: [] for t in self.tables[lib]} for lib in self.libraries}
        self.plans = {}
        self.factors = {}  # library -> how many times its documents are written (scale.py)

    def scale(self, library, factor):
        """Writes the documents of a dealer library `factor` times over, each copy under new numbers."""
        library = library.upper()
        if library not in self.tables or library_kind(library) != "dealer":
            raise BuildError("cannot scale %s: no dealer library of this host" % library)
        self.factors[library] = factor

    def table(self, library, table):
        library = library.upper()
        if library not in self.tables:
            raise BuildError("library %s is not part of this host" % library)
        t = self.tables[library].get(table.upper())
        if t is None:
            raise BuildError("library %s has no table %s" % (library, table))
        return t

    def add(self, library, table, row):
        t = self.table(library, table)
        plan = self.plans.get(t.name)
        if plan is None:
            plan = ({c.name: (i, c.converter()) for i, c in enumerate(t.columns)}, [c.default() for c in t.columns])
            self.plans[t.name] = plan
        index, defaults = plan
        values = list(defaults)
        where = library.upper() + "." + t.name
        for name, raw in row.items():
            slot = index.get(name) or index.get(name.upper())
            if slot is None:
                raise BuildError("%s has no column %s" % (where, name.upper()))
            values[slot[0]] = None if raw is None else slot[1](raw, where)
        self.rows[library.upper()][t.name].append(values)

    def write(self, output):
        os.makedirs(output, exist_ok=True)
        for entry in os.listdir(output):
            # Any library file left here would be attached too, so an earlier build's library files go.
            stem = entry[:-3].upper() if entry.endswith(".db") else ""
            if LIBRARY_RE.match(stem) or entry == MAIN_FILE:
                os.remove(os.path.join(output, entry))
        for lib in self.libraries:
            rows = self.rows[lib]
            if self.factors.get(lib, 1) > 1:
                try:
                    scaler = scale.Scaler(self.tables[lib].values(), rows, self.factors[lib])
                except scale.ScaleError as e:
                    raise BuildError("%s: %s" % (lib, e))
                rows = {name: scaler.rows(table, rows[name]) for name, table in self.tables[lib].items()}
            write_database(os.path.join(output, lib + ".db"), self.tables[lib].values(), rows)
        write_database(os.path.join(output, MAIN_FILE), [], {})


def write_database(path, tables, rows):
    db = sqlite3.connect(path)
    try:
        db.execute("PRAGMA journal_mode = OFF")
        db.execute("PRAGMA synchronous = OFF")
        db.execute("PRAGMA user_version = 1")
        with db:
            for t in tables:
                db.execute('CREATE TABLE "%s" (%s)' % (t.name, ", ".join(c.ddl() for c in t.columns)))
                data = rows.get(t.name)
                if data is not None:
                    marks = ", ".join("?" * len(t.columns))
                    db.executemany('INSERT INTO "%s" VALUES (%s)' % (t.name, marks), data)
                for statement in index_ddl(t):
                    db.execute(statement)
    finally:
        db.close()


def index_ddl(table):
    """The CREATE INDEX statements of a table's keyed access paths: its key (TABLE_K) and further indexes
    (TABLE_I1, TABLE_I2, ...), as the host's keyed files and logical files give them. Neither is declared
    unique: the stand-in keeps whatever rows a fixture gives. A column keeps its declared collation (RTRIM for
    CHAR), so the index serves the host's comparisons; an expression serves a query that writes the same
    expression after the dialect's rewriting."""
    statements, number = [], 0
    for kind, parts in table.keys:
        if kind == "key":
            name = table.name + "_K"
        else:
            number += 1
            name = "%s_I%d" % (table.name, number)
        columns = ", ".join(p if p.startswith("(") else '"%s"' % p for p in parts)
        statements.append('CREATE INDEX "%s" ON "%s" (%s)' % (name, table.name, columns))
    return statements


def write_odbc_ini(output, extension):
    database = os.path.join(os.path.abspath(output), MAIN_FILE)
    lines = ["[ODBC Data Sources]"]
    lines += ["%s = Stand-in of the dealer system (SQLite)" % dsn for dsn in DSNS]
    for dsn in DSNS:
        lines += [
            "",
            "[%s]" % dsn,
            "Description = Stand-in of the dealer system (SQLite)",
            "Driver = %s" % ODBC_DRIVER,
            "Database = %s" % database,
            "LoadExt = %s" % os.path.abspath(extension),
            "NoCreat = 1",
            "Timeout = 10000",
            # Rows are stepped from SQLite as they are fetched instead of being held whole in memory.
            "StepAPI = 1",
        ]
    with open(os.path.join(output, "odbc.ini"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def load_fixture(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        raise BuildError("cannot read the fixture %s: %s" % (path, e))
    libraries = [lib.upper() for lib in data.get("libraries", [])]
    for block in data.get("rows", []):
        if block["library"].upper() not in libraries:
            libraries.append(block["library"].upper())
    return libraries, data.get("rows", [])


def main(argv=None):
    parser = argparse.ArgumentParser(description="Builds the stand-in host database (SQLite + ODBC).")
    parser.add_argument("output", help="folder for the library files and odbc.ini")
    parser.add_argument("--demo", action="store_true", help="add the demo data")
    parser.add_argument("--fixture", help="JSON file with libraries and rows")
    parser.add_argument("--libraries", help="comma-separated library names to create")
    parser.add_argument("--mechanics-factor", type=int, default=1,
                        help="with --demo: this many times the demo's 6 mechanics per branch (1..16)")
    parser.add_argument("--scale", type=int, default=1,
                        help="write the documents of the --scale-dealer libraries this many times, each copy "
                             "under new numbers on the same dates (1..64)")
    parser.add_argument("--scale-dealer", default="01",
                        help="comma-separated dealer numbers whose documents --scale multiplies (default 01)")
    parser.add_argument("--extension", default=os.path.join(os.path.dirname(HERE), "build", "standin", "libbrxhost.so"),
                        help="path of libbrxhost.so for the DSNs' LoadExt")
    args = parser.parse_args(argv)
    if not 1 <= args.mechanics_factor <= 16:
        parser.error("--mechanics-factor must be between 1 and 16")
    if not 1 <= args.scale <= 64:
        parser.error("--scale must be between 1 and 64")
    scaled = [d.strip() for d in args.scale_dealer.split(",") if d.strip()]
    if not all(re.match(r"^[0-9]{2}$", d) for d in scaled):
        parser.error("--scale-dealer takes two-digit dealer numbers: 01,11")
    try:
        schema = read_schema()
        libraries = []
        blocks = []
        if args.libraries:
            libraries += [lib.strip().upper() for lib in args.libraries.split(",") if lib.strip()]
        if args.fixture:
            fixture_libraries, blocks = load_fixture(args.fixture)
            libraries += fixture_libraries
        if args.demo or not libraries:
            libraries += DEMO_LIBRARIES
        for lib in libraries:
            library_kind(lib)
        host = Host(schema, libraries)
        if args.demo:
            import demo_data
            demo_data.fill(host, args.mechanics_factor)
        for block in blocks:
            for row in block.get("rows", []):
                host.add(block["library"], block["table"], row)
        if args.scale > 1:
            for dealer in scaled:
                host.scale("PLQK0PD" + dealer, args.scale)
        host.write(args.output)
        write_odbc_ini(args.output, args.extension)
    except BuildError as e:
        print("build_host.py: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
