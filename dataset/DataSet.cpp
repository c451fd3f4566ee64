/*
 * Implements the data set base: field lookup by name, strict numeric reads that throw DataError,
 * master/detail links, reading runs, and the in-memory data set. A cursor move reaches the details
 * through notifyMoved, which calls each detail's masterMoved unless a SilentMoves guard is alive.
 * A memory detail answers by filtering its rows again and notifying its own details in turn. A
 * ReadingRun holds raw pointers to its members and each member points back at it, so whichever
 * side goes first unlinks the other. Run serials come from one atomic counter starting at 1, which
 * leaves 0 to mean "no run".
 */
#include "dataset/DataSet.h"

#include "dataset/DataError.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace brx {

DataSet::~DataSet()
{
    // Leaving the run first calls endRun while the master and detail links still stand, so details
    // without a run of their own are also told the run ended.
    leaveRun();
    // Only links are undone here: the master forgets this set, and each detail's back pointer is
    // cleared. Details are not deleted.
    if (m_master)
        m_master->removeDetail(this);
    for (DataSet *d : m_details)
        d->m_master = nullptr;
}

int DataSet::fieldIndex(const QString &name) const
{
    // A linear scan that returns the first case-insensitive match, so of two fields differing only
    // in case the earlier one wins.
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (field(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<FieldDef> DataSet::fields() const
{
    QList<FieldDef> out;
    const int n = fieldCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << field(i);
    return out;
}

QVariant DataSet::value(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? QVariant() : value(i);
}

int DataSet::requiredField(const QString &name) const
{
    const int i = fieldIndex(name);
    // The message names the data set only when it has a name.
    if (i < 0)
        throw DataError(m_name.isEmpty() ? QStringLiteral("Brak pola „%1”.").arg(name)
                                         : QStringLiteral("Brak pola „%1” w zbiorze „%2”.").arg(name, m_name));
    return i;
}

double DataSet::decimalValue(const QString &name) const
{
    return fieldNumber(name, value(requiredField(name)));
}

qint64 DataSet::integerValue(const QString &name) const
{
    return fieldInteger(name, value(requiredField(name)));
}

double fieldNumber(const QString &field, const QVariant &value)
{
    // The data layer's NULL of a text or decimal is a null QString, which Qt 6 does not count as a null QVariant.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()))
        return 0;
    bool ok = false;
    double d = 0;
    // Only integer types, floating types and text are converted. Any other type, such as a bool or
    // a date, leaves ok false and is refused below.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        d = value.toDouble(&ok);
        break;
    case QMetaType::QString:
        // The C locale's reading: a point, never the user's decimal comma.
        d = value.toString().trimmed().toDouble(&ok);
        break;
    default:
        break;
    }
    // This refuses text that does not parse, such as "" or "12a", and also a parsed NaN or
    // infinity.
    if (!ok || !std::isfinite(d))
        throw DataError(QStringLiteral("Pole „%1” nie zawiera liczby: „%2”.").arg(field, value.toString()));
    return d;
}

qint64 fieldInteger(const QString &field, const QVariant &value)
{
    // Whole numbers up to 2^53 are exact in a double; an integer type is taken as it is.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::UInt)
        return value.toLongLong();
    // Other types, including decimal text and doubles, go through fieldNumber. So "12.0" gives 12
    // and a NULL gives 0, while "1.5" fails the whole-number test below.
    const double d = fieldNumber(field, value);
    constexpr double exact = 9007199254740992.0; // 2^53
    if (d != std::trunc(d) || std::fabs(d) > exact)
        throw DataError(QStringLiteral("Pole „%1” nie zawiera liczby całkowitej: „%2”.").arg(field, value.toString()));
    return qint64(d);
}

void DataSet::addDetail(DataSet *detail)
{
    if (!detail || detail == this)
        return;
    // A detail has at most one master, so it is first taken from any earlier one. Adding it again
    // to the same master removes and re-appends it, so it is never listed twice and moves to the
    // end of the notification order.
    if (detail->m_master)
        detail->m_master->removeDetail(detail);
    detail->m_master = this;
    m_details.push_back(detail);
}

void DataSet::removeDetail(DataSet *detail)
{
    // This removes every occurrence. The back pointer is cleared only when it points here, so
    // passing another master's detail leaves that link intact.
    m_details.erase(std::remove(m_details.begin(), m_details.end(), detail), m_details.end());
    if (detail && detail->m_master == this)
        detail->m_master = nullptr;
}

void DataSet::notifyMoved()
{
    if (m_silent > 0)
        return;
    // Only direct details are told. Deeper ones hear from their own master's notifyMoved when it
    // re-filters.
    for (DataSet *d : m_details)
        d->masterMoved();
}

namespace {
std::atomic<quint64> lastRun{0};
} // namespace

// The pre-increment makes the first serial 1. The atomic keeps serials distinct even for runs made
// on different threads.
DataSet::ReadingRun::ReadingRun() : m_serial(++lastRun) {}

DataSet::ReadingRun::~ReadingRun()
{
    // m_run is cleared before endRun, so inside readingRunEnded the member no longer reports this
    // run, and its later destructor will not reach back into this dying run.
    for (DataSet *ds : m_members) {
        ds->m_run = nullptr;
        ds->endRun();
    }
}

void DataSet::ReadingRun::add(DataSet &dataSet)
{
    if (dataSet.m_run == this)
        return;
    // Joining a new run ends the old one for this data set first, so it lets go of what it kept
    // under the old serial.
    dataSet.leaveRun();
    dataSet.m_run = this;
    m_members.push_back(&dataSet);
}

void DataSet::leaveRun()
{
    if (!m_run)
        return;
    auto &members = m_run->m_members;
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
    m_run = nullptr;
    endRun();
}

void DataSet::endRun()
{
    readingRunEnded();
    // Details in a run of their own are skipped, because their run goes on.
    for (DataSet *d : m_details)
        if (!d->m_run)
            d->endRun();
}

quint64 DataSet::readingRun() const
{
    // This walks up the master chain, and the nearest set in a run wins. For example, a detail
    // outside any run whose master is in run 7 reports 7; if the detail itself joined run 9, it
    // reports 9.
    for (const DataSet *ds = this; ds; ds = ds->m_master)
        if (ds->m_run)
            return ds->m_run->m_serial;
    return 0;
}

MemoryDataSet::MemoryDataSet(const QString &name, const QList<FieldDef> &fields)
    : DataSet(name), m_fields(fields)
{
}

void MemoryDataSet::appendRow(const QVariantList &values)
{
    m_rows.push_back(values);
    // Every change re-filters, which puts the cursor back on the first visible row and notifies
    // the details.
    applyLink();
}

void MemoryDataSet::clear()
{
    m_rows.clear();
    applyLink();
}

void MemoryDataSet::linkToMaster(DataSet *master, const QStringList &masterKeys, const QStringList &detailKeys)
{
    m_masterKeys = masterKeys;
    m_detailKeys = detailKeys;
    // A null master leaves any earlier master in place, and the new keys then filter against that
    // one.
    if (master)
        master->addDetail(this);
    applyLink();
}

void MemoryDataSet::applyLink()
{
    m_visible.clear();
    DataSet *m = master();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        bool match = true;
        if (m) {
            // Keys pair up by position. For example, with masterKeys ["ID"] and detailKeys
            // ["ORDER_ID"], a row stays when its ORDER_ID equals the master's current ID by
            // QVariant ==. A detail key this set lacks excludes every row, and without a master
            // every row is visible.
            for (int k = 0; k < m_masterKeys.size() && match; ++k) {
                const int di = fieldIndex(m_detailKeys.value(k));
                match = di >= 0 && m->value(m_masterKeys.at(k)) == m_rows[i].value(di);
            }
        }
        if (match)
            m_visible.push_back(i);
    }
    // The cursor goes to the first visible row, or -1 when there is none. Notifying lets this
    // set's own details follow.
    m_pos = m_visible.empty() ? -1 : 0;
    notifyMoved();
}

void MemoryDataSet::masterMoved()
{
    applyLink();
}

bool MemoryDataSet::first()
{
    return seek(0);
}

bool MemoryDataSet::next()
{
    // The position stops at one past the last row, so repeated calls stay at eof. An empty set's
    // -1 advances to 0, which is also eof.
    if (m_pos < int(m_visible.size()))
        ++m_pos;
    notifyMoved();
    return m_pos < int(m_visible.size());
}

bool MemoryDataSet::seek(int row)
{
    // Clamped: a negative row lands on the first row, and a row past the end lands on eof, where
    // the position equals the count.
    m_pos = std::clamp(row, 0, int(m_visible.size()));
    notifyMoved();
    return m_pos < int(m_visible.size());
}

bool MemoryDataSet::eof() const
{
    return m_pos < 0 || m_pos >= int(m_visible.size());
}

QVariant MemoryDataSet::value(int index) const
{
    if (eof() || index < 0 || index >= int(m_fields.size()))
        return QVariant();
    return m_rows[m_visible[m_pos]].value(index);
}

} // namespace brx
