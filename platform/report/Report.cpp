/*
 * Takes a layout through print-buffer data into prepared pages and on to preview, printer or
 * designer. data() reads the buffers from the database once, on first need, unless setData already
 * supplied them; prepare lays the pages out from that data, and the print paths work on those
 * pages. Each print path checks for a printer through printerAccess, names the job, runs the
 * dialog or the print hook where it uses them, and reports a failed send with an error message.
 */
#include "Report.h"

#include "BufferData.h"
#include "PageBuilder.h"
#include "Printing.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"

#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace report {

Report::Report(const QSqlDatabase& db) : m_db(db), m_baseDir(QCoreApplication::applicationDirPath()) {}

bool Report::loadFromFile(const QString& name) {
    QString path = name;
    // Only a name without any suffix gets one: "label" becomes "label.rmf", while "label.txt"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rmf");
    if (!loadLayout(path, m_layout))
        return false;
    // The file name changes only after loadLayout succeeds, so a failed load keeps the previous
    // name.
    m_fileName = path;
    return true;
}

bool Report::saveToFile(const QString& path) const {
    return saveLayout(path, m_layout);
}

void Report::setData(QList<BufferGroup> groups) {
    m_data = std::move(groups);
    m_hasData = true;
}

const QList<BufferGroup>& Report::data() {
    // Reads the buffers at most once; later calls return the held groups until setData or readData
    // replaces them.
    if (!m_hasData)
        readData();
    return m_data;
}

void Report::readData() {
    setData(readBuffers(m_db));
}

void Report::prepare() {
    PageBuilder builder(m_layout, data(), m_baseDir);
    builder.buildAll();
    m_pages = builder.takePages();
    if (builder.pictureMissing())
        reportMissingPicture();
}

void Report::reportMissingPicture() {
    Msg::info(QStringLiteral("图片无法读取，本次打印不带图片。"));
}

bool Report::sendToPrinter(QPrinter& printer, const QList<int>& which, int copies) {
    if (printPages(printer, m_pages, which, copies))
        return true;
    Msg::error(QStringLiteral("打印失败！"));
    return false;
}

void Report::showPreview(QWidget* parent) {
    ReportPreview preview(*this, parent);
    preview.exec();
}

bool Report::printerMissing() const {
    if (printerAccess().hasPrinter())
        return false;
    Msg::info(QStringLiteral("没有安装打印机，无法打印！"));
    return true;
}

void Report::setUpPrinter(QPrinter& printer) const {
    printer.setDocName(m_docName);
    printerAccess().setUp(printer);
}

bool Report::print(int copies) {
    // Pages are laid out before the printer check, so pages() is current even when printing stops
    // for lack of a printer.
    prepare();
    if (printerMissing())
        return false;
    QPrinter printer;
    setUpPrinter(printer);
    if (m_showPrintDialog) {
        // The requested copies preset the dialog, and whatever count is chosen there replaces
        // them.
        printer.setCopyCount(copies);
        if (!printerAccess().askDialog(printer, int(m_pages.size())))
            return false;
        copies = printer.copyCount();
    }
    // The current page is 0 here, so choosing the current page in the dialog prints the first
    // page.
    return sendToPrinter(printer, chosenPages(printer, int(m_pages.size()), 0), copies);
}

bool Report::printPrepared(int currentPage) {
    if (m_pages.isEmpty() || printerMissing())
        return false;
    QPrinter printer;
    setUpPrinter(printer);
    if (m_showPrintDialog && !printerAccess().askDialog(printer, int(m_pages.size())))
        return false;
    if (m_printHook && !m_printHook())
        return false;
    return sendToPrinter(printer, chosenPages(printer, int(m_pages.size()), currentPage),
                         printer.copyCount());
}

bool Report::printPage(int page) {
    if (page < 0 || page >= m_pages.size() || printerMissing())
        return false;
    if (m_printHook && !m_printHook())
        return false;
    QPrinter printer;
    setUpPrinter(printer);
    return sendToPrinter(printer, {page}, 1);
}

void Report::design(QWidget* parent) {
    ReportDesigner designer(*this, parent);
    designer.exec();
}

} // namespace report
