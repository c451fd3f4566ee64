#include "reportframe/ParamDialog.h"

#include "core/Log.h"
#include "core/WaitIndicator.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/ParamDialogQueries.h"
#include "reportframe/MainQueries.h"
#include "reportframe/QueryEditModel.h"
#include "reportframe/fParametryWydruku.h"

#include <QSet>

// The part list of the parts-sold-per-employee report (mode 29): loaded from its file into LISTA_PART when
// the dialog opens, edited in page 29's grid through the cached updates of qryListaPart29, and on OK saved,
// cleaned of copies, written back to the file and turned into the part conditions of the report's queries.

namespace brx {

namespace {

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

const char *const kGrid = "grListaPart29";

// The report's queries of mode 29: header, detail and sum, in the order their words are replaced.
QStringList partQueries()
{
    return {L("qryZlecPracPartHdr"), L("qryZlecPracPartDet"), L("qryZlecPracPartSum")};
}

// A value of the file for the query's field of the same position.
QVariant fileValue(const csv::CsvDataSet &file, int row, int field)
{
    const csv::CsvDataSet::Field &f = file.fields().at(field);
    if (f.type == csv::CsvDataSet::FieldType::Integer) {
        const std::optional<int> n = file.integer(row, f.name);
        return n ? QVariant(*n) : QVariant();
    }
    return file.text(row, f.name);
}

} // namespace

void ParamDialog::loadPartList()
{
    TDM &dm = dataModule();
    Query &list = dm.qryListaPart29();
    m_form->attachEditableGrid(L(kGrid), nullptr);
    WaitIndicator wait;
    if (!dm.inTransaction())
        dm.startTransaction();
    list.close();
    dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("DELETE from LISTA_PART"));
    list.open();

    // A missing file is an empty list; a file that cannot be read or is damaged is one too, and the user is
    // told why.
    const QString path = TDM::listaPart29File();
    csv::CsvDataSet &file = dm.jvListaPart29();
    QString error;
    const csv::CsvDataSet::LoadResult read = file.load(path, &error);
    if (read == csv::CsvDataSet::LoadResult::Failed || !file.problems().isEmpty()) {
        const QString reason = read == csv::CsvDataSet::LoadResult::Failed ? error : file.problems().join(L(" "));
        writeLog(L("Lista części: plik ") + path + L(" nie został wczytany: ") + reason);
        showError(L("Nie można wczytać listy części z pliku %1: %2\nLista części jest pusta.").arg(path, reason));
        file.clear();
    }

    // Rows keep the IDs of the file. A row without a usable ID (none, not above zero, or one an earlier row
    // has) gets a key above every other, so the table's key stays unique, and the generator goes past them.
    const int keyField = list.fieldIndex(QStringLiteral("ID"));
    const int fields = std::min(list.fieldCount(), int(file.fields().size()));
    QSet<qint64> fileIds;
    QList<qint64> wanted; // the file's ID per row, -1 where it cannot be kept (file IDs are above zero)
    qint64 top = 0;
    for (int r = 0; r < file.recordCount(); ++r) {
        QVariantMap values;
        QVariant id;
        for (int f = 0; f < fields; ++f) {
            if (f == keyField)
                id = fileValue(file, r, f);
            else
                values.insert(list.field(f).name, fileValue(file, r, f));
        }
        top = std::max(top, list.insertRecord(values).toLongLong());
        const bool usable = id.isValid() && id.toLongLong() > 0 && !fileIds.contains(id.toLongLong());
        wanted << (usable ? id.toLongLong() : -1);
        if (usable) {
            fileIds.insert(id.toLongLong());
            top = std::max(top, id.toLongLong());
        }
    }
    for (int r = 0; r < wanted.size(); ++r) {
        if (!list.seek(r))
            throw DataError(L("Nie udało się wczytać listy części (wiersz %1).").arg(r + 1));
        list.modifyRecord({{list.field(keyField).name, wanted.at(r) >= 0 ? wanted.at(r) : ++top}});
    }
    dm.applyUpdates(list);
    list.close();
    if (dm.OpenIBQuery(dm.qryIBtmp(), QStringLiteral("select gen_id(GEN_LISTA_PART_ID, 0) from rdb$database"))) {
        const qint64 current = dm.qryIBtmp().value(0).toLongLong();
        dm.qryIBtmp().close();
        if (current < top)
            dm.OpenIBQuery(dm.qryIBtmp(), QStringLiteral("select gen_id(GEN_LISTA_PART_ID, %1) from rdb$database")
                                              .arg(top - current));
        dm.qryIBtmp().close();
    }
    dm.commitAndRestart();
    list.open();
    if (QueryEditModel *grid = m_form->attachEditableGrid(L(kGrid), &list)) {
        // The file's widths are the table's: what the grid takes fits both.
        QHash<QString, int> widths;
        for (const csv::CsvDataSet::Field &f : file.fields())
            if (f.type == csv::CsvDataSet::FieldType::Text)
                widths.insert(f.name, f.width);
        grid->setFieldWidths(widths);
    }
}

bool ParamDialog::partListStep()
{
    TDM &dm = dataModule();
    Query &list = dm.qryListaPart29();
    QueryEditModel *grid = m_form->editModel(L(kGrid));
    if (grid) {
        grid->post();
        // No grid updates while the list is saved, cleaned and walked.
        grid->setSuspended(true);
    }
    if (list.hasPendingUpdates())
        dm.applyUpdates(list);
    list.close();
    dm.ExecIBSQL(dm.qryIBtmp(), partListDuplicatesSql());
    dm.commitAndRestart();
    list.open();

    // The file mirror: the rows in the list's order (product code, part number), field by field.
    csv::CsvDataSet &file = dm.jvListaPart29();
    file.clear();
    const int fields = std::min(list.fieldCount(), int(file.fields().size()));
    for (bool more = list.first(); more; more = list.next()) {
        const int r = file.appendRecord();
        for (int f = 0; f < fields; ++f) {
            const QVariant v = list.value(f);
            const csv::CsvDataSet::Field &field = file.fields().at(f);
            if (v.isNull())
                file.setNull(r, field.name);
            else if (field.type == csv::CsvDataSet::FieldType::Integer)
                file.setInteger(r, field.name, v.toInt());
            else
                file.setText(r, field.name, v.toString());
        }
    }
    const QString path = TDM::listaPart29File();
    QString error;
    if (!file.save(path, &error))
        throw DataError(L("Nie udało się zapisać listy części. %1").arg(error));

    if (!list.first()) {
        partListLive();
        showError(L("Wprowadź co najmniej jedną część"));
        focus(L(kGrid));
        keepOpen();
        return false;
    }
    return true;
}

QList<PartListEntry> ParamDialog::partListEntries()
{
    Query &list = dataModule().qryListaPart29();
    QList<PartListEntry> parts;
    for (bool more = list.first(); more; more = list.next())
        parts << PartListEntry{list.value(QStringLiteral("PARTCODE")).toString(),
                               list.value(QStringLiteral("PART")).toString()};
    return parts;
}

void ParamDialog::partListEnd()
{
    TDM &dm = dataModule();
    Query &list = dm.qryListaPart29();
    if (list.hasPendingUpdates())
        dm.applyUpdates(list);
    list.close();
    dm.commitAndRestart();
    if (QueryEditModel *grid = m_form->editModel(L(kGrid)))
        grid->setSuspended(false);
}

void ParamDialog::partListLive()
{
    TDM &dm = dataModule();
    Query &list = dm.qryListaPart29();
    if (!list.isActive())
        list.open();
    if (QueryEditModel *grid = m_form->editModel(L(kGrid)))
        grid->setSuspended(false);
}

void ParamDialog::okMode29()
{
    try {
        if (!partListStep())
            return;
        // The selection of the closed-order report on page 29's lists; it closes the three queries and
        // replaces its four words in each of them.
        if (!employeeSales(L("ChL29BoxZnP"), "jv29OdDaty", "jv29DoDaty", -1, partQueries())) {
            partListLive();
            return;
        }
        const PartConditions parts = partConditions(partListEntries());
        for (const auto &word : {qMakePair(L("parPart310"), parts.current), qMakePair(L("parPart350"), parts.archived)})
            for (const QString &name : partQueries())
                q(name).replaceWord(word.first, word.second);
        partListEnd();
    } catch (...) {
        // The dialog stays open on a failure: the grid must be usable again.
        try {
            partListLive();
        } catch (const std::exception &e) {
            writeLog(L("Lista części: nie udało się otworzyć jej ponownie: ") + QString::fromUtf8(e.what()));
        }
        throw;
    }
}

} // namespace brx
