#include "TemplateWriter.h"

#include <algorithm>

namespace templates {

SharedFormats sharedFormats(lxw_workbook *wb)
{
    SharedFormats f{};
    f.title = workbook_add_format(wb);
    format_set_bold(f.title);
    format_set_font_size(f.title, 14);
    f.header = workbook_add_format(wb);
    format_set_italic(f.header);
    f.heading = workbook_add_format(wb);
    format_set_bold(f.heading);
    format_set_bg_color(f.heading, 0xD9E1F2);
    format_set_border(f.heading, LXW_BORDER_THIN);
    format_set_text_wrap(f.heading);
    format_set_align(f.heading, LXW_ALIGN_CENTER);
    format_set_align(f.heading, LXW_ALIGN_VERTICAL_CENTER);
    return f;
}

double headingWidth(const char *heading, double width)
{
    size_t longest = 0, run = 0;
    for (const char *p = heading;; ++p) {
        if (*p == ' ' || *p == '\n' || *p == '\0') {
            longest = std::max(longest, run);
            run = 0;
            if (*p == '\0')
                break;
        } else if ((*p & 0xC0) != 0x80) {
            ++run; // one per character, not per byte
        }
    }
    return std::max(width, double(longest) * 1.1 + 1);
}

void setPage(lxw_worksheet *ws, int headingRow)
{
    worksheet_freeze_panes(ws, headingRow + 1, 0);
    worksheet_set_paper(ws, 9);
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_repeat_rows(ws, headingRow, headingRow);
    worksheet_set_footer(ws, "&CStrona &P / &N");
}

namespace {

struct Formats
{
    lxw_format *title, *header, *heading;
    lxw_format *kinds[kKinds];
    lxw_format *textAfterNumber; // Text one indent in, after a right-aligned number
};

Formats formats(lxw_workbook *wb)
{
    const SharedFormats shared = sharedFormats(wb);
    Formats f{shared.title, shared.header, shared.heading, {}, nullptr};
    // Amount: the format by which the software statement tells its amount cells (number, zero left empty),
    // "##0,00" as the Polish interface shows it. Rate: an exchange rate keeps its four decimals, centred so that
    // it does not run into the e-invoice number beside it.
    const char *codes[kKinds] = {nullptr, "0", "yyyy-mm-dd", "#,##0.00", nullptr, "#,##0.###", "0.00", "yyyy-mm-dd hh:mm",
                                 "##0.00", "0.0000"};
    for (int k = 0; k < kKinds; ++k) {
        f.kinds[k] = workbook_add_format(wb);
        if (codes[k])
            format_set_num_format(f.kinds[k], codes[k]);
        if (k == Date || k == Code || k == Stamp || k == Whole || k == Percent || k == Rate)
            format_set_align(f.kinds[k], LXW_ALIGN_CENTER);
    }
    f.textAfterNumber = workbook_add_format(wb);
    format_set_indent(f.textAfterNumber, 1);
    return f;
}

} // namespace

bool writeTemplate(const std::string &folder, const std::vector<Sheet> &sheets)
{
    const std::string path = folder + "/" + sheets.front().file;
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    const Formats f = formats(wb);
    for (const Sheet &s : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, s.sheetName);
        for (const Cell &c : s.header)
            worksheet_write_string(ws, c.row, c.column, c.text, c.title ? f.title : f.header);
        worksheet_set_row(ws, s.headingRow, 30, nullptr);
        for (size_t i = 0; i < s.columns.size(); ++i) {
            const Col &col = s.columns[i];
            // A text right after a right-aligned number keeps an indent's room, so that they do not run together.
            const bool afterNumber = col.kind == Text
                                     && (col.indent
                                         || (i > 0
                                             && (s.columns[i - 1].kind == Money || s.columns[i - 1].kind == Quantity
                                                 || s.columns[i - 1].kind == Amount)));
            lxw_format *cell = afterNumber ? f.textAfterNumber : f.kinds[col.kind];
            worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), col.width, cell);
            if (*col.heading) // a spacer column stands without a heading box
                worksheet_write_string(ws, s.headingRow, lxw_col_t(i), col.heading, f.heading);
            const std::string marker = std::string("#[") + col.field + "]";
            if (s.markers)
                worksheet_write_string(ws, s.headingRow + 1, lxw_col_t(i), marker.c_str(), cell);
            else
                worksheet_write_blank(ws, s.headingRow + 1, lxw_col_t(i), cell);
            for (int r = 0; r < s.spareRows; ++r)
                worksheet_write_blank(ws, s.headingRow + 2 + r, lxw_col_t(i), cell);
        }
        setPage(ws, s.headingRow);
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}


} // namespace templates
