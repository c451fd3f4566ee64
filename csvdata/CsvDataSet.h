#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brx::csv {

// A CSV data set in the form the program's settings file, dealer list and part list have always had:
// comma separator, a first line naming the fields, one line per record ended by CR LF, Windows-1250 bytes.
//
// Field definitions are texts like "NAZWA_SK:$200,ONLINE:!,ODDZIAL:%": "$" and a number is a text of at most
// that many characters ("$" alone: 80), "%" an integer, "!" a boolean.
//
// Reading (what every existing file gives):
// - the first line names the columns, in any order, letter case ignored; a column the definition does not
//   know is left out, a defined field the file lacks reads empty; when no name of the first line is known
//   the file has no header and its first line is a record in the definition's order;
// - a value loses the blanks and TABs around it; a value then beginning and ending with a double quote
//   loses them, and inside it a doubled double quote stands for one. Backslashes are ordinary characters;
// - empty lines and lines beginning with ">>" are skipped;
// - a text is cut to its field's width; an integer that is empty or not a number reads as empty (null);
//   a boolean is true when it is a non-zero number.
// Writing:
// - a text is cut to its width and written as it is, unless it holds a comma, a double quote, a CR or an LF,
//   or begins or ends with a blank or a TAB (or, in the first field, begins with ">>"); then it goes between double quotes with each double quote
//   doubled. Every other byte, control characters included, is written as it is, and a CR or LF stays
//   inside the quotes (the record continues on the next line), so every value reads back byte for byte;
// - integers in decimal, booleans as 1 and 0;
// - values that were read and not changed are written back exactly as they stood in the file.
//
// Broken content never fails a read and never costs the other fields: a line whose double quote is never
// closed keeps that quote as an ordinary character; each such repair is listed in problems().
class CsvDataSet
{
public:
    enum class FieldType { Text, Integer, Boolean };
    struct Field
    {
        QString name;
        FieldType type = FieldType::Text;
        int width = 0; // characters of a text
    };

    // Parses a field definition; false (with a reason) for an empty name or an unknown type character.
    static bool parseDefinition(const QString &definition, QList<Field> *fields, QString *error);

    // An invalid definition leaves a data set without fields (isValid() false, definitionError() says why).
    explicit CsvDataSet(const QString &fieldDefinition);

    bool isValid() const { return m_definitionError.isEmpty(); }
    QString definitionError() const { return m_definitionError; }
    const QList<Field> &fields() const { return m_fields; }
    // Case-insensitive; -1 for a name the definition does not have.
    int fieldIndex(const QString &name) const;

    // Replaces the records by those of a whole file's bytes.
    void parse(const QByteArray &bytes);
    // The whole file: header line and one line per record.
    QByteArray serialize() const;

    enum class LoadResult { Read, Missing, Empty, Failed };
    // Reads a file. Missing, empty (no bytes) and unreadable files leave no records; `error` receives the
    // system's reason for Failed.
    LoadResult load(const QString &path, QString *error = nullptr);
    // Who may read the written file: its owner only (a file holding a secret) or as the system's defaults say.
    enum class Readers { Default, OwnerOnly };
    // Writes the file through a temporary file that replaces it only when complete. With OwnerOnly the file
    // is mode 0600, also when it replaces a file that others could read.
    bool save(const QString &path, QString *error = nullptr, Readers readers = Readers::Default) const;

    // What the last parse() repaired or left out, one Polish sentence each, with line numbers and never
    // with values.
    QStringList problems() const { return m_problems; }

    int recordCount() const { return int(m_records.size()); }
    // Appends a record whose values are all empty; returns its row.
    int appendRecord();
    void removeRecord(int row);
    void clear();

    // Values by row and field name (letter case ignored). An unknown field or row reads as empty and is
    // not written.
    QString text(int row, const QString &field) const;
    // The value's bytes (Windows-1250), cut to the width like text().
    QByteArray bytes(int row, const QString &field) const;
    // The value's bytes as the file holds them: quotes and doubled quotes resolved, but blanks and TABs
    // around an unquoted value kept, and no cut to the width.
    QByteArray exactBytes(int row, const QString &field) const;
    std::optional<int> integer(int row, const QString &field) const;
    bool boolean(int row, const QString &field) const;
    // True when the value is empty.
    bool isNull(int row, const QString &field) const;

    void setText(int row, const QString &field, const QString &value);
    void setBytes(int row, const QString &field, const QByteArray &value);
    void setInteger(int row, const QString &field, int value);
    void setBoolean(int row, const QString &field, bool value);
    void setNull(int row, const QString &field);

    // True after a change since the last parse() or load().
    bool isModified() const { return m_modified; }

private:
    struct Record
    {
        std::vector<QByteArray> raw; // each field's text as the file holds it, in definition order
    };

    const QByteArray *rawValue(int row, const QString &field, int *index = nullptr) const;
    QByteArray *rawValueForWrite(int row, const QString &field, int *index = nullptr);
    QByteArray encodeText(const QByteArray &bytes, int width, bool firstField) const;

    QList<Field> m_fields;
    QHash<QString, int> m_index; // upper-case name -> field
    QString m_definitionError;
    std::vector<Record> m_records;
    QStringList m_problems;
    bool m_modified = false;
};

} // namespace brx::csv
