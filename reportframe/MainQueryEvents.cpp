/*
 * Supplies handlers for the transfer queries. batchIdPart cuts pieces of the batch identifier,
 * which qryListaMMDetCalcFields exposes as three integer calculated fields; a record filter keeps
 * outgoing transfers only.
 */
#include "reportframe/MainQueryEvents.h"

#include "dataset/Query.h"
#include "reportframe/MainQueries.h"

namespace brx {

QVariant batchIdPart(const QString &batchId, int from, int count)
{
    // mid takes a 0-based start, hence from - 1: DXBATCH's characters 21 to 26 become mid(20, 6),
    // trimmed so that padded digits parse.
    const QString piece = batchId.mid(from - 1, count).trimmed();
    bool ok = false;
    const int value = piece.toInt(&ok);
    return ok ? QVariant(value) : QVariant();
}

void qryListaMMDetCalcFields(MainQueries &queries)
{
    Query &lines = queries.query(QStringLiteral("qryListaMMDet"));
    lines.clearCalculatedFields();
    const auto piece = [](int from, int count) {
        return [from, count](const DataSet &row) {
            return batchIdPart(row.value(QStringLiteral("DXBTID")).toString(), from, count);
        };
    };
    lines.addCalculatedField(FieldDef{QStringLiteral("DXBRFROM"), FieldType::Integer, 0, 0}, piece(1, 10));
    lines.addCalculatedField(FieldDef{QStringLiteral("DXBRTO"), FieldType::Integer, 0, 0}, piece(11, 10));
    lines.addCalculatedField(FieldDef{QStringLiteral("DXBATCH"), FieldType::Integer, 0, 0}, piece(21, 6));
}

bool qryListaMMHdrFilterRecord(const DataSet &row)
{
    // Trimming lets a blank-padded "M " match.
    return row.value(QStringLiteral("DXCDE1")).toString().trimmed() == QLatin1String("M");
}

} // namespace brx
