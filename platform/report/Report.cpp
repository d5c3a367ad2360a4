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
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rmf");
    if (!loadLayout(path, m_layout))
        return false;
    m_fileName = path;
    return true;
}

bool Report::saveToFile(const QString& path) const {
    return saveLayout(path, m_layout);
}

void Report::prepare() {
    PageBuilder builder(m_layout, readBuffers(m_db), m_baseDir);
    builder.buildAll();
    m_pages = builder.takePages();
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

bool Report::print(int copies) {
    prepare();
    if (printerMissing())
        return false;
    QPrinter printer;
    printerAccess().setUp(printer);
    if (m_showPrintDialog) {
        printer.setCopyCount(copies);
        if (!printerAccess().askDialog(printer, int(m_pages.size())))
            return false;
        copies = printer.copyCount();
    }
    printPages(printer, m_pages, chosenPages(printer, int(m_pages.size()), 0), copies);
    return true;
}

bool Report::printPrepared(int currentPage) {
    if (m_pages.isEmpty() || printerMissing())
        return false;
    QPrinter printer;
    printerAccess().setUp(printer);
    if (m_showPrintDialog && !printerAccess().askDialog(printer, int(m_pages.size())))
        return false;
    if (m_printHook && !m_printHook())
        return false;
    printPages(printer, m_pages, chosenPages(printer, int(m_pages.size()), currentPage), printer.copyCount());
    return true;
}

bool Report::printPage(int page) {
    if (page < 0 || page >= m_pages.size() || printerMissing())
        return false;
    QPrinter printer;
    printerAccess().setUp(printer);
    printPages(printer, m_pages, {page}, 1);
    return true;
}

void Report::design(QWidget* parent) {
    ReportDesigner designer(*this, parent);
    designer.exec();
}

} // namespace report
