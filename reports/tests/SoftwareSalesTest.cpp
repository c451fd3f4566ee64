// The software statement's job period and mail subject.
#include "reports/SoftwareSales.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace brx;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(SoftwareSales, PreviousCalendarMonth)
{
    const struct
    {
        QDate today, from, to;
    } cases[] = {{QDate(2028, 3, 31), QDate(2028, 2, 1), QDate(2028, 2, 29)},
                 {QDate(2027, 3, 31), QDate(2027, 2, 1), QDate(2027, 2, 28)},
                 {QDate(2026, 1, 15), QDate(2025, 12, 1), QDate(2025, 12, 31)},
                 {QDate(2026, 12, 1), QDate(2026, 11, 1), QDate(2026, 11, 30)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(previousCalendarMonth(c.today), std::make_pair(c.from, c.to));
    }
    EXPECT_EQ(softwareMailSubject(QDate(2026, 11, 1), QDate(2026, 11, 30)),
              S("Raport sprzedazy software za okres od:2026-11-01 do: 2026-11-30"));
}

