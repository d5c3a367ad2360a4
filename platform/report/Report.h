// The report: a layout loaded from its file, pages prepared from the print buffers, preview, printing,
// designer and exports.
#pragma once

#include "BufferData.h"
#include "PreparedPage.h"
#include "ReportLayout.h"

#include <QSqlDatabase>

class QPrinter;
#include <functional>

class QWidget;

namespace report {

class Report {
public:
    // db holds the print buffers tb_khb and tb_mxb.
    explicit Report(const QSqlDatabase& db = QSqlDatabase());

    const QSqlDatabase& database() const { return m_db; }

    // A name without extension gets ".rmf". A missing or unreadable file returns false and keeps the
    // layout already held.
    bool loadFromFile(const QString& name);
    bool saveToFile(const QString& path) const;
    const QString& fileName() const { return m_fileName; }
    const Layout& layout() const { return m_layout; }
    void setLayout(const Layout& layout) { m_layout = layout; }

    // Folder against which picture files of the layout are found: the program folder.
    const QString& baseDir() const { return m_baseDir; }

    // The page groups the report prints. Preview, page setup and printing lay out these and never
    // read the tables again: a caller that filled the buffers inside its own transaction hands over
    // what it read there. Without data set, the first use reads the buffers once (Throws DbError).
    void setData(QList<BufferGroup> groups);
    const QList<BufferGroup>& data();
    // Reads the buffers again into the report's data. Throws DbError.
    void readData();

    // Lays out every page from the data.
    void prepare();
    const QList<PreparedPage>& pages() const { return m_pages; }
    void setPages(QList<PreparedPage> pages) { m_pages = std::move(pages); }

    // The print job's name, as the print queue lists it: the document the pages show.
    const QString& docName() const { return m_docName; }
    void setDocName(const QString& name) { m_docName = name; }

    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool on) { m_showPrintDialog = on; }

    // Runs in the preview's print action after the print dialog and before printing; false prints nothing.
    using PrintHook = std::function<bool()>;
    void setPrintHook(PrintHook hook) { m_printHook = std::move(hook); }

    enum Export { ExportExcel = 1, ExportJpeg = 2 };
    void setPreviewExports(int exports) { m_exports = exports; }
    int previewExports() const { return m_exports; }

    // Lays out again and shows the modal preview.
    void showPreview(QWidget* parent = nullptr);
    // Lays out again and prints: through the print dialog when showPrintDialog is on, otherwise all
    // pages, copies times, to the default printer. Returns true when pages went to the printer; a printer
    // that cannot be opened says "打印失败！" and returns false.
    bool print(int copies = 1);
    // The preview's print action on the prepared pages: dialog, hook, then printing.
    bool printPrepared(int currentPage);
    // Prints one prepared page at once, one copy, without dialog; a print hook runs first.
    bool printPage(int page);

    // Says that a picture of the layout could not be read and the pages go without it.
    static void reportMissingPicture();

    // Opens the modal designer on the layout; the designer saves to fileName().
    void design(QWidget* parent = nullptr);

private:
    bool printerMissing() const;
    // Names the job and points the printer at its output.
    void setUpPrinter(QPrinter& printer) const;
    // Prints the chosen prepared pages; says "打印失败！" when the printer cannot be opened.
    bool sendToPrinter(QPrinter& printer, const QList<int>& which, int copies);

    QSqlDatabase m_db;
    Layout m_layout;
    QString m_fileName;
    QString m_baseDir;
    QList<BufferGroup> m_data;
    bool m_hasData = false;
    QList<PreparedPage> m_pages;
    QString m_docName;
    bool m_showPrintDialog = true;
    PrintHook m_printHook;
    int m_exports = 0;
};

} // namespace report
