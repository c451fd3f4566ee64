/*
 * Reads and writes a comma-separated table of single-byte cp1250 values whose columns come from a
 * field definition such as "NAME:$30,QTY:%,OK:!". parse maps header names to fields
 * case-insensitively, then scans each record line by line. It repairs unclosed quotes, joins
 * quoted values that span lines, and collects per-line problem messages. Each record keeps its
 * values raw, one per field in definition order. Readers strip and unquote on the way out, while
 * setBytes normalises or quotes on the way in, so serialize can write the raw values back
 * unchanged. save commits through OutputFile, and m_modified records edits since the last parse.
 */
#include "csvdata/CsvDataSet.h"

#include "core/OutputFile.h"
#include "core/Windows1250.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace brx::csv {

namespace {

constexpr char Separator = ',';
constexpr char Quote = '"';
// Width a text field gets when its definition gives no positive number, e.g. "NAME", "NAME:$" or
// "NAME:abc" all get 80.
constexpr int DefaultTextWidth = 80;

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }
bool isEdgeBlank(char c) { return c == ' ' || c == '\t'; }

// The value without the blanks and TABs around it.
QByteArray stripped(const QByteArray &raw)
{
    // Example: "  a b\t" gives "a b"; blanks inside the value are kept.
    qsizetype from = 0;
    qsizetype to = raw.size();
    while (from < to && isEdgeBlank(raw.at(from)))
        ++from;
    while (to > from && isEdgeBlank(raw.at(to - 1)))
        --to;
    return raw.mid(from, to - from);
}

bool isQuoted(const QByteArray &value)
{
    // At least two bytes, so a value made of one lone quote is not taken as quoted.
    return value.size() >= 2 && value.front() == Quote && value.back() == Quote;
}

// "a""b" -> a"b. A doubled quote stands for one; a lone quote inside stays.
QByteArray dequoted(const QByteArray &quoted)
{
    QByteArray out;
    const qsizetype last = quoted.size() - 1;
    out.reserve(last);
    bool skipped = false;
    for (qsizetype i = 1; i < last; ++i) {
        const char c = quoted.at(i);
        // The second quote of a pair must lie before the closing quote, so nothing pairs with the
        // closing one. skipped makes the second of a pair be kept, so four inner quotes give two.
        // Trace: "a""b" has last 5; i 2 is skipped, i 3 is kept, giving a"b.
        if (!skipped && c == Quote && i < last - 1 && quoted.at(i + 1) == Quote) {
            skipped = true;
            continue;
        }
        skipped = false;
        out += c;
    }
    return out;
}

// The value that the fields read: stripped, then unquoted.
QByteArray plainValue(const QByteArray &raw)
{
    const QByteArray s = stripped(raw);
    // Quotes count only after stripping, so ` "a,b" ` reads as a,b while `x"a"` stays as it is.
    return isQuoted(s) ? dequoted(s) : s;
}

std::optional<int> parseInteger(const QByteArray &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// One record of the file, cut into its values.
struct ScannedRecord
{
    QList<QByteArray> values;
    // Offset just past this record's line break, or the data's size at the end.
    qsizetype next = 0;        // where the following record begins
    int lines = 1;             // physical lines the record took
    // Set when splitLine had to take an opening quote literally.
    bool repairedQuote = false;
};

// Splits the physical line [begin, end) into values. A double quote switches quoting on and off wherever it
// stands, and a doubled one inside quotes is part of the value, as the files have always been read. When the
// line ends inside quotes, the quote that opened them is taken as an ordinary character, so that the values
// after it are not lost.
QList<QByteArray> splitLine(const QByteArray &bytes, qsizetype begin, qsizetype end, bool *repaired)
{
    // Offsets of quotes that later passes treat as ordinary characters.
    std::vector<qsizetype> literalQuotes;
    const auto isLiteral = [&literalQuotes](qsizetype at) {
        return std::find(literalQuotes.begin(), literalQuotes.end(), at) != literalQuotes.end();
    };
    for (;;) {
        QList<QByteArray> values;
        values.reserve(16);
        qsizetype valueStart = begin;
        bool inQuote = false;
        qsizetype openedAt = -1;
        for (qsizetype i = begin; i < end; ++i) {
            const char c = bytes.at(i);
            if (c == Quote && !isLiteral(i)) {
                // Inside quotes a doubled quote is skipped as a pair and does not close the
                // quoting.
                if (inQuote && i + 1 < end && bytes.at(i + 1) == Quote) {
                    ++i;
                    continue;
                }
                inQuote = !inQuote;
                // openedAt holds the last opening, so only the quote that left the line open
                // becomes literal.
                if (inQuote)
                    openedAt = i;
                continue;
            }
            if (c == Separator && !inQuote) {
                values.append(bytes.mid(valueStart, i - valueStart));
                valueStart = i + 1;
            }
        }
        if (!inQuote) {
            values.append(bytes.mid(valueStart, end - valueStart));
            return values;
        }
        // Unclosed: take the opening quote literally and split again. Each pass adds one literal quote,
        // so this ends.
        *repaired = true;
        literalQuotes.push_back(openedAt);
    }
}

qsizetype lineEnd(const QByteArray &bytes, qsizetype from)
{
    qsizetype i = from;
    while (i < bytes.size() && !isLineBreak(bytes.at(i)))
        ++i;
    return i;
}

// Position after the line break at `at` (CR LF counts as one break, as do a lone CR and a lone LF).
qsizetype afterBreak(const QByteArray &bytes, qsizetype at)
{
    // At the end of the data the position stays put, so callers' loops stop there.
    if (at >= bytes.size())
        return at;
    if (bytes.at(at) == '\r' && at + 1 < bytes.size() && bytes.at(at + 1) == '\n')
        return at + 2;
    return at + 1;
}

// A record whose quoted value holds line breaks (as this class writes CR and LF) spans several lines.
// It is taken as one record only when each such quoted value is closed and followed by a separator or the
// end of the record, and the record has no more values than `maxValues`; otherwise the first line stands
// alone. Files of the old form never hold a line break inside quotes, so they read line by line as always.
std::optional<ScannedRecord> scanMultiLine(const QByteArray &bytes, qsizetype begin, int maxValues)
{
    ScannedRecord rec;
    qsizetype valueStart = begin;
    bool inQuote = false;
    bool spanned = false;
    qsizetype i = begin;
    const qsizetype n = bytes.size();
    while (i < n) {
        const char c = bytes.at(i);
        if (inQuote) {
            if (c == Quote) {
                if (i + 1 < n && bytes.at(i + 1) == Quote) {
                    i += 2;
                    continue;
                }
                inQuote = false;
                ++i;
                // Once a line break has been crossed, a closing quote must be followed by a
                // separator, a line break or the end. Anything else means the quotes did not hold
                // a value, and the caller keeps the one-line reading.
                if (spanned && i < n && bytes.at(i) != Separator && !isLineBreak(bytes.at(i)))
                    return std::nullopt;
                continue;
            }
            if (isLineBreak(c)) {
                spanned = true;
                // Counts each LF and each lone CR, so CR LF adds one line. Example: "a\r\nb" spans
                // 2 lines.
                if (c == '\n' || (c == '\r' && !(i + 1 < n && bytes.at(i + 1) == '\n')))
                    ++rec.lines;
            }
            ++i;
            continue;
        }
        if (c == Quote) {
            inQuote = true;
            ++i;
            continue;
        }
        if (c == Separator) {
            rec.values.append(bytes.mid(valueStart, i - valueStart));
            valueStart = i + 1;
        } else if (isLineBreak(c)) {
            // A line break outside quotes ends the record.
            break;
        }
        ++i;
    }
    // A record still open at the end of the data, or one that never crossed a break inside quotes,
    // is not multi-line.
    if (inQuote || !spanned)
        return std::nullopt;
    rec.values.append(bytes.mid(valueStart, i - valueStart));
    // A joined record may not have more values than there are columns; this stops a stray quote
    // from swallowing many lines.
    if (rec.values.size() > maxValues)
        return std::nullopt;
    rec.next = afterBreak(bytes, i);
    return rec;
}

ScannedRecord scanRecord(const QByteArray &bytes, qsizetype begin, int maxValues)
{
    const qsizetype end = lineEnd(bytes, begin);
    ScannedRecord rec;
    rec.values = splitLine(bytes, begin, end, &rec.repairedQuote);
    rec.next = afterBreak(bytes, end);
    // Joining is tried only when the one-line split needed a repair, so lines without an unclosed
    // quote never span.
    if (rec.repairedQuote) {
        if (auto joined = scanMultiLine(bytes, begin, maxValues))
            return *joined;
    }
    return rec;
}

QString lineProblem(int line, const char *what)
{
    return QStringLiteral("wiersz %1: %2").arg(line).arg(QString::fromUtf8(what));
}

} // namespace

// Parts are NAME or NAME:option. The option's first character picks the type: none or '$' gives
// text, '%' integer, '!' boolean, and a letter or digit gives text whose whole option is the
// width. An empty definition gives one empty name and fails. fields may be partly filled on
// failure.
bool CsvDataSet::parseDefinition(const QString &definition, QList<Field> *fields, QString *error)
{
    fields->clear();
    const QStringList parts = definition.split(QLatin1Char(','));
    for (const QString &part : parts) {
        Field f;
        const int colon = part.indexOf(QLatin1Char(':'));
        f.name = (colon < 0 ? part : part.left(colon)).trimmed();
        const QString option = colon < 0 ? QString() : part.mid(colon + 1).trimmed();
        if (f.name.isEmpty()) {
            *error = QStringLiteral("Pusta nazwa pola w definicji \"%1\"").arg(definition);
            return false;
        }
        QString size = option;
        if (option.isEmpty() || option.at(0) == QLatin1Char('$')) {
            f.type = FieldType::Text;
            size = option.mid(1);
        } else if (option.at(0) == QLatin1Char('%')) {
            f.type = FieldType::Integer;
        } else if (option.at(0) == QLatin1Char('!')) {
            f.type = FieldType::Boolean;
        } else if (option.at(0).isLetterOrNumber()) {
            f.type = FieldType::Text; // "NAME:30" is a text of 30 characters
        } else {
            *error = QStringLiteral("Nieznany typ pola %1 w definicji \"%2\"").arg(f.name, definition);
            return false;
        }
        if (f.type == FieldType::Text) {
            bool ok = false;
            const int width = size.toInt(&ok);
            f.width = ok && width > 0 ? width : DefaultTextWidth;
        }
        fields->append(f);
    }
    return true;
}

CsvDataSet::CsvDataSet(const QString &fieldDefinition)
{
    // A bad definition leaves the set with no fields, so parse stores nothing and every lookup of
    // a field finds none.
    if (!parseDefinition(fieldDefinition, &m_fields, &m_definitionError))
        m_fields.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields.at(i).name.toUpper(), i);
}

int CsvDataSet::fieldIndex(const QString &name) const
{
    // Trimmed and upper-cased like the keys, so lookups ignore case; -1 means no such field.
    return m_index.value(name.trimmed().toUpper(), -1);
}

void CsvDataSet::parse(const QByteArray &bytes)
{
    m_records.clear();
    m_problems.clear();
    m_modified = false;
    // Empty data or no fields give an empty, unmodified set.
    if (bytes.isEmpty() || m_fields.isEmpty())
        return;

    const int fieldCount = int(m_fields.size());
    // Header: which file column holds which field.
    const qsizetype headerEnd = lineEnd(bytes, 0);
    // Quote repairs in the header are not reported.
    bool unused = false;
    const QList<QByteArray> names = splitLine(bytes, 0, headerEnd, &unused);
    std::vector<int> columnField(size_t(names.size()), -1);
    std::vector<bool> seen(size_t(fieldCount), false);
    int known = 0;
    QStringList headerProblems;
    for (int c = 0; c < names.size(); ++c) {
        const int f = fieldIndex(cp1250::decode(stripped(names.at(c))));
        if (f < 0) {
            // Blank header cells are dropped silently; only named unknown columns are reported.
            if (!stripped(names.at(c)).isEmpty())
                headerProblems << lineProblem(1, "kolumna spoza definicji pominięta");
            continue;
        }
        // A repeated name keeps its first column; the later one is dropped along with its values.
        if (seen[size_t(f)]) {
            headerProblems << lineProblem(1, "powtórzona kolumna pominięta");
            continue;
        }
        seen[size_t(f)] = true;
        columnField[size_t(c)] = f;
        ++known;
    }
    qsizetype pos = afterBreak(bytes, headerEnd);
    int line = 2;
    // Header problems count only if the line really was a header, i.e. at least one name matched.
    if (known > 0)
        m_problems << headerProblems;
    // With no known name, columns map to fields in definition order and the first line is read as
    // data. Example: fields A,B and "1,2\r\n3,4" give two records. An empty first line is still
    // skipped.
    if (known == 0) {
        if (headerEnd > 0)
            m_problems << lineProblem(1, "brak nagłówka, kolumny w kolejności definicji");
        columnField.resize(size_t(fieldCount));
        for (int f = 0; f < fieldCount; ++f)
            columnField[size_t(f)] = f;
        if (headerEnd > 0) {
            pos = 0;
            line = 1;
        }
    }

    while (pos < bytes.size()) {
        const qsizetype end = lineEnd(bytes, pos);
        // Empty lines are skipped silently. Lines starting with ">>" are skipped and reported.
        // Both advance the line number.
        const bool special = end - pos >= 2 && bytes.at(pos) == '>' && bytes.at(pos + 1) == '>';
        if (end == pos || special) {
            if (end != pos)
                m_problems << lineProblem(line, "wiersz specjalny \">>\" pominięty");
            pos = afterBreak(bytes, end);
            ++line;
            continue;
        }
        // The column count caps how many values a joined multi-line record may have.
        const ScannedRecord scanned = scanRecord(bytes, pos, int(columnField.size()));
        // A repair inside a joined record is no problem, since the quoted value simply spans
        // lines.
        if (scanned.repairedQuote && scanned.lines == 1)
            m_problems << lineProblem(line, "niezamknięty cudzysłów potraktowany jako znak");
        if (scanned.values.size() > qsizetype(columnField.size()))
            m_problems << lineProblem(line, "nadmiarowe wartości pominięte");
        else if (scanned.values.size() < qsizetype(columnField.size()))
            m_problems << lineProblem(line, "wiersz urwany, brakujące wartości puste");
        Record rec;
        rec.raw.resize(size_t(fieldCount));
        // Values are stored raw, with blanks and quotes kept. Values of dropped columns are
        // discarded, and missing ones stay empty.
        for (int c = 0; c < scanned.values.size() && c < int(columnField.size()); ++c) {
            const int f = columnField[size_t(c)];
            if (f >= 0)
                rec.raw[size_t(f)] = scanned.values.at(c);
        }
        m_records.push_back(std::move(rec));
        pos = scanned.next;
        // Advances by the physical lines used, so later messages name the right line.
        line += scanned.lines;
    }
}

// The header is always the definition's names in definition order. Records write their raw values
// as stored, so read values come back byte for byte and columns dropped at parse are not written.
// Every line ends with CR LF.
QByteArray CsvDataSet::serialize() const
{
    QByteArray out;
    for (int f = 0; f < m_fields.size(); ++f) {
        if (f > 0)
            out += Separator;
        out += cp1250::encode(m_fields.at(f).name);
    }
    out += "\r\n";
    for (const Record &rec : m_records) {
        for (size_t f = 0; f < rec.raw.size(); ++f) {
            if (f > 0)
                out += Separator;
            out += rec.raw[f];
        }
        out += "\r\n";
    }
    return out;
}

CsvDataSet::LoadResult CsvDataSet::load(const QString &path, QString *error)
{
    // Clears first, so on Missing, Failed and Empty the set is empty and unmodified. error is
    // written only on Failed.
    parse(QByteArray());
    if (!QFileInfo::exists(path))
        return LoadResult::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return LoadResult::Failed;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return LoadResult::Failed;
    }
    if (bytes.isEmpty())
        return LoadResult::Empty;
    parse(bytes);
    return LoadResult::Read;
}

bool CsvDataSet::save(const QString &path, QString *error, Readers readers) const
{
    // Owner only from the temporary file's first byte on, so a secret is never readable by others.
    OutputFile file(path, OutputFile::Replace::Yes,
                    readers == Readers::OwnerOnly ? OutputFile::Readers::OwnerOnly : OutputFile::Readers::Umask);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = serialize();
    // A short write or a failed commit abandons the temporary file through cancelWriting; the
    // error text is taken first.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

int CsvDataSet::appendRecord()
{
    // A new record holds an empty raw value for every field; the return is its row.
    Record rec;
    rec.raw.resize(size_t(m_fields.size()));
    m_records.push_back(std::move(rec));
    m_modified = true;
    return int(m_records.size()) - 1;
}

void CsvDataSet::removeRecord(int row)
{
    // Out-of-range rows are ignored and do not mark the set modified.
    if (row < 0 || row >= recordCount())
        return;
    m_records.erase(m_records.begin() + row);
    m_modified = true;
}

void CsvDataSet::clear()
{
    // Clearing an already empty set leaves the modified flag as it was.
    m_modified = m_modified || !m_records.empty();
    m_records.clear();
}

const QByteArray *CsvDataSet::rawValue(int row, const QString &field, int *index) const
{
    const int f = fieldIndex(field);
    // Null for an unknown field or an out-of-range row; index is written only on success.
    if (f < 0 || row < 0 || row >= recordCount())
        return nullptr;
    if (index)
        *index = f;
    return &m_records[size_t(row)].raw[size_t(f)];
}

QByteArray *CsvDataSet::rawValueForWrite(int row, const QString &field, int *index)
{
    // Shares rawValue's checks, so writers get null in the same cases.
    return const_cast<QByteArray *>(rawValue(row, field, index));
}

QByteArray CsvDataSet::bytes(int row, const QString &field) const
{
    int f = -1;
    const QByteArray *raw = rawValue(row, field, &f);
    if (!raw)
        return QByteArray();
    const Field &def = m_fields.at(f);
    // Text is stripped, unquoted and cut to its width. Example: width 3 and raw ` "a,bcd" ` give
    // a,b. Integers and booleans are only stripped.
    if (def.type != FieldType::Text)
        return stripped(*raw); // numbers and booleans are never unquoted
    return plainValue(*raw).left(def.width);
}

QByteArray CsvDataSet::exactBytes(int row, const QString &field) const
{
    const QByteArray *raw = rawValue(row, field);
    if (!raw)
        return QByteArray();
    const QByteArray s = stripped(*raw);
    // Quoted values are unquoted without a width cut. Unquoted ones come back raw with their
    // blanks, so " ab " stays " ab ".
    return isQuoted(s) ? dequoted(s) : *raw;
}

QString CsvDataSet::text(int row, const QString &field) const
{
    return cp1250::decode(bytes(row, field));
}

std::optional<int> CsvDataSet::integer(int row, const QString &field) const
{
    const QByteArray *raw = rawValue(row, field);
    // Parsed from the stripped value without unquoting, so "5" inside quotes gives no number.
    return raw ? parseInteger(stripped(*raw)) : std::nullopt;
}

bool CsvDataSet::boolean(int row, const QString &field) const
{
    const std::optional<int> value = integer(row, field);
    // Any non-zero integer is true; an empty value or one that is not a number is false.
    return value.has_value() && *value != 0;
}

bool CsvDataSet::isNull(int row, const QString &field) const
{
    const QByteArray *raw = rawValue(row, field);
    // A missing field or row counts as null, as does a value of blanks only.
    return !raw || stripped(*raw).isEmpty();
}

QByteArray CsvDataSet::encodeText(const QByteArray &bytes, int width, bool firstField) const
{
    // Cut to the width before quoting, so the quotes added do not count against it.
    const QByteArray value = bytes.left(width);
    bool needsQuotes = false;
    for (const char c : value) {
        if (c == Separator || c == Quote || isLineBreak(c)) {
            needsQuotes = true;
            break;
        }
    }
    // Blanks around an unquoted value are lost when it is read; quotes keep them.
    if (!value.isEmpty() && (isEdgeBlank(value.front()) || isEdgeBlank(value.back())))
        needsQuotes = true;
    // A line beginning with ">>" is skipped when read.
    if (firstField && value.startsWith(">>"))
        needsQuotes = true;
    // Quoting is added only when a reading would change the value. Example: a"b is written as
    // "a""b".
    if (!needsQuotes)
        return value;
    QByteArray out;
    out.reserve(value.size() + 2);
    out += Quote;
    for (const char c : value) {
        if (c == Quote)
            out += Quote;
        out += c;
    }
    out += Quote;
    return out;
}

void CsvDataSet::setBytes(int row, const QString &field, const QByteArray &value)
{
    int f = -1;
    QByteArray *raw = rawValueForWrite(row, field, &f);
    // Unknown fields and rows are ignored without marking the set modified.
    if (!raw)
        return;
    const Field &def = m_fields.at(f);
    switch (def.type) {
    case FieldType::Text:
        *raw = encodeText(value, def.width, f == 0);
        break;
    case FieldType::Integer: {
        const std::optional<int> number = parseInteger(stripped(value));
        *raw = number ? QByteArray::number(*number) : QByteArray();
        break;
    }
    case FieldType::Boolean: {
        const std::optional<int> number = parseInteger(stripped(value));
        *raw = number ? QByteArray(*number != 0 ? "1" : "0") : QByteArray();
        break;
    }
    }
    // Marked modified even when the stored bytes did not change.
    m_modified = true;
}

void CsvDataSet::setText(int row, const QString &field, const QString &value)
{
    // Characters outside cp1250 become question marks in the stored bytes.
    setBytes(row, field, cp1250::encode(value));
}

void CsvDataSet::setInteger(int row, const QString &field, int value)
{
    setBytes(row, field, QByteArray::number(value));
}

void CsvDataSet::setBoolean(int row, const QString &field, bool value)
{
    setBytes(row, field, value ? QByteArray("1") : QByteArray("0"));
}

void CsvDataSet::setNull(int row, const QString &field)
{
    if (QByteArray *raw = rawValueForWrite(row, field)) {
        // Empty raw bytes read as null for every type.
        raw->clear();
        m_modified = true;
    }
}

} // namespace brx::csv
