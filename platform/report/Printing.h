// Sending prepared pages to a printer, and the seam through which tests replace the printer and its dialog.
#pragma once

#include "PreparedPage.h"

#include <QPrinter>
#include <functional>

namespace report {

struct PrinterAccess {
    std::function<bool()> hasPrinter;                        // any printer installed
    std::function<void(QPrinter&)> setUp;                    // points a new printer at its output
    std::function<bool(QPrinter&, int pageCount)> askDialog; // true for OK
};
// The process-wide access; defaults to the system's printers and the standard print dialog.
PrinterAccess& printerAccess();

// Page indexes (0-based) the printer's range selects: all, the current page or the typed pages.
QList<int> chosenPages(const QPrinter& printer, int pageCount, int currentPage);
// Prints the pages in order, copies times (the printer's own copy count is used when it has one).
// False when the printer cannot be opened or finished.
bool printPages(QPrinter& printer, const QList<PreparedPage>& pages, const QList<int>& which, int copies);

// Writes all pages into a PDF file. Returns false when it cannot be written.
bool writePdf(const QString& path, const QList<PreparedPage>& pages);

} // namespace report
