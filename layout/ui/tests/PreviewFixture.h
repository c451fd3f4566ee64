#pragma once

#include "dataset/DataSet.h"
#include "layout/ReportRenderer.h"

#include <memory>

namespace brx::layout::test {

// A list of parts by city and category, printed over several pages: 3 cities x 2 categories x 20 rows.
// Every 10th part (rows 10, 20, ...) is named "Żarówka H7 nr N"; the others "Część nr N". Quantity N % 7 + 1,
// price "N.50". Group headings "Miasto: <city>" and "Kategoria <A|B>", a repeated column header
// "Lp. Nazwa Ilość Cena", the page header "Zestawienie części – Łódź i okolice" and "Strona x / y".
struct CityList
{
    MemoryDataSet rows;
    DataSources sources;
    static const QStringList &cities();
    static constexpr int kRowsPerGroup = 20;
    static constexpr int kRows = 3 * 2 * kRowsPerGroup;
    CityList();
    // The layout prepared, on A4 portrait or landscape paper; fails the test on errors.
    std::unique_ptr<ReportRenderer> prepare(bool landscape = false);
};

} // namespace brx::layout::test
