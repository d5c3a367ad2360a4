/*
 * Paints prepared pages onto a QPrinter or a QPdfWriter through one template, giving every sheet
 * the page's own size in millimetres with no margins. printerAccess holds the replaceable printer
 * check, printer setup and dialog. chosenPages turns the printer's range setting into 0-based page
 * indexes, which printPages then paints in order.
 */
#include "Printing.h"

#include "PagePainter.h"

#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinterInfo>

namespace report {

namespace {

QPageLayout sheetLayout(const PreparedPage& page) {
    return QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
}

// Paints the pages, starting a sheet of the page's own size for each (rolls differ page by page).
template <typename Device>
bool paintPages(Device& device, const QList<PreparedPage>& pages, const QList<int>& which, int copies) {
    // Nothing to print counts as success: an empty selection, as chosenPages gives for an
    // out-of-range current page, returns true without opening the device.
    if (which.isEmpty() || copies < 1)
        return true;
    // The first sheet's size has to be set before painter.begin; each later sheet gets its size
    // just before newPage.
    device.setPageLayout(sheetLayout(pages.at(which.first())));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    // Copies repeat the whole selection, so pages {0, 1} printed twice come out as 0, 1, 0, 1.
    for (int copy = 0; copy < copies; ++copy) {
        for (int i : which) {
            if (!first) {
                device.setPageLayout(sheetLayout(pages.at(i)));
                device.newPage();
            }
            first = false;
            paintPage(painter, pages.at(i));
        }
    }
    return painter.end();
}

bool askPrintDialog(QPrinter& printer, int pageCount) {
    QPrintDialog dialog(&printer);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

PrinterAccess& printerAccess() {
    static PrinterAccess access{[] { return !QPrinterInfo::availablePrinters().isEmpty(); }, [](QPrinter&) {},
                                askPrintDialog};
    return access;
}

QList<int> chosenPages(const QPrinter& printer, int pageCount, int currentPage) {
    QList<int> pages;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        if (currentPage >= 0 && currentPage < pageCount)
            pages.append(currentPage);
        break;
    case QPrinter::PageRange:
        // Typed pages are 1-based: a range of 2-3 over five pages yields indexes {1, 2}.
        for (int p = 1; p <= pageCount; ++p)
            if (printer.pageRanges().contains(p))
                pages.append(p - 1);
        break;
    default:
        for (int p = 0; p < pageCount; ++p)
            pages.append(p);
    }
    return pages;
}

bool printPages(QPrinter& printer, const QList<PreparedPage>& pages, const QList<int>& which, int copies) {
    // Full-page mode puts the painter's origin at the paper's corner, so element positions
    // measured from the sheet's top left land where they were laid out.
    printer.setFullPage(true);
    // A printer that makes copies itself is given the count, and each page is painted once.
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        copies = 1;
    }
    // A queue that refuses the job leaves the printer in its error state after a painter that ended well.
    return paintPages(printer, pages, which, copies) && printer.printerState() != QPrinter::Error;
}

bool writePdf(const QString& path, const QList<PreparedPage>& pages) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("meetingroom"));
    QList<int> all;
    for (int i = 0; i < pages.size(); ++i)
        all.append(i);
    return paintPages(writer, pages, all, 1);
}

} // namespace report
