#include "Exports.h"

#include "PagePainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <algorithm>
#include <map>
#include <xlsxwriter.h>

namespace report {

namespace {

constexpr double ScreenDpi = 96;
constexpr double CellTolerance = 1.5; // mm: positions closer than this share a row or column

// Groups positions into cell boundaries: each returned value starts a row or column.
QList<double> cellStarts(QList<double> positions) {
    std::sort(positions.begin(), positions.end());
    QList<double> starts;
    for (double p : positions)
        if (starts.isEmpty() || p - starts.last() > CellTolerance)
            starts.append(p);
    return starts;
}

int nearest(const QList<double>& starts, double p) {
    const auto it = std::min_element(starts.begin(), starts.end(),
                                     [p](double a, double b) { return std::abs(a - p) < std::abs(b - p); });
    return int(it - starts.begin());
}

void writeSheet(lxw_workbook* book, const PreparedPage& page, int number) {
    lxw_worksheet* sheet =
        workbook_add_worksheet(book, QStringLiteral("第%1页").arg(number).toUtf8().constData());
    QList<double> xs, ys;
    for (const PageItem& item : page.items) {
        if (item.element.type != ElementType::Text || item.element.text.isEmpty())
            continue;
        xs.append(item.element.rect.left());
        ys.append(item.element.rect.top());
    }
    const QList<double> cols = cellStarts(xs);
    const QList<double> rows = cellStarts(ys);
    for (int c = 0; c < cols.size(); ++c) {
        const double widthMm = (c + 1 < cols.size() ? cols[c + 1] : page.size.width()) - cols[c];
        worksheet_set_column(sheet, c, c, std::max(2.0, widthMm / 2.2), nullptr); // about 2.2 mm a character
    }
    // Texts meeting in one cell are joined in reading order.
    std::map<std::pair<int, int>, QString> cells;
    for (const PageItem& item : page.items) {
        const Element& e = item.element;
        if (e.type != ElementType::Text || e.text.isEmpty())
            continue;
        QString& cell = cells[{nearest(rows, e.rect.top()), nearest(cols, e.rect.left())}];
        cell += cell.isEmpty() ? e.text : QStringLiteral(" ") + e.text;
    }
    for (const auto& [pos, text] : cells)
        worksheet_write_string(sheet, pos.first, pos.second, text.toUtf8().constData(), nullptr);
}

} // namespace

bool exportXlsx(const QString& path, const QList<PreparedPage>& pages) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    for (int i = 0; i < pages.size(); ++i)
        writeSheet(book, pages[i], i + 1);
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
