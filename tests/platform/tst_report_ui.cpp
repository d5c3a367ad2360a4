// The report's preview, its print action with the caller's hook, direct printing and the designer.
#include "PreviewPrint.h"
#include "TestDb.h"
#include "tst_report_db.h"

#include "platform/report/DesignCanvas.h"
#include "platform/report/PaperDialog.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace report;

namespace {

// Layouts are read from the report folder under the MR_SOURCE_DIR environment variable; when it is
// unset the path starts at /report.
QString layoutPath(const QString& name) {
    return qEnvironmentVariable("MR_SOURCE_DIR") + "/report/" + name;
}

// Runs the pdfinfo tool on the file and returns the rest of the line after "field:" and its
// spaces, or an empty string when the field, the file or the tool is missing; field goes into the
// regular expression as it stands.
QString pdfInfo(const QString& pdf, const QString& field) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished();
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    return QRegularExpression(field + R"(:[ \t]+(.*)\n)").match(info).captured(1);
}

// A missing file gives 0 pages, as does output without a Pages line, since an empty string
// converts to 0.
int pdfPages(const QString& pdf) {
    return QFile::exists(pdf) ? pdfInfo(pdf, "Pages").toInt() : 0;
}

} // namespace

// Each test routes printing into the PDF at m_pdf through the printer hooks set in initTestCase,
// records print-dialog and hook calls in m_events and message texts in m_messages, and counts
// printed pages with pdfinfo.
class TestReportUi : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TestDb> m_testDb;
    QSqlDatabase m_db;
    // Read by the printer set-up hook at each print, so changing it redirects the next print.
    QString m_pdf;
    QStringList m_events;   // what happened, in order
    QStringList m_messages; // message boxes shown
    // What the print dialog hook answers; when true it also asks for two copies.
    bool m_dialogAnswer = true;
    // Returned by the printer-presence hook; noPrinterSaysSo sets it false.
    bool m_hasPrinter = true;

    // Types the file name (relative to the test folder, where the dialogs open) into the file dialog that
    // opens next and presses Enter, as a clerk would, until the
    // dialog closes (its own completion may change the typed name while the folder loads; a "not found"
    // box that then appears is answered with Enter and the path typed again).
    static void answerFileDialog(const QString& name) {
        // The timer has no parent and polls every 50 ms; it stops and deletes itself only once a
        // file dialog it typed into finishes. It must be armed before the action that opens the
        // dialog, since the dialog then runs its own event loop inside that call.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, name] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A message box owned by a file dialog is the "not found" box: Enter closes it and the
            // next tick types the name again.
            if (box && qobject_cast<QFileDialog*>(box->parentWidget())) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return;
            // The property marks that finished is already connected, so later ticks for the same
            // dialog do not connect it again.
            if (!timer->property("answering").toBool()) {
                timer->setProperty("answering", true);
                QObject::connect(dialog, &QDialog::finished, timer, [timer] {
                    timer->stop();
                    timer->deleteLater();
                });
            }
            // The name field is found by its object name fileNameEdit; selecting all first makes
            // the typed text replace whatever completion put there.
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            edit->selectAll();
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        timer->start(50);
    }

    // Presses a key in the modal box or dialog that opens next.
    static void pressInNextModal(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // One-shot: the first modal widget seen that is not the designer gets the key, then the
        // timer stops and deletes itself; polling is every 20 ms.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, key, modifiers] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || qobject_cast<ReportDesigner*>(modal))
                return;
            timer->stop();
            timer->deleteLater();
            QTest::keyClick(modal, key, modifiers);
        });
        timer->start(20);
    }

    // The move is built by hand because QTest::mouseMove takes no buttons argument; this way
    // buttons() reports the left button held between press and release.
    static void dragOn(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(w, Qt::LeftButton, modifiers, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, modifiers, to);
    }

    // A point of the canvas in mm from the band's top left (inside the margins).
    static QPoint at(DesignCanvas* canvas, const Layout& layout, int band, double x, double y) {
        const double k = canvas->pxPerMm();
        return QPoint(int((layout.paper.marginLeft + x) * k), int(canvas->bandTop(band) + y * k));
    }

    // Copies a shipped layout into the temporary folder as name-design.rmf; the old copy is
    // removed first because QFile::copy does not overwrite, and the owner gets write permission so
    // the copy can be saved over.
    QString layoutCopy(const QString& name) {
        const QString file = m_dir.filePath(name + "-design.rmf");
        QFile::remove(file);
        if (!QFile::copy(layoutPath(name + ".rmf"), file))
            qFatal("cannot copy %s", qPrintable(name));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }

    // A failed QVERIFY2 here returns from this helper only; the calling test records the failure
    // but runs on.
    void triggerAction(QWidget* w, const char* name) {
        QAction* a = w->findChild<QAction*>(name);
        QVERIFY2(a, name);
        a->trigger();
    }

private slots:
    // Runs once: the working folder becomes the temporary folder so names typed into file dialogs
    // land there, and the printer hooks send every print to m_pdf as a PDF. The message handler
    // records each text and returns true, so any question is answered yes.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path()); // file dialogs open here
        m_testDb = std::make_unique<TestDb>();
        m_db = m_testDb->openConnection("report");
        m_pdf = m_dir.filePath("printed.pdf");
        PrinterAccess& access = printerAccess();
        access.hasPrinter = [this] { return m_hasPrinter; };
        access.setUp = [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(m_pdf);
        };
        // The dialog hook records "dialog"; accepting also sets two copies, which doubles the
        // printed pages in printActionOrder.
        access.askDialog = [this](QPrinter& p, int) {
            m_events << "dialog";
            if (m_dialogAnswer)
                p.setCopyCount(2);
            return m_dialogAnswer;
        };
        Msg::setHandler([this](Msg::Kind, const QString&, const QString& text) {
            m_messages << text;
            return true;
        });
    }

    // Each test starts with no PDF, empty records, the dialog accepting, a printer present and a
    // 12-line bill in three groups of at most five lines, which the sdg layout prints as three
    // pages.
    void init() {
        QFile::remove(m_pdf);
        m_events.clear();
        m_messages.clear();
        m_dialogAnswer = true;
        m_hasPrinter = true;
        writeBillBuffers(m_db, 12, 5);
    }

    // With three pages per copy: a cancelled dialog stops before the hook and prints nothing, a
    // refusing hook prints nothing, an accepted dialog prints 2 x 3 = 6 pages, and without the
    // dialog one copy prints 3.
    void printActionOrder_data() {
        QTest::addColumn<bool>("showDialog");
        QTest::addColumn<bool>("dialogAnswer");
        QTest::addColumn<bool>("hookAnswer");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("printedPages");
        QTest::newRow("dialog cancelled") << true << false << true << QStringList{"dialog"} << 0;
        QTest::newRow("hook refuses") << true << true << false << QStringList{"dialog", "hook"} << 0;
        QTest::newRow("dialog, hook, print") << true << true << true << QStringList{"dialog", "hook"} << 6;
        QTest::newRow("no dialog") << false << true << true << QStringList{"hook"} << 3;
    }
    void printActionOrder() {
        QFETCH(bool, showDialog);
        QFETCH(bool, dialogAnswer);
        QFETCH(bool, hookAnswer);
        QFETCH(QStringList, events);
        QFETCH(int, printedPages);
        m_dialogAnswer = dialogAnswer;
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg")));
        r.setShowPrintDialog(showDialog);
        bool printedBeforeHook = false;
        // printedBeforeHook records whether the PDF already existed when the hook ran; it must
        // stay false, so the hook runs before anything is printed.
        r.setPrintHook([&] {
            m_events << "hook";
            printedBeforeHook = QFile::exists(m_pdf);
            return hookAnswer;
        });
        ReportPreview preview(r);
        // Pages are built in the background and the print action is ignored until building ends
        // (see previewShowsFirstPageBeforeTheLast), so the test waits first.
        QTRY_VERIFY(!preview.building());
        triggerAction(&preview, "printButton");
        QCOMPARE(m_events, events);
        QVERIFY(!printedBeforeHook);
        QCOMPARE(pdfPages(m_pdf), printedPages); // the dialog's copies: 2 x 3 pages
        QVERIFY(m_messages.isEmpty());
    }

    // Printing the current page never calls the dialog hook, so no row expects "dialog"; a
    // refusing hook still stops the one-page print.
    void printCurrentPageSkipsTheDialog_data() {
        QTest::addColumn<bool>("withHook");
        QTest::addColumn<bool>("hookAnswer");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("printedPages");
        QTest::newRow("no hook") << false << true << QStringList() << 1;
        QTest::newRow("hook first") << true << true << QStringList{"hook"} << 1;
        QTest::newRow("hook refuses") << true << false << QStringList{"hook"} << 0;
    }
    void printCurrentPageSkipsTheDialog() {
        QFETCH(bool, withHook);
        QFETCH(bool, hookAnswer);
        QFETCH(QStringList, events);
        QFETCH(int, printedPages);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg4")));
        if (withHook)
            r.setPrintHook([&] {
                m_events << "hook";
                return hookAnswer;
            });
        ReportPreview preview(r);
        QTRY_VERIFY(!preview.building());
        // Pages count from 0, so one step forward gives page 1.
        triggerAction(&preview, "nextButton");
        QCOMPARE(preview.currentPage(), 1);
        triggerAction(&preview, "printCurrentPageItem");
        QCOMPARE(m_events, events);
        QCOMPARE(pdfPages(m_pdf), printedPages);
    }

    // The preview lays out what the report was given, even after the tables changed.
    void previewAndPageSetupUseTheSnapshot() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg")));
        // The snapshot holds the 12-line bill; the buffers are then rewritten with 2 lines, a
        // single group, yet the preview and the print both still give three pages.
        r.setData(readBuffers(m_db));
        writeBillBuffers(m_db, 2, 5);
        ReportPreview preview(r);
        QTRY_VERIFY(!preview.building());
        QCOMPARE(preview.pageCount(), 3);
        r.setShowPrintDialog(false);
        QVERIFY(r.print(1));
        QCOMPARE(pdfPages(m_pdf), 3);
    }

    // Both print paths refuse before the hook runs and each shows one message, hence two messages
    // and no PDF.
    void noPrinterSaysSo() {
        m_hasPrinter = false;
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg")));
        r.setPrintHook([&] {
            m_events << "hook";
            return true;
        });
        r.prepare();
        QVERIFY(!r.printPrepared(0));
        QVERIFY(!r.print(1));
        QVERIFY(m_events.isEmpty());
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(!QFile::exists(m_pdf));
    }

    void directPrintCopies() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg3")));
        r.setShowPrintDialog(false);
        // Two copies without the dialog: 6 PDF pages means sdg3 lays this bill out as three pages
        // per copy.
        QVERIFY(r.print(2));
        QVERIFY(m_events.isEmpty());
        QCOMPARE(pdfPages(m_pdf), 6);
    }

    void printerThatCannotOpenSaysSo() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg3")));
        r.setShowPrintDialog(false);
        // The set-up hook reads m_pdf when printing starts, so a path in a folder that does not
        // exist makes the printer fail to open; it is restored before the checks so a failing
        // check cannot leave it changed for later tests.
        const QString pdf = m_pdf;
        m_pdf = "/nonexistent-dir/printed.pdf";
        const bool printed = r.print(1);
        m_pdf = pdf;
        QVERIFY(!printed);
        QCOMPARE(m_messages, QStringList{"打印失败！"});
    }

    // 1000 lines at five per group make 200 groups and so 200 pages; the preview opens while still
    // building, with at least the first page ready, and a print pressed then records no hook call.
    void previewShowsFirstPageBeforeTheLast() {
        writeBillBuffers(m_db, 1000, 5);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg")));
        r.setPrintHook([&] {
            m_events << "hook";
            return true;
        });
        ReportPreview preview(r);
        QVERIFY(preview.building());
        QVERIFY(preview.pageCount() >= 1);
        triggerAction(&preview, "printButton"); // ignored while building
        QVERIFY(m_events.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!preview.building(), 20000);
        QCOMPARE(preview.pageCount(), 200);
        QCOMPARE(r.pages().size(), 200);
    }

    void previewFind() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg")));
        ReportPreview preview(r);
        QTRY_VERIFY(!preview.building());
        preview.findChild<QLineEdit*>("findText")->setText("商品11");
        triggerAction(&preview, "findButton");
        QCOMPARE(preview.currentPage(), 2);
        preview.findChild<QLineEdit*>("findText")->setText("没有这个");
        triggerAction(&preview, "findButton");
        QCOMPARE(m_messages.size(), 1);
    }

    // Zoomed to 150 % in a 500-pixel-high window, order D020 (row 20 of the statement) stays on
    // the first page but below the visible part, so the find has to scroll down to it.
    void previewFindScrollsToTheHit() {
        writeStatementBuffers(m_db, 43);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdgck2w_dz")));
        ReportPreview preview(r);
        preview.resize(700, 500);
        preview.show();
        QTRY_VERIFY(!preview.building());
        auto* zoom = preview.findChild<QComboBox*>("zoomBox");
        zoom->setFocus();
        QTest::keyClick(zoom, Qt::Key_Down); // 125%
        QTest::keyClick(zoom, Qt::Key_Down); // 150%
        auto* find = preview.findChild<QLineEdit*>("findText");
        find->setFocus();
        QTest::keyClicks(find, "D020");
        QTest::keyClick(find, Qt::Key_Return);
        auto* scroll = preview.findChild<QScrollArea*>();
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        QCOMPARE(preview.currentPage(), 0);
    }

    // Key_End picks the last zoom entry, whole page, which must fit the viewport's height; Key_Up
    // then picks page width, which must match the viewport's width to within 30 pixels.
    void previewZoomFitsWidthAndPage() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg")));
        ReportPreview preview(r);
        preview.resize(700, 500);
        preview.show();
        QTRY_VERIFY(!preview.building());
        auto* zoom = preview.findChild<QComboBox*>("zoomBox");
        auto* scroll = preview.findChild<QScrollArea*>();
        zoom->setFocus();
        QTest::keyClick(zoom, Qt::Key_End); // whole page
        QCOMPARE(zoom->currentText(), QString("整页"));
        QVERIFY(scroll->widget()->height() <= scroll->viewport()->height());
        QTest::keyClick(zoom, Qt::Key_Up); // page width
        QCOMPARE(zoom->currentText(), QString("页宽"));
        QVERIFY(qAbs(scroll->widget()->width() - scroll->viewport()->width()) < 30);
        QCOMPARE(preview.findChild<QAction*>("printMenuItem")->text(), QString("打印..."));
        QCOMPARE(preview.findChild<QAction*>("printCurrentPageItem")->text(), QString("打印当前页"));
    }

    // The save runs inside the block so the first preview is gone before a preview of a different
    // layout opens the saved pages; every page's size and elements must match the statement's.
    // Each answerFileDialog call is armed before its shortcut because the dialog blocks inside
    // keyClick.
    void previewSavesAndOpensAPreparedReport() {
        const QString file = m_dir.filePath("statement.rpp");
        writeStatementBuffers(m_db, 43);
        Report statement(m_db);
        QVERIFY(statement.loadFromFile(layoutPath("sdgck2w_dz")));
        int pages = 0;
        {
            ReportPreview preview(statement);
            preview.show();
            QTRY_VERIFY(!preview.building());
            pages = preview.pageCount();
            answerFileDialog("statement.rpp");
            QTest::keyClick(&preview, Qt::Key_S, Qt::ControlModifier);
        }
        QVERIFY(QFile::exists(file));
        Report bill(m_db);
        QVERIFY(bill.loadFromFile(layoutPath("sdg")));
        ReportPreview preview(bill);
        preview.show();
        QTRY_VERIFY(!preview.building());
        answerFileDialog("statement.rpp");
        QTest::keyClick(&preview, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(preview.pageCount(), pages);
        QCOMPARE(bill.pages().size(), statement.pages().size());
        for (int p = 0; p < pages; ++p) {
            QCOMPARE(bill.pages()[p].size, statement.pages()[p].size);
            QCOMPARE(bill.pages()[p].items.size(), statement.pages()[p].items.size());
            for (int i = 0; i < bill.pages()[p].items.size(); ++i)
                QVERIFY(bill.pages()[p].items[i].element == statement.pages()[p].items[i].element);
        }
        QVERIFY(m_messages.isEmpty());
    }

    // The first preview, built before any export flag is set, has no export action; a preview
    // built after setPreviewExports has both.
    void exportsOnlyWhenEnabled() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdgck2w_dz")));
        {
            ReportPreview preview(r);
            QVERIFY(!preview.findChild<QAction*>("exportExcelButton"));
        }
        r.setPreviewExports(Report::ExportExcel | Report::ExportJpeg);
        ReportPreview preview(r);
        QVERIFY(preview.findChild<QAction*>("exportExcelButton"));
        QVERIFY(preview.findChild<QAction*>("exportJpegButton"));
    }

    // At its opening size the preview shows every tool whole, the statement's exports included: no item
    // behind the toolbar's overflow button, the find box at its width.
    void everyToolShowsAtOpeningSize() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdgck2w_dz")));
        r.setPreviewExports(Report::ExportExcel | Report::ExportJpeg);
        ReportPreview preview(r);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(preview.width() <= 1366 && preview.height() <= 768 - 40); // a 1366x768 desk, its task bar
        // Every non-separator action in each toolbar must have a visible widget lying inside its
        // bar, and the toolbar's overflow button (qt_toolbar_ext_button) must stay hidden; with
        // both exports there are 16 such tools.
        int tools = 0;
        for (QToolBar* bar : preview.findChildren<QToolBar*>()) {
            for (QAction* a : bar->actions()) {
                if (a->isSeparator())
                    continue;
                QWidget* w = bar->widgetForAction(a);
                QVERIFY2(w && w->isVisible(), qPrintable(a->text() + a->objectName()));
                QVERIFY2(bar->rect().contains(w->geometry()), qPrintable(a->text() + a->objectName()));
                ++tools;
            }
            for (QWidget* overflow : bar->findChildren<QWidget*>("qt_toolbar_ext_button"))
                QVERIFY(!overflow->isVisible());
        }
        QCOMPARE(tools, 16);
        // The find and zoom boxes must be at least as wide as their size hints, and the find box
        // wide enough for its whole placeholder text.
        for (const char* name : {"findText", "zoomBox"}) {
            auto* w = preview.findChild<QWidget*>(name);
            QVERIFY(w->width() >= w->sizeHint().width());
        }
        auto* find = preview.findChild<QLineEdit*>("findText");
        QVERIFY(find->width() >= find->fontMetrics().horizontalAdvance(find->placeholderText()));
    }

    // A print from the designer's preview is named by the layout it shows (a PDF keeps it as its title).
    void designerPrintNamedByLayout() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutCopy("sdg4")));
        ReportDesigner designer(r);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        bool previewed = false;
        // The callback only records that a preview was shown; the PDF title then carries the
        // copied file's name from layoutCopy.
        printFromNextPreview(this, [&previewed](ReportPreview*) { previewed = true; });
        triggerAction(&designer, "previewButton");
        QVERIFY(previewed);
        QCOMPARE(pdfInfo(m_pdf, "Title"), QStringLiteral("报表设计 sdg4-design.rmf"));
    }

    // Trace: Shift+Right moves 1 mm and Right 0.1 mm, 1.1 mm in all; Shift+click adds a second
    // element; Shift+Down moves both 1 mm; dragging element 3 by 2 mm moves both. That is four
    // edits, so four undos give the original layout and one redo brings back only the first 1 mm
    // nudge.
    void designerNudgesMultiSelectsAndUndoes() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutCopy("sdg3")));
        const Layout original = r.layout();
        ReportDesigner designer(r);
        designer.show();
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        DesignCanvas* canvas = designer.canvas();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->elementRect(1, 2).center().toPoint());
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier); // 1 mm
        QTest::keyClick(canvas, Qt::Key_Right);                    // 0.1 mm
        const auto rectOf = [&](int b, int e) { return designer.layout().bands[b].elements[e].rect; };
        QVERIFY(qAbs(rectOf(1, 2).x() - original.bands[1].elements[2].rect.x() - 1.1) < 1e-9);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier,
                          canvas->elementRect(1, 3).center().toPoint());
        QCOMPARE(canvas->selection().size(), 2);
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(rectOf(1, 2).y(), original.bands[1].elements[2].rect.y() + 1);
        QCOMPARE(rectOf(1, 3).y(), original.bands[1].elements[3].rect.y() + 1);
        // both move together with the mouse
        dragOn(canvas, canvas->elementRect(1, 3).center().toPoint(),
               canvas->elementRect(1, 3).center().toPoint() + QPoint(int(2 * canvas->pxPerMm()), 0));
        // Element 2 was already 1.1 mm to the right before the drag, hence its larger bound; both
        // bounds leave room for pixel rounding of the 2 mm.
        QVERIFY(rectOf(1, 2).x() > original.bands[1].elements[2].rect.x() + 2.5);
        QVERIFY(rectOf(1, 3).x() > original.bands[1].elements[3].rect.x() + 1.5);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&designer, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(designer.layout() == original);
        QTest::keyClick(&designer, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(qAbs(rectOf(1, 2).x() - original.bands[1].elements[2].rect.x() - 1) < 1e-9);
    }

    // The summary is the last band. The rubber band from (1, 1) mm to (100, 14) mm inside it must
    // catch exactly three texts; the first one selected is the anchor for align left and same
    // width.
    void designerRubberBandAlignsCopiesAndDeletesBands() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutCopy("sdgck2w_dz")));
        ReportDesigner designer(r);
        designer.show();
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        DesignCanvas* canvas = designer.canvas();
        const int summary = int(designer.layout().bands.size()) - 1;
        // layout refers to the designer's live layout, so each check below sees the latest edits.
        const Layout& layout = designer.layout();
        // from the empty strip above the summary's texts across the first three of them
        dragOn(canvas, at(canvas, layout, summary, 1, 1), at(canvas, layout, summary, 100, 14));
        QCOMPARE(canvas->selection().size(), 3);
        const QRectF anchor = layout.bands[summary].elements[canvas->selection()[0].element].rect;
        triggerAction(&designer, "alignLeftButton");
        triggerAction(&designer, "sameWidthButton");
        for (const ElementRef& ref : canvas->selection()) {
            QCOMPARE(layout.bands[summary].elements[ref.element].rect.left(), anchor.left());
            QCOMPARE(layout.bands[summary].elements[ref.element].rect.width(), anchor.width());
        }
        const qsizetype count = layout.bands[summary].elements.size();
        // Copy and paste add three elements and leave three selected.
        QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(layout.bands[summary].elements.size(), count + 3);
        QCOMPARE(layout.bands[summary].elements.last().rect.top(),
                 layout.bands[summary].elements[canvas->selection().last().element].rect.top());
        QCOMPARE(canvas->selection().size(), 3);
        // a band chosen by its caption goes, and comes back with undo
        const qsizetype bands = layout.bands.size();
        // A click 5 px above band 0's top and 5 px from the left lands on its caption, which
        // selects the band; deleting it and undoing must restore the band count.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, int(canvas->bandTop(0)) - 5));
        QCOMPARE(canvas->selectedBand(), 0);
        triggerAction(&designer, "deleteBandButton");
        QCOMPARE(layout.bands.size(), bands - 1);
        QTest::keyClick(&designer, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(layout.bands.size(), bands);
    }

    // Clicking just above band 1 selects the detail band, and Return on a field in the list
    // appends a text bound to that field to that band.
    void designerFieldListAndPaperWidth() {
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutCopy("sdg")));
        ReportDesigner designer(r);
        designer.show();
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        DesignCanvas* canvas = designer.canvas();
        const Layout& layout = designer.layout();
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          QPoint(5, int(canvas->bandTop(1)) - 5)); // the detail band
        auto* fields = designer.findChild<QTreeWidget*>("fieldList");
        const QList<QTreeWidgetItem*> found =
            fields->findItems("客户名称", Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        fields->setFocus();
        fields->setCurrentItem(found[0]);
        QTest::keyClick(fields, Qt::Key_Return);
        QCOMPARE(layout.bands[1].elements.last().text, QString("[tb_khb.khmc]"));

        // a field dropped on the canvas becomes a text where it falls
        QMimeData data;
        // The drop is sent as hand-made drag-enter and drop events; the new text takes the dropped
        // field and its x lands exactly at 10 mm.
        data.setData(DesignCanvas::FieldMime, "[tb_mxb.dw]");
        const QPointF drop = at(canvas, layout, 1, 10, 1);
        QDragEnterEvent enter(drop.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(canvas, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(drop, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(canvas, &dropped);
        QCOMPARE(layout.bands[1].elements.last().text, QString("[tb_mxb.dw]"));
        QCOMPARE(layout.bands[1].elements.last().rect.x(), 10.0);

        // 58 mm to 80 mm: the elements follow the printable width (54 mm to 76 mm)
        const QRectF before = layout.bands[0].elements[0].rect;
        // The paper dialog runs modal inside triggerAction, so this timer waits for it, types 80
        // into its first spin box and presses Return; the message handler answers the scaling
        // offer yes, so widths grow by 76 / 54, about 1.407.
        auto* timer = new QTimer;
        connect(timer, &QTimer::timeout, [timer] {
            auto* dialog = qobject_cast<PaperDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            auto* width = dialog->findChildren<QDoubleSpinBox*>().value(0);
            width->setFocus();
            width->selectAll();
            QTest::keyClicks(width, "80");
            QTest::keyClick(width, Qt::Key_Return);
        });
        timer->start(20);
        triggerAction(&designer, "paperButton");
        QCOMPARE(layout.paper.width, 80.0);
        QCOMPARE(m_messages.size(), 1); // the offer to scale, answered yes
        QVERIFY(qAbs(layout.bands[0].elements[0].rect.width() - before.width() * 76 / 54) < 1e-9);
        // page-width zoom fills the view
        auto* zoom = designer.findChild<QComboBox*>("zoomBox");
        zoom->setFocus();
        // Key_Home picks the first zoom entry, page width, after which the canvas must fill the
        // viewport to within 10 pixels.
        QTest::keyClick(zoom, Qt::Key_Home);
        auto* scroll = designer.findChild<QScrollArea*>("canvasScroll");
        QVERIFY(qAbs(canvas->width() - scroll->viewport()->width()) < 10);
    }

    // Escape with an unsaved change asks whether to save, and Escape on that question cancels, so
    // the designer stays. Save As moves the report to saved-as.rmf. A second nudge then N closes
    // the designer without saving, leaving the first file byte for byte as copied and saved-as.rmf
    // without that nudge.
    void designerSaveAsAndExitPrompt() {
        const QString file = layoutCopy("sdg4");
        Report r(m_db);
        QVERIFY(r.loadFromFile(file));
        const QByteArray saved = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        ReportDesigner designer(r);
        designer.show();
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        DesignCanvas* canvas = designer.canvas();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->elementRect(0, 0).center().toPoint());
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        pressInNextModal(Qt::Key_Escape); // Cancel: the designer stays
        QTest::keyClick(&designer, Qt::Key_Escape);
        QVERIFY(designer.isVisible());
        const QString copy = m_dir.filePath("saved-as.rmf");
        answerFileDialog("saved-as.rmf");
        triggerAction(&designer, "saveAsButton");
        QCOMPARE(r.fileName(), copy);
        Report reloaded;
        QVERIFY(reloaded.loadFromFile(copy));
        QVERIFY(reloaded.layout() == designer.layout());
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        pressInNextModal(Qt::Key_N); // 不保存
        QTest::keyClick(&designer, Qt::Key_Escape);
        QVERIFY(!designer.isVisible());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), saved); // the original file untouched
        QVERIFY(reloaded.loadFromFile(copy));
        QVERIFY(!(reloaded.layout() == designer.layout())); // the last nudge was not saved
    }

    // A 30-pixel drag must move element 0 more than 3 mm down. setText does not emit textEdited,
    // so the signal is sent by hand; then the selected element is deleted and the layout saved.
    void designerMovesSavesAndReloads() {
        const QString file = m_dir.filePath("design.rmf");
        QVERIFY(QFile::copy(layoutPath("sdg.rmf"), file));
        Report r(m_db);
        QVERIFY(r.loadFromFile(file));
        const QRectF before = r.layout().bands[0].elements[0].rect;
        ReportDesigner designer(r);
        designer.show();
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        DesignCanvas* canvas = designer.canvas();
        const QPoint start = designer.canvas()->elementRect(0, 0).center().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, start);
        QCOMPARE(canvas->selectedElement(), 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 30)),
                         canvas->mapToGlobal(QPointF(start + QPoint(0, 30))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(0, 30));
        const double moved = designer.layout().bands[0].elements[0].rect.y() - before.y();
        QVERIFY(moved > 3);
        // a property edited in the panel
        auto* text = designer.findChild<QLineEdit*>("textEdit");
        text->setText("[tb_khb.gsmc]分店");
        emit text->textEdited(text->text());
        triggerAction(&designer, "deleteButton"); // the selected element goes
        QCOMPARE(designer.layout().bands[0].elements.size(), r.layout().bands[0].elements.size() - 1);
        triggerAction(&designer, "saveButton");
        Report reloaded;
        QVERIFY(reloaded.loadFromFile(file));
        QVERIFY(reloaded.layout() == designer.layout());
        // After saving, the report's own layout equals the designer's, as does the file read back.
        QVERIFY(r.layout() == designer.layout());
    }

    // Only the dragged element may change: the expected layout is the shipped one with just that
    // rect replaced by the saved one, and the whole layout must then match.
    void designerMoveKeepsOthers() {
        const QString file = m_dir.filePath("design2.rmf");
        QVERIFY(QFile::copy(layoutPath("sdg3.rmf"), file));
        Report r(m_db);
        QVERIFY(r.loadFromFile(file));
        ReportDesigner designer(r);
        designer.show();
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        DesignCanvas* canvas = designer.canvas();
        const QPoint start = canvas->elementRect(1, 2).center().toPoint(); // a detail element
        QTest::mousePress(canvas, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(-20, 0)),
                         canvas->mapToGlobal(QPointF(start + QPoint(-20, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(-20, 0));
        triggerAction(&designer, "saveButton");
        Report reloaded;
        QVERIFY(reloaded.loadFromFile(file));
        Report original;
        QVERIFY(original.loadFromFile(layoutPath("sdg3.rmf")));
        Layout expected = original.layout();
        QVERIFY(reloaded.layout().bands[1].elements[2].rect.x() < expected.bands[1].elements[2].rect.x() - 2);
        expected.bands[1].elements[2].rect = reloaded.layout().bands[1].elements[2].rect;
        QVERIFY(reloaded.layout() == expected);
    }
};

// QTEST_MAIN builds the application object and runs every private slot in turn, calling init
// before each test.
QTEST_MAIN(TestReportUi)
#include "tst_report_ui.moc"
