#include "reportframe/ParamDialog.h"

#include "core/WaitIndicator.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ParamDialogFilters.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"

#include <QComboBox>
#include <QDateTime>

// The OK blocks of the stock below minimum (26) and the part lines of one order (23).

namespace brx {

namespace {
QString L(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

void ParamDialog::okMode23()
{
    // The report lists one order: its number must be a whole number, or nothing would be found.
    bool ok = false;
    const qlonglong order = lineText("edNrZlecenia").trimmed().toLongLong(&ok);
    if (!ok) {
        showError(L("Podaj numer zlecenia (liczba całkowita)"));
        focus(QStringLiteral("edNrZlecenia"));
        keepOpen();
        return;
    }
    Query &parts = q(QStringLiteral("qryOrderPartsList"));
    parts.close();
    parts.setParam(QStringLiteral("pNrZlecenia"), order);
    const QDateTime now = m_env.now.isValid() ? m_env.now : m_env.today.startOfDay();
    m_env.state->reportVars.setPair(1, QStringLiteral("OdDaty"), now);
    m_env.state->reportVars.setPair(2, QStringLiteral("DoDaty"), now);
    WaitIndicator wait;
    parts.open();
}

void ParamDialog::okMode26()
{
    Query &stock = q(QStringLiteral("qryStockBelowMin"));
    stock.close();
    QString code;
    if (m_form->radioIndex(QStringLiteral("RGProdCode")) == 1) {
        code = chosenProductCode(QStringLiteral("JvDBSearchCBoxProdCode"));
        if (code.isEmpty()) {
            // "Wybrany" without a product would list nothing: the user picks one first.
            showError(L("Wybierz kod produktu"));
            focus(QStringLiteral("JvDBSearchCBoxProdCode"));
            keepOpen();
            return;
        }
        m_env.state->reportVars.setPair(5, QStringLiteral("ProductCodes"), code);
    } else {
        m_env.state->reportVars.setPair(5, QStringLiteral("ProductCodes"), QStringLiteral("ALL"));
    }
    WaitIndicator wait;
    stock.replaceWord(QStringLiteral("parPRCD"),
                      code.isEmpty() ? QString() : L(" and DVCDE1 = '") + code + QLatin1Char('\''));
    stock.open();
}

} // namespace brx
