#pragma once

#include "app/HostConnection.h"
#include "app/ReportRegistry.h"
#include "layout/ReportRenderer.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportState.h"
#include "reports/DocumentReports.h"
#include "reports/ReportServices.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <memory>

namespace brx::testing {

// The demo's stand-in host, built once for all tests of the binary (the builder takes a while).
inline StandinHost &demoHost()
{
    static StandinHost *host = [] {
        auto *h = new StandinHost;
        h->addDemoData();
        if (!h->build())
            qFatal("stand-in host: %s", qPrintable(h->errorText()));
        return h;
    }();
    return *host;
}

// The text of a PDF as pdftotext -layout gives it (empty when it cannot be read).
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The report side of the main window on the demo host, dealer library `library`, branch `branch`: the
// registry's handlers write each previewed report as a PDF into the program folder's tmp/ and remember it.
class ReportBench
{
public:
    ReportBench(const QString &library, int branch)
        : m_library(library), m_branch(branch)
    {
        demoHost();
        m_host.setAccount({QStringLiteral("KW19"), QStringLiteral("TEST"), QStringLiteral("x")});
        m_host.setLibrary(library);
        m_queries = std::make_unique<MainQueries>(m_host.database());
        m_queries->registerWith(m_host);
        m_host.ZmienLIBRARY();
        services.queries = m_queries.get();
        services.host = &m_host;
        services.reportVars = &vars;
        services.library = [this] { return m_library; };
        services.branch = [this] { return m_branch; };
        services.today = [] { return QDate(2026, 12, 14); };
        services.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(7, 30, 5)); };
        services.showPreview = [this](layout::ReportRenderer &renderer, const QString &title) {
            lastPdf = m_folder.filePath(QStringLiteral("tmp/preview%1.pdf").arg(++m_count));
            QString error;
            if (!renderer.exportPdf(lastPdf, &error))
                previewError = error;
            // BRX_REPORT_PDF_DIR keeps every report for a look at it (pdftoppm).
            const QString keep = qEnvironmentVariable("BRX_REPORT_PDF_DIR");
            if (!keep.isEmpty()) {
                const QString kept = keep + QLatin1Char('/') + QFileInfo(title).completeBaseName() + QStringLiteral(".pdf");
                QFile::remove(kept);
                QFile::copy(lastPdf, kept);
            }
        };
        registerStockReports(registry, services);
        registerDocumentReports(registry, services);
    }
    ~ReportBench() { m_queries.reset(); }

    // Runs the handler as the menu does; returns its message when it failed.
    ReportRegistry::Result run(const QString &name)
    {
        ReportContext context;
        return registry.run(name, context);
    }

    TempProgramFolder m_folder;
    // The report state that the print-parameter dialog writes and the reports read.
    ReportState state;
    ReportVars &vars = state.reportVars;
    ReportServices services;
    ReportRegistry registry;
    QString lastPdf;
    QString previewError;

private:
    QString m_library;
    int m_branch;
    int m_count = 0;
    HostConnection m_host;
    std::unique_ptr<MainQueries> m_queries;
};

} // namespace brx::testing
