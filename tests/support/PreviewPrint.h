// Prints from the report preview as a clerk does (Ctrl+P, then Esc) into a PDF file, which keeps the job's
// name as its title.
#pragma once

#include "platform/report/Printing.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>

// While it lives, every print goes into the PDF file without a dialog.
class PrintIntoPdf {
public:
    explicit PrintIntoPdf(const QString& pdf) : m_system(report::printerAccess()) {
        report::printerAccess() = {[] { return true; },
                                   [pdf](QPrinter& p) {
                                       p.setOutputFormat(QPrinter::PdfFormat);
                                       p.setOutputFileName(pdf);
                                   },
                                   [](QPrinter&, int) { return true; }};
    }
    ~PrintIntoPdf() { report::printerAccess() = m_system; }
    PrintIntoPdf(const PrintIntoPdf&) = delete;
    PrintIntoPdf& operator=(const PrintIntoPdf&) = delete;

private:
    report::PrinterAccess m_system;
};

// Once the next preview has built its pages: `seen` gets it, then Ctrl+P prints and Esc closes it.
inline void printFromNextPreview(QObject* owner, std::function<void(report::ReportPreview*)> seen) {
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, seen = std::move(seen)] {
        auto* preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
        if (!preview || preview->building())
            return;
        poll->stop();
        poll->deleteLater();
        seen(preview);
        QApplication::setActiveWindow(preview);
        QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    poll->start(10);
}

// The title the PDF file keeps.
inline QString pdfTitle(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    return QRegularExpression(QStringLiteral(R"(Title:[ \t]+(.*)\n)"))
        .match(QString::fromUtf8(info.readAllStandardOutput()))
        .captured(1);
}
