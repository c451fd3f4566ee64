#pragma once

// A forward-only DataSet over a QSqlQuery with field types given by the caller, and a CopySource that
// runs its selects on one Qt connection: the host side of copy tests and of the copy benchmark, for
// sources (QSQLITE, QODBC over SQLite) that are not the program's own host query classes.

#include "app/CopyTable.h"
#include "dataset/DataSet.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace brx::testing {

class SqlQueryRows : public DataSet
{
public:
    SqlQueryRows(QSqlDatabase db, QList<FieldDef> fields) : m_query(db), m_fields(std::move(fields))
    {
        m_query.setForwardOnly(true);
        m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }

    void open(const QString &sql)
    {
        m_pos = -1;
        m_eof = true;
        if (!m_query.exec(sql))
            throw std::runtime_error(m_query.lastError().text().toStdString());
        if (m_fields.isEmpty()) {
            const QSqlRecord rec = m_query.record();
            for (int i = 0; i < rec.count(); ++i)
                m_fields.append({rec.fieldName(i), FieldType::Text});
        }
        m_started = false;
    }
    void close() { m_query.finish(); }

    bool isActive() const override { return m_query.isActive(); }
    int fieldCount() const override { return int(m_fields.size()); }
    FieldDef field(int index) const override { return m_fields.value(index); }
    bool first() override
    {
        if (m_started)
            throw std::logic_error("forward-only rows: first() after the first row");
        m_started = true;
        return next();
    }
    bool next() override
    {
        m_eof = !m_query.next();
        if (!m_eof)
            ++m_pos;
        else if (m_query.lastError().isValid())
            throw std::runtime_error(m_query.lastError().text().toStdString());
        notifyMoved();
        return !m_eof;
    }
    bool seek(int) override { return false; }
    bool eof() const override { return m_eof; }
    int row() const override { return m_pos; }
    int recordCount() const override { return -1; }
    QVariant value(int index) const override
    {
        if (m_eof)
            return {};
        const QVariant v = m_query.value(index);
        // Decimals travel as exact text, as the program's host queries give them.
        if (m_fields.value(index).type == FieldType::Decimal && !v.isNull())
            return v.toString();
        return v;
    }

private:
    QSqlQuery m_query;
    QList<FieldDef> m_fields;
    int m_pos = -1;
    bool m_eof = true;
    bool m_started = false;
};

class SqlCopySource : public CopySource
{
public:
    SqlCopySource(QSqlDatabase db, QList<FieldDef> fields) : m_rows(db, std::move(fields)) {}
    DataSet &open(const QString &sql) override
    {
        lastSql = sql;
        m_rows.open(sql);
        return m_rows;
    }
    void close() override { m_rows.close(); }

    QString lastSql;

private:
    SqlQueryRows m_rows;
};

} // namespace brx::testing
