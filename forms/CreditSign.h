#pragma once

#include <QString>

namespace brx {

// The factor that signs an amount or a quantity by its document's credit flag, as host SQL: -1 when the flag
// column `flag` holds 'C' (a credit note or a credit movement), else 1. The sales figures of the host keep
// the values of a credit note positive; every sum over them counts that note by this factor.
// Example: creditSign("A.AJCD2") gives "(case when A.AJCD2 = 'C' then -1 else 1 end)".
inline QString creditSign(const QString &flag)
{
    return QStringLiteral("(case when %1 = 'C' then -1 else 1 end)").arg(flag);
}

} // namespace brx
