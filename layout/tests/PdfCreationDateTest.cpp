// The PDF engine's creation date replaced by the run's moment on its way to the file: the same bytes but the
// date's digits, in the zone the engine wrote, however the engine's writes are cut.
#include "layout/PdfCreationDate.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>

using brx::layout::PdfCreationDate;

namespace {

// The head of a document as the engine begins it, with `date` in its information dictionary.
QByteArray document(const QByteArray &date)
{
    return QByteArray("%PDF-1.4\n%\xC3\xA2\xC3\xA3\n1 0 obj\n<<\n/Title (Stan magazynu \\(PwT\\))\n"
                      "/Creator (BRX-Raporty)\n/Producer (Qt 6.4.2)\n")
           + date + "\n>>\nendobj\n2 0 obj\n<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n"
           + QByteArray(3000, 'x') + "\nstartxref\n123\n%%EOF\n";
}

} // namespace

TEST(PdfCreationDate, TheRunsMomentInTheZoneTheEngineWrote)
{
    // 23:59:46 on 31 January 2027, UTC.
    const QDateTime moment(QDate(2027, 1, 31), QTime(23, 59, 46), Qt::UTC);
    struct Case
    {
        const char *name;
        QByteArray written;  // what the engine wrote
        QByteArray expected; // what reaches the file
        int piece;           // bytes a write (0: all at once)
        bool stamped;
    };
    const Case cases[] = {
        {"UTC", "/CreationDate (D:20261215214102Z)", "/CreationDate (D:20270131235946Z)", 0, true},
        {"an hour east, into the next day", "/CreationDate (D:20261215224102+01'00')",
         "/CreationDate (D:20270201005946+01'00')", 0, true},
        {"five and a half hours west", "/CreationDate (D:20261215161102-05'30')",
         "/CreationDate (D:20270131182946-05'30')", 0, true},
        {"written a byte at a time", "/CreationDate (D:20261215224102+01'00')",
         "/CreationDate (D:20270201005946+01'00')", 1, true},
        {"written seven bytes at a time", "/CreationDate (D:20261215214102Z)", "/CreationDate (D:20270131235946Z)", 7,
         true},
        {"no date", "/ModDate (D:20261215214102Z)", "/ModDate (D:20261215214102Z)", 0, false},
        {"a date of another form", "/CreationDate (D:2026121521Z)", "/CreationDate (D:2026121521Z)", 5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer file;
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        PdfCreationDate dated(file, moment);
        const QByteArray written = document(c.written);
        const int piece = c.piece > 0 ? c.piece : int(written.size());
        for (int at = 0; at < written.size(); at += piece)
            ASSERT_EQ(dated.write(written.mid(at, piece)), qint64(written.mid(at, piece).size()));
        EXPECT_EQ(dated.finish(), c.stamped);
        EXPECT_EQ(file.data().toStdString(), document(c.expected).toStdString());
    }
}
