#pragma once

#include <QString>

namespace brx {

// The SQL of the service statements: warranty and contract claims, internal-order costs and service packages.
// Host texts name their tables with the library placeholder plqk0pd01.

// The claim's figures, each a detail of the claims list (parameters :BRNZ, :CLMZ, :JOBZ and :ORDZ from the
// current claim). The claimed order's lines carry the claim's job number less 100.
// MNCRDZ: the highest credit-note number recorded for the claim's job.
QString claimCreditNoteSql();
// PARTCOST: quantity times cost over the order's current and archived part lines of the job.
QString claimPartsCostSql();
// LABHOURS: the hours of the job's current and archived labour lines that are no sublet ('F') lines.
QString claimLabourHoursSql();
// SUBCOST: the labour value of the job's sublet ('F') lines, current and archived.
QString claimSubletCostSql();

} // namespace brx
