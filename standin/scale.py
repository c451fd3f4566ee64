"""A dealer's documents multiplied: the same work N times over, for measuring how the program's cost grows.

Every row of a dealer library's table that carries a number of the dealer's documents (the `scale KIND COLUMN
...` lines of host-schema.txt: an order, an invoice, a claim, a mechanic) is written N times: as it is, and N - 1
copies on the same dates in which each such number is replaced by a new one of its own kind. A number gets the
same new number in every column and table of copy k, so an order's lines, its invoice, the invoice's KSeF
number, its clockings and the mechanics who clocked them move to the new keys together, and every total of the
copies is the original's. Rows that carry no such number (customers, parts, stock, codes, receipts) are written
once. New numbers are the free numbers after the largest one of the kind in the library (within the column's
digits, then from the bottom), in the order of the originals; a mechanic number keeps its side of 9000 (the
customer-service staff). Deterministic: the same rows give the same copies.
"""

import itertools
import re

# A number of a kind stays within its band: mechanics from 9000 are the customer-service staff.
BANDS = {"mechanic": (9000,)}
DIGITS = re.compile(r"^[0-9]+$")


class ScaleError(Exception):
    pass


class Numbering:
    """The new numbers of one kind: for every original number, one per copy."""

    def __init__(self, kind, used, capacity, copies):
        self.copies = {}
        if copies == 0 or not used:
            return
        edges = [1] + [b for b in BANDS.get(kind, ()) if 1 < b <= capacity] + [capacity + 1]
        for low, high in zip(edges, edges[1:]):
            band = sorted(n for n in used if low <= n < high)
            if not band:
                continue
            free = self._free(set(band), band[-1], low, high)
            fresh = {n: [] for n in band}
            for _ in range(copies):
                for n in band:
                    number = next(free, None)
                    if number is None:
                        raise ScaleError("%s numbers %d-%d do not leave room for %d copies of %d"
                                         % (kind, low, high - 1, copies, len(band)))
                    fresh[n].append(number)
            self.copies.update(fresh)

    @staticmethod
    def _free(used, last, low, high):
        for n in itertools.chain(range(last + 1, high), range(low, last)):
            if n not in used:
                yield n

    def new(self, number, copy):
        """The number of `number` in copy `copy` (1..N-1), or None when it is no number of the kind."""
        found = self.copies.get(number)
        return found[copy - 1] if found else None


class Scaler:
    """The rows of one dealer library with its documents `factor` times over."""

    def __init__(self, tables, rows, factor):
        self.factor = factor
        # Per table: (column index, kind, text length or 0) of every scaled column.
        self.columns = {}
        used, capacity = {}, {}
        for table in tables:
            slots = []
            for kind, names in table.scales:
                for name in names:
                    index = next(i for i, c in enumerate(table.columns) if c.name == name)
                    column = table.columns[index]
                    text = column.kind in ("C", "V")
                    slots.append((index, kind, column.length if text else 0))
                    digits = column.length - column.scale if column.kind in ("N", "C", "V") else 9
                    capacity[kind] = min(capacity.get(kind, 10 ** digits - 1), 10 ** digits - 1)
                    if not text:
                        # The numbers of a kind are those its number columns hold; a text column (a job number
                        # "0101001") follows them.
                        numbers = used.setdefault(kind, set())
                        for row in rows.get(table.name, ()):
                            if row[index]:
                                numbers.add(int(row[index]))
            if slots:
                self.columns[table.name] = slots
        self.numbering = {kind: Numbering(kind, used.get(kind, set()), capacity[kind], factor - 1) for kind in capacity}

    def rows(self, table, rows):
        """The table's rows as written: the originals, then copy 1, 2, ... of those that carry a document's
        number."""
        slots = self.columns.get(table.name)
        if not slots or self.factor == 1:
            return rows
        return self._expanded(slots, rows)

    def _expanded(self, slots, rows):
        yield from rows
        for copy in range(1, self.factor):
            for row in rows:
                out, moved = None, False
                for index, kind, length in slots:
                    value = row[index]
                    new = self._renumbered(value, kind, length, copy)
                    if new is not None:
                        if out is None:
                            out = list(row)
                        out[index] = new
                        moved = True
                if moved:
                    yield out

    def _renumbered(self, value, kind, length, copy):
        if not value:
            return None
        if not length:
            return self.numbering[kind].new(int(value), copy)
        text = value.rstrip()
        if not DIGITS.match(text):
            return None
        new = self.numbering[kind].new(int(text), copy)
        if new is None:
            return None
        digits = "%0*d" % (len(text), new)
        if len(digits) > len(text):
            raise ScaleError("%d has more digits than %r" % (new, text))
        return digits.ljust(length) if len(value) == length else digits
