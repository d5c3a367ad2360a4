#include "Exports.h"

#include "PagePainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <xlsxwriter.h>

namespace report {

namespace {

constexpr double ScreenDpi = 96;
constexpr double CellTolerance = 1.5; // mm: positions closer than this share a row or column

// Cell boundaries from positions: positions closer than the tolerance share a start. With repeated is set
// only positions that several texts share count (the columns of a table), so a lone text opens no column.
QList<double> cellStarts(QList<double> positions, bool repeated) {
    std::sort(positions.begin(), positions.end());
    QList<double> starts;
    QList<int> counts;
    for (double p : positions) {
        if (starts.isEmpty() || p - starts.last() > CellTolerance) {
            starts.append(p);
            counts.append(0);
        }
        ++counts.last();
    }
    if (!repeated)
        return starts;
    QList<double> shared;
    for (int i = 0; i < starts.size(); ++i)
        if (counts[i] > 1 || shared.isEmpty())
            shared.append(starts[i]);
    return shared;
}

// The cell a position falls into: the last start at or before it.
int cellOf(const QList<double>& starts, double p) {
    const auto it = std::upper_bound(starts.begin(), starts.end(), p + CellTolerance);
    return std::max(0, int(it - starts.begin()) - 1);
}

// Digits of a number as printed ("30.00", "-5", "3"); codes with leading zeros stay text.
int numberDecimals(const QString& text) {
    static const QRegularExpression number(R"(^-?(0|[1-9]\d{0,14})(\.(\d{1,6}))?$)");
    const auto m = number.match(text);
    return m.hasMatch() ? int(m.capturedLength(3)) : -1;
}

// Cell formats: the frame sides as borders and the printed number of decimals, one format per kind.
class CellFormats {
public:
    explicit CellFormats(lxw_workbook* book) : m_book(book) {}

    lxw_format* get(int frame, int decimals) {
        const int key = frame * 16 + decimals + 1;
        auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(m_book);
        if (frame & FrameLeft)
            format_set_left(f, LXW_BORDER_THIN);
        if (frame & FrameTop)
            format_set_top(f, LXW_BORDER_THIN);
        if (frame & FrameRight)
            format_set_right(f, LXW_BORDER_THIN);
        if (frame & FrameBottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        if (decimals >= 0)
            format_set_num_format(f, decimals ? ("0." + QByteArray(decimals, '0')).constData() : "0");
        return m_formats.emplace(key, f).first->second;
    }

private:
    lxw_workbook* m_book;
    std::map<int, lxw_format*> m_formats;
};

struct Cell {
    QString text;
    int frame = 0;
};

void writeSheet(lxw_workbook* book, CellFormats& formats, const PreparedPage& page, int number) {
    lxw_worksheet* sheet =
        workbook_add_worksheet(book, QStringLiteral("第%1页").arg(number).toUtf8().constData());
    QList<double> xs, ys;
    for (const PageItem& item : page.items) {
        if (item.element.type != ElementType::Text || (item.element.text.isEmpty() && !item.element.frame))
            continue;
        xs.append(item.element.rect.left());
        ys.append(item.element.rect.top());
    }
    const QList<double> cols = cellStarts(xs, true);
    const QList<double> rows = cellStarts(ys, false);
    for (int c = 0; c < cols.size(); ++c) {
        const double widthMm = (c + 1 < cols.size() ? cols[c + 1] : page.size.width()) - cols[c];
        worksheet_set_column(sheet, c, c, std::max(2.0, widthMm / 2.2), nullptr); // about 2.2 mm a character
    }
    // Texts meeting in one cell are joined in reading order; framed empty cells keep their borders.
    std::map<std::pair<int, int>, Cell> cells;
    for (const PageItem& item : page.items) {
        const Element& e = item.element;
        if (e.type != ElementType::Text || (e.text.isEmpty() && !e.frame))
            continue;
        Cell& cell = cells[{cellOf(rows, e.rect.top()), cellOf(cols, e.rect.left())}];
        if (!e.text.isEmpty())
            cell.text += cell.text.isEmpty() ? e.text : QStringLiteral(" ") + e.text;
        cell.frame |= e.frame;
    }
    for (const auto& [pos, cell] : cells) {
        const int decimals = numberDecimals(cell.text);
        lxw_format* format = cell.frame || decimals >= 0 ? formats.get(cell.frame, decimals) : nullptr;
        if (decimals >= 0)
            worksheet_write_number(sheet, pos.first, pos.second, cell.text.toDouble(), format);
        else if (cell.text.isEmpty())
            worksheet_write_blank(sheet, pos.first, pos.second, format);
        else
            worksheet_write_string(sheet, pos.first, pos.second, cell.text.toUtf8().constData(), format);
    }
}

} // namespace

bool exportXlsx(const QString& path, const QList<PreparedPage>& pages) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    CellFormats formats(book);
    for (int i = 0; i < pages.size(); ++i)
        writeSheet(book, formats, pages[i], i + 1);
    return workbook_close(book) == LXW_NO_ERROR;
}

QStringList exportJpeg(const QString& path, const QList<PreparedPage>& pages) {
    const QFileInfo info(path);
    QStringList files;
    for (int i = 0; i < pages.size(); ++i) {
        const QString file =
            info.dir().filePath(QStringLiteral("%1_%2.jpg").arg(info.completeBaseName()).arg(i + 1));
        QImageWriter writer(file, "jpeg");
        writer.setQuality(95);
        if (!writer.write(pageImage(pages[i], ScreenDpi)))
            return {};
        files.append(file);
    }
    return files;
}

} // namespace report
