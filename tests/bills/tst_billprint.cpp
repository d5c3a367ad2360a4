// Printing bills: the page split, the print buffers and their values, the layout by the settings, the
// picture, the F6 preview with its save step, the print after F7, a real print queue, and two desks
// printing at once.
#include "BillsFixture.h"
#include "Controls.h"
#include "MainWindowLogin.h"
#include "app/dl.h"
#include "bills/BillEntryPanel.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/BillPrint.h"
#include "platform/data/AppError.h"
#include "platform/data/Transaction.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "shell/main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <thread>

namespace {

// Starts the tool, waits at most 30 s and returns only its standard output read as UTF-8. If the
// tool is absent or produces nothing, the result is empty, so the regex helpers below find no
// match and give 0 or an empty string.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gives 0 both when no file was written and when pdfinfo prints no "Pages:" line, so a test
// expecting nothing printed can compare to 0.
int pdfPages(const QString& pdf) {
    if (!QFile::exists(pdf))
        return 0;
    return QRegularExpression(R"(Pages:\s+(\d+))").match(run("pdfinfo", {pdf})).captured(1).toInt();
}

// Takes the width, the first number of pdfinfo's "Page size: W x H" line, in points. A 58 mm roll
// gives 58 / 25.4 × 72 ≈ 164.4, and an 80 mm roll ≈ 226.8.
double pdfWidth(const QString& pdf) {
    return QRegularExpression(R"(Page size:\s+([\d.]+) x)")
        .match(run("pdfinfo", {pdf}))
        .captured(1)
        .toDouble();
}

// The job name the printer got, which a PDF keeps as its title.
QString pdfTitle(const QString& pdf) {
    // Uses [ \t]+ rather than \s+ so that an empty title cannot run across the newline and capture
    // the next pdfinfo line.
    return QRegularExpression(R"(Title:[ \t]+(.*)\n)").match(run("pdfinfo", {pdf})).captured(1);
}

// -layout keeps each page's columns in place, so indexOf can compare where goods appear. pdftotext
// also ends each page with a form feed, which pagesInOrderOnPaper splits on. The "-" argument
// sends the text to standard output.
QString pdfText(const QString& pdf) {
    return run("pdftotext", {"-layout", pdf, "-"});
}

// Pages of the picture of each image pdfimages lists.
QList<int> pdfImagePages(const QString& pdf) {
    // Returns one entry per image, so a picture drawn on two pages shows up as two entries.
    QList<int> pages;
    // pdfimages -list starts with a column-name row and a dashed rule, which mid(2) drops. The
    // first column of each remaining row is the page number.
    const QStringList rows = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    for (const QString& row : rows)
        pages << row.simplified().section(' ', 0, 0).toInt();
    return pages;
}

// Words whose box reaches past the page's right edge (pdftotext -bbox).
int wordsOffPaper(const QString& pdf) {
    // The -bbox output is HTML with one word element per word, carrying xMin, yMin, xMax and yMax
    // in points. The regex depends on that attribute order.
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    const double width = pdfWidth(pdf);
    int off = 0;
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)")re");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The 0.5 pt slack lets a word end exactly at the edge after rounding, while any word
        // starting left of the page still counts.
        if (m.captured(1).toDouble() < 0 || m.captured(2).toDouble() > width + 0.5)
            ++off;
    }
    return off;
}

} // namespace

// Each test gets a fresh fixture and printer hooks in init(). The hooks send every print to m_pdf.
// m_hasPrinter and m_dialogAnswer steer what the hooks report, and m_dialogs counts how often a
// print dialog was asked for.
class TestBillPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<BillsFixture> f;
    // Built from the fixture's dm and settings, so it has to be destroyed before the fixture (see
    // cleanup).
    std::unique_ptr<TFormmain> window;
    // Owned by window; it is only valid between startWindow() and cleanup().
    BillEntryPanel* panel = nullptr;
    // The setUp hook reads this when each print starts, not when the hook is installed, so a test
    // can point it elsewhere after init(), as printFailureIsNotSuccess does.
    QString m_pdf;
    bool m_hasPrinter = true;
    // Returned by the askDialog hook: true acts as OK and false as Cancel in the print dialog.
    bool m_dialogAnswer = true;
    int m_dialogs = 0;

    TGlobal& settings() { return *f->settings; }

    // The program folder of the test holds the shipped layouts and logo.
    void linkProgramFiles() {
        const QString program = qEnvironmentVariable("MR_PROGRAM_DIR");
        const QString folder = f->db->folder();
        // Symlinks share the shipped layouts and logo without copying them. A failing QVERIFY
        // returns only from this helper, and init() then goes on with the test already marked
        // failed.
        QVERIFY(QFile::link(program + "/report", folder + "/report"));
        QVERIFY(QFile::link(program + "/logo.bmp", folder + "/logo.bmp"));
    }

    // Work lines of bill B: goods "商品1".., quantity 1, price and amount 10, discounted 9.
    static void addLines(int count, const QString& number = QStringLiteral("B"), double amount = 10) {
        // All inserts run in one transaction on the demo connection. Line i gets iid i and goods
        // 商品i, and the rows are left without a page id, so tests can count "zdjh is null" as not
        // yet printed. With amount 10, zkhje and zhdj become 10 × 0.9 = 9.
        QSqlDatabase db = QSqlDatabase::database(TDemoDM::democnn);
        db.transaction();
        for (int i = 1; i <= count; ++i)
            BillsFixture::exec(
                QStringLiteral(
                    "insert into x_djmxlsb(iid,desk,djh,khmc,khdh,khdz,drq,jsr,spmc,spzjh,xhgg,dw,dj,"
                    "sl,je,zkhje,zhdj,bz,skfs) values(%1,'desk-a','%2','张三','138','北京路','2024-05-07',"
                    "'收银甲','商品%1','SP%1','','个',%3,1,%3,%4,%4,'','现金')")
                    .arg(i)
                    .arg(number)
                    .arg(amount)
                    .arg(amount * 0.9));
        // Nothing is visible to the code under test until this commit.
        db.commit();
    }

    // The cashier matches the jsr that addLines writes. headerValues expects the date and timeText
    // to be joined into one drq value in tb_khb.
    static BillPrintRequest request(PrintKind kind = PrintKind::Preview) {
        BillPrintRequest r;
        r.kind = kind;
        r.header.date = BillsFixture::Today;
        r.header.customer = QStringLiteral("张三");
        r.header.phone = QStringLiteral("138");
        r.header.cashier = QStringLiteral("收银甲");
        r.header.payMethod = QStringLiteral("现金");
        r.header.received = QStringLiteral("100");
        r.header.change = QStringLiteral("10");
        r.header.timeText = QStringLiteral("09:30:15");
        r.customerShown = true;
        return r;
    }

    // Page ids have the form <bill>_<page>, e.g. B_1. The header field zdjh carries this id.
    static QStringList pageIds(const QList<report::BufferGroup>& groups) {
        QStringList ids;
        for (const auto& g : groups)
            ids << g.header.value("zdjh").toString();
        return ids;
    }

    void startWindow() {
        // LogInMainWindow logs in against the fixture's database and settings. The loginOk check
        // stops the test early if that login failed.
        window = LogInMainWindow(*f->dm, *f->settings);
        QVERIFY(window->session().loginOk);
        // The panel is found by object name and shown explicitly. Waiting for the window to become
        // active lets later key clicks reach it.
        panel = control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel"));
        panel->setVisible(true);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // The key goes where the window's focus is, as on a clerk's screen.
    void press(Qt::Key key) {
        // The window is activated first so that focusWidget() returns the field a clerk would be
        // typing in. If nothing has focus, the key goes to the window itself.
        QApplication::setActiveWindow(window.get());
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key);
    }

    // Keys pressed in the F6 preview once its pages are built; the preview is closed with Esc after.
    void inPreview(const QList<QKeyCombination>& keys) {
        // The F6 preview is modal, so press(F6) does not return until it closes. The keys
        // therefore have to come from this timer, which runs inside the preview's event loop. The
        // timer is polled every 10 ms until the preview exists and has finished building its
        // pages.
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [poll, keys] {
            auto* preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
            if (!preview || preview->building())
                return;
            // Stopping and deleting the timer ensures the keys are sent exactly once, even though
            // the lambda was connected to a repeating timer.
            poll->stop();
            poll->deleteLater();
            QApplication::setActiveWindow(preview);
            for (QKeyCombination k : keys)
                QTest::keyClick(preview, k.key(), k.keyboardModifiers());
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        poll->start(10);
    }

    // Presses F6 with two lines entered, acting in the preview with the keys.
    void f6With(const QList<QKeyCombination>& keys) {
        // The bill number that N2Click leaves in Edit2 is read after the click, so the work lines
        // belong to the bill currently shown.
        panel->N2Click();
        addLines(2, control<QLineEdit>(panel, "Edit2")->text());
        // The poll has to be started before the key press, because the press blocks while the
        // preview is open.
        inPreview(keys);
        press(Qt::Key_F6);
    }

private Q_SLOTS:
    void initTestCase() {
        // The fonts are registered once for the whole run; the PDF text checks depend on them.
        QVERIFY(report::addPrintingFonts(qEnvironmentVariable("MR_PROGRAM_DIR") + "/fonts"));
    }

    void init() {
        // A new fixture per test means each test starts with fresh tables and settings.
        f = std::make_unique<BillsFixture>();
        linkProgramFiles();
        m_pdf = f->db->folder() + "/printed.pdf";
        m_hasPrinter = true;
        m_dialogAnswer = true;
        m_dialogs = 0;
        // printerAccess() is shared global state. Every test reinstalls all three hooks, which
        // also undoes realQueue and noQueueSaysSo overwriting them.
        report::PrinterAccess& access = report::printerAccess();
        access.hasPrinter = [this] { return m_hasPrinter; };
        // Any QPrinter the code sets up writes a PDF to m_pdf instead of going to a device.
        access.setUp = [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(m_pdf);
        };
        access.askDialog = [this](QPrinter&, int) {
            ++m_dialogs;
            return m_dialogAnswer;
        };
    }

    void cleanup() {
        // The window goes before the fixture because it holds the fixture's dm and settings.
        window.reset();
        f.reset();
    }

    // Rules ----------------------------------------------------------------------------------------------

    void pageSplit_data() {
        // linesPerGroup lists the expected number of lines on each page, in page order.
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("linesPerPage");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QList<int>>("linesPerGroup");
        // 12 lines at 5 per page make three pages holding 5, 5 and 2 lines.
        QTest::newRow("12 by 5") << 12 << 5 << QStringList{"B_1", "B_2", "B_3"} << QList<int>{5, 5, 2};
        QStringList ten;
        for (int p = 1; p <= 10; ++p)
            ten << QStringLiteral("B_%1").arg(p);
        // Ten pages of five lines; this also checks that B_10 sorts after B_9 rather than after
        // B_1.
        QTest::newRow("50 by 5: page 10 last") << 50 << 5 << ten << QList<int>(10, 5);
        // 500 lines at 220 per page make 220 + 220 + 60.
        QTest::newRow("500 by 220") << 500 << 220 << QStringList{"B_1", "B_2", "B_3"}
                                    << QList<int>{220, 220, 60};
        // A linesPerPage of 0 or below puts each line on its own page.
        QTest::newRow("0: a page a line")
            << 3 << 0 << QStringList{"B_1", "B_2", "B_3"} << QList<int>{1, 1, 1};
        QTest::newRow("-1: a page a line")
            << 3 << -1 << QStringList{"B_1", "B_2", "B_3"} << QList<int>{1, 1, 1};
    }
    void pageSplit() {
        QFETCH(int, lines);
        QFETCH(int, linesPerPage);
        QFETCH(QStringList, pages);
        QFETCH(QList<int>, linesPerGroup);
        addLines(lines);
        settings().setLinesPerPage(linesPerPage);
        // The groups returned in memory must match what readBuffers reads back from the database
        // afterwards.
        const auto groups = PrepareBillPrint(*f->dm, settings(), request());
        QCOMPARE(pageIds(groups), pages);
        QCOMPARE(pageIds(report::readBuffers(QSqlDatabase::database(TDemoDM::democnn))), pages);
        int ixh = 0;
        for (int g = 0; g < groups.size(); ++g) {
            QCOMPARE(groups[g].lines.size(), linesPerGroup[g]);
            // Every page carries the bill totals, not its own. For example, 12 lines of 10 give
            // zjs 12 and zje "120.00" on all three pages.
            QCOMPARE(groups[g].header.value("zjs").toInt(), lines);
            QCOMPARE(groups[g].header.value("zje").toString(), QString::number(lines * 10) + ".00");
            // ixh keeps counting across pages, from 1 up to the number of lines.
            for (const QSqlRecord& line : groups[g].lines)
                QCOMPARE(line.value("ixh").toInt(), ++ixh);
        }
        QCOMPARE(BillsFixture::scalar("select zdjh from x_djmxlsb where iid=1"), pages.first());
        QCOMPARE(BillsFixture::scalar(QStringLiteral("select zdjh from x_djmxlsb where iid=%1").arg(lines)),
                 pages.last());
    }

    void badInputWritesNothing_data() {
        QTest::addColumn<QString>("linesPerPage");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("date");
        // Lines per page is written as raw text under the settings key, so a non-number reaches
        // the parse step.
        QTest::newRow("lines per page") << "abc"
                                        << "100" << BillsFixture::Today;
        QTest::newRow("empty lines per page") << ""
                                              << "100" << BillsFixture::Today;
        // Uses the letter O in place of a zero.
        QTest::newRow("received") << "5"
                                  << "1O0" << BillsFixture::Today;
        // The date has month 13.
        QTest::newRow("date") << "5"
                              << "100"
                              << "2024-13-01";
    }
    void badInputWritesNothing() {
        QFETCH(QString, linesPerPage);
        QFETCH(QString, received);
        QFETCH(QString, date);
        // Printing an "OLD" bill first leaves buffers that a failed print must not touch.
        addLines(3, "OLD");
        PrepareBillPrint(*f->dm, settings(), request());
        BillsFixture::exec("delete from x_djmxlsb");
        addLines(3);
        f->writeKey(QStringLiteral("strdyhs"), linesPerPage);
        BillPrintRequest r = request();
        r.header.received = received;
        r.header.date = date;
        r.header.cashier = QStringLiteral("收银乙");
        // The request carries a different cashier. The work lines still showing the first cashier
        // afterwards proves that no update happened before the throw.
        QVERIFY_THROWS_EXCEPTION(ConversionError, PrepareBillPrint(*f->dm, settings(), r));
        QCOMPARE(f->count("tb_mxb", "djh='OLD'"), 3);
        QCOMPARE(f->count("tb_mxb"), 3);
        QCOMPARE(f->count("x_djmxlsb", "zdjh is null and jsr='收银甲'"), 3);
    }

    void failureMidFillKeepsTheLastPrint() {
        addLines(3, "OLD");
        PrepareBillPrint(*f->dm, settings(), request());
        BillsFixture::exec("delete from x_djmxlsb");
        addLines(12);
        // tb_khb inserts fail after the print has begun filling the buffers.
        f->failInserts("tb_khb");
        QVERIFY_THROWS_EXCEPTION(DbError, PrepareBillPrint(*f->dm, settings(), request()));
        // After the failure the buffers still hold only OLD's lines and OLD's single header. The
        // 12 work lines are left unassigned, so nothing from the failed print survives.
        QCOMPARE(BillsFixture::rows("select distinct djh from tb_mxb"), QStringList{"OLD"});
        QCOMPARE(f->count("tb_khb"), 1);
        QCOMPARE(f->count("x_djmxlsb", "zdjh is null"), 12);
    }

    void emptyBillTouchesNothing() {
        addLines(2, "OLD");
        PrepareBillPrint(*f->dm, settings(), request());
        BillsFixture::exec("delete from x_djmxlsb");
        // With no work lines the result is empty and the previous buffers stay as they were.
        QVERIFY(PrepareBillPrint(*f->dm, settings(), request()).isEmpty());
        QCOMPARE(f->count("tb_mxb", "djh='OLD'"), 2);
    }

    void layoutChoice_data() {
        QTest::addColumn<QString>("printerLayout");
        QTest::addColumn<QString>("qrCode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        const struct {
            const char* layout;
            const char* base;
        } printers[] = {{"2", "sdg"}, {"3", "sdg3"}, {"4", "sdg4"}, {"Y", "sdg4"}, {"", "sdg4"}};
        for (const auto& p : printers) {
            // 5 layouts × 2 QR settings × 3 kinds make 30 rows.
            for (const char* qr : {"是", "否"}) {
                for (int kind : {int(PrintKind::Preview), int(PrintKind::Direct), int(PrintKind::Reduced)}) {
                    // The "em" layout is chosen only when the QR code is enabled and the kind is
                    // not Reduced. For example, layout "3" gives report/sdg3em.rmf for Preview but
                    // report/sdg3.rmf for Reduced.
                    const bool em = QString::fromUtf8(qr) == "是" && kind != int(PrintKind::Reduced);
                    QTest::addRow("%s %s kind %d", p.layout, qr, kind)
                        << p.layout << QString::fromUtf8(qr) << kind
                        << QStringLiteral("report/%1%2.rmf").arg(p.base, em ? "em" : "");
                }
            }
        }
    }
    void layoutChoice() {
        QFETCH(QString, printerLayout);
        QFETCH(QString, qrCode);
        QFETCH(int, kind);
        QFETCH(QString, file);
        settings().setPrinterLayout(printerLayout);
        settings().setPrintQrCode(qrCode == QStringLiteral("是"));
        // The file must also exist in the linked report folder, so the layout names in the table
        // match the shipped files.
        QCOMPARE(PrintLayoutFile(printerLayout, PrintsPicture(settings(), PrintKind(kind))), file);
        QVERIFY(QFile::exists(f->db->folder() + "/" + file));
    }

    void money_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("12.5") << 12.5 << "12.50"
                              << "壹拾贰元伍角整";
        QTest::newRow("negative") << -12.5 << "-12.50"
                                  << "负壹拾贰元伍角整";
        // 0.1 + 0.2 is 0.30000000000000004 as a double and must still print as 0.30.
        QTest::newRow("float sum") << 0.1 + 0.2 << "0.30"
                                   << "元叁角整";
        // 2.675 and 1.005 are stored slightly below the half, e.g. 2.67499…. They must still round
        // up, to 2.68 and 1.01.
        QTest::newRow("half up") << 2.675 << "2.68"
                                 << "贰元陆角捌分";
        QTest::newRow("half up 1.005") << 1.005 << "1.01"
                                       << "壹元零壹分";
        // Negatives are cut toward zero instead, so -1.239 gives -1.23, not -1.24.
        QTest::newRow("negative cut toward zero") << -1.239 << "-1.23"
                                                  << "负壹元贰角叁分";
        // Eleven integer digits leave the words empty, while the figure text is still given.
        QTest::newRow("too large for words") << 12345678901.0 << "12345678901.00"
                                             << "";
    }
    void money() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QFETCH(QString, words);
        QCOMPARE(MoneyText(amount), text);
        QCOMPARE(MoneyWords(amount), words);
    }

    void headerValues_data() {
        QTest::addColumn<bool>("customerShown");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected"); // khmc/khdh/bzsm/zbh
        // With no customer shown and no remark or table, all four fields are empty, so the joined
        // value is just the three slashes.
        QTest::newRow("walk-in") << false << ""
                                 << ""
                                 << "///";
        // When shown, each header field is stored with its label in front of the value.
        QTest::newRow("customer, remark, table") << true << "少辣"
                                                 << "8"
                                                 << "客户名称:张三/客户电话:138/备注:少辣/桌号:8";
    }
    void headerValues() {
        QFETCH(bool, customerShown);
        QFETCH(QString, remark);
        QFETCH(QString, table);
        QFETCH(QString, expected);
        // Uses two lines of 12.5, giving a line amount of 12.50, totals of 25.00 and a quantity of
        // 2. Received 100 and change 10 are stored as 100.00 and 10.00.
        addLines(2, "B", 12.5);
        BillPrintRequest r = request();
        r.customerShown = customerShown;
        r.header.remark = remark;
        r.header.tableNumber = table;
        PrepareBillPrint(*f->dm, settings(), r);
        QCOMPARE(BillsFixture::scalar("select khmc, khdh, bzsm, zbh from tb_khb"), expected);
        // The line rows keep the bare customer name, while the header's khmc carries the label.
        QCOMPARE(BillsFixture::rows("select khmc, je, jedx, dj, sl from tb_mxb order by ixh").first(),
                 "张三/12.50/壹拾贰元伍角整/12.50/1");
        QCOMPARE(BillsFixture::scalar("select zje, jedx, zsl, skje, zlje, drq from tb_khb"),
                 "25.00/贰拾伍元整/2/100.00/10.00/2024-05-07 09:30:15");
    }

    void variants_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("discountOn");
        QTest::addColumn<QString>("line");   // zkhje/zhdj of tb_mxb
        QTest::addColumn<QString>("header"); // khmc/drq/zkhje/zbh of tb_khb
        // Preview fills both the discounted amount and the discounted price with 9.00.
        QTest::newRow("F6") << int(PrintKind::Preview) << false << "9.00/9.00"
                            << "客户名称:张三/2024-05-07 09:30:15/18.00/桌号:8";
        // Direct prints leave zhdj null. zkhje holds the discounted 9.00 only with the discount
        // on, otherwise the full 10.00.
        QTest::newRow("direct, no discount") << int(PrintKind::Direct) << false << "10.00/<null>"
                                             << "客户名称:张三/2024-05-07 09:30:15/18.00/桌号:8";
        QTest::newRow("direct, discount") << int(PrintKind::Direct) << true << "9.00/<null>"
                                          << "客户名称:张三/2024-05-07 09:30:15/18.00/桌号:8";
        // A Reduced print leaves both line fields null and writes a header with the bare name, the
        // date without time, and no discount total or table.
        QTest::newRow("reduced") << int(PrintKind::Reduced) << true << "<null>/<null>"
                                 << "张三/2024-05-07/<null>/<null>";
    }
    void variants() {
        QFETCH(int, kind);
        QFETCH(bool, discountOn);
        QFETCH(QString, line);
        QFETCH(QString, header);
        addLines(2);
        settings().setPrintQrCode(true);
        BillPrintRequest r = request(PrintKind(kind));
        r.discountOn = discountOn;
        r.header.tableNumber = QStringLiteral("8");
        // The QR setting and a picture are supplied in every row, so the tp check isolates the
        // kind: only Reduced leaves the picture out.
        r.pictureJpeg = QByteArray("jpeg");
        PrepareBillPrint(*f->dm, settings(), r);
        QCOMPARE(BillsFixture::scalar("select zkhje, zhdj from tb_mxb where spmc='商品1'"), line);
        QCOMPARE(BillsFixture::scalar("select khmc, drq, zkhje, zbh from tb_khb"), header);
        QCOMPARE(f->count("tb_khb", "tp is not null"), kind == int(PrintKind::Reduced) ? 0 : 1);
    }

    void pictureInTheFirstGroupOnly() {
        // With no picture path set, and also with a path to a missing file, the program folder's
        // logo.bmp is used. An existing file at the path is used as it is.
        QCOMPARE(PrintPictureFile(settings()), settings().programFolder() + "logo.bmp");
        settings().setPicturePath(f->db->folder() + "/missing.jpg");
        QCOMPARE(PrintPictureFile(settings()), settings().programFolder() + "logo.bmp");
        settings().setPicturePath(f->db->folder() + "/logo.bmp");
        QCOMPARE(PrintPictureFile(settings()), settings().picturePath());
        addLines(12);
        BillPrintRequest r = request();
        r.pictureJpeg = QByteArray("jpeg data");
        PrepareBillPrint(*f->dm, settings(), r);
        // Only the header of the first page, B_1, stores the picture.
        QCOMPARE(BillsFixture::rows("select zdjh from tb_khb where tp is not null"), QStringList{"B_1"});
    }

    // Desk B, on its own connection, holds the buffers with its bill while desk A prints: A waits for
    // B's commit, then prints only its own bill.
    void twoDesksPrintingAtOnce() {
        // Desk A's bill is DESKA. Desk B writes a DESKB row under the exclusive lock, and the test
        // checks that A's print does not pick it up.
        addLines(4, "DESKA");
        const ConnectionParams params = f->db->params();
        const bool sqlite = f->kind() == Dialect::Kind::Sqlite;
        // An atomic flag, because the main thread polls it while desk B's thread sets it.
        std::atomic<bool> locked = false;
        // Captures by reference are valid only because join() is called before params, sqlite and
        // locked go out of scope.
        std::thread deskB([&] {
            {
                QSqlDatabase b = openConnection(params, "deskB");
                QSqlQuery q(b);
                if (sqlite) {
                    // BEGIN IMMEDIATE takes SQLite's write lock at once. Other dialects lock both
                    // buffer tables explicitly instead.
                    q.exec("BEGIN IMMEDIATE");
                } else {
                    b.transaction();
                    q.exec("lock table tb_khb, tb_mxb in exclusive mode");
                }
                q.exec("delete from tb_mxb");
                q.exec("insert into tb_mxb(djh,zdjh,ixh) values('DESKB','DESKB_1',1)");
                q.exec("insert into tb_khb(djh,zdjh) values('DESKB','DESKB_1')");
                // Set only after B's rows are written, so A's print starts while B still holds the
                // lock, which it keeps for 400 ms.
                locked = true;
                QThread::msleep(400);
                b.commit();
            }
            QSqlDatabase::removeDatabase("deskB");
        });
        while (!locked)
            QThread::msleep(5);
        // Blocks on desk B's lock and runs once B commits.
        const auto groups = PrepareBillPrint(*f->dm, settings(), request());
        deskB.join();
        // Desk A emptied the buffers after desk B's commit: none of B's rows is left.
        QCOMPARE(BillsFixture::rows("select distinct djh from tb_mxb"), QStringList{"DESKA"});
        QCOMPARE(BillsFixture::rows("select distinct djh from tb_khb"), QStringList{"DESKA"});
        QCOMPARE(pageIds(groups), QStringList{"DESKA_1"});
        QCOMPARE(groups.first().lines.size(), 4);
        // Renders through Report directly, without the window, on the demo connection where the
        // groups were read.
        report::Report rA(QSqlDatabase::database(TDemoDM::democnn));
        QVERIFY(rA.loadFromFile(f->db->folder() + "/report/sdg4.rmf"));
        rA.setData(groups);
        rA.prepare();
        QVERIFY(report::writePdf(m_pdf, rA.pages()));
        const QString text = pdfText(m_pdf);
        // 商品4 is the last of the four lines, so all of A's lines reached the page.
        QVERIFY(text.contains("商品4"));
        QVERIFY(!text.contains("DESKB"));
        // Rendering reads the buffers without changing them.
        QCOMPARE(BillsFixture::rows("select distinct djh from tb_mxb"), QStringList{"DESKA"});
    }

    // The main window -------------------------------------------------------------------------------------

    void f6SaveStep_data() {
        QTest::addColumn<bool>("printer");
        QTest::addColumn<bool>("dialogOk");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<int>("savedBills");
        QTest::addColumn<int>("printedPages");
        QTest::addColumn<QStringList>("messages");
        // Ctrl+P prints the whole preview, and Ctrl+Shift+P prints only the current page.
        const QKeyCombination print(Qt::CTRL | Qt::Key_P);
        const QKeyCombination current(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
        const QString twice = QStringLiteral("您已经点击过打印按了，请先关闭打印界面！");
        // OK saves one bill and prints one page. Cancel in the print dialog saves nothing and
        // prints nothing.
        QTest::newRow("OK") << true << true << false << QList{print} << 1 << 1 << QStringList();
        QTest::newRow("Cancel") << true << false << false << QList{print} << 0 << 0 << QStringList();
        // A second Ctrl+P while the first print is open shows the already-pressed message and
        // still yields a single page.
        QTest::newRow("twice") << true << true << false << QList{print, print} << 1 << 1
                               << QStringList{twice};
        QTest::newRow("current page saves first")
            << true << true << false << QList{current} << 1 << 1 << QStringList();
        // Without a printer the message appears and the bill stays unsaved.
        QTest::newRow("no printer") << false << true << false << QList{print} << 0 << 0
                                    << QStringList{"没有安装打印机，无法打印！"};
        // A failing insert into x_djhzb shows the database error, whose text goes on after this
        // prefix, and nothing is printed.
        QTest::newRow("save fails") << true << true << true << QList{print} << 0 << 0
                                    << QStringList{"数据库操作失败："};
    }
    void f6SaveStep() {
        QFETCH(bool, printer);
        QFETCH(bool, dialogOk);
        QFETCH(bool, saveFails);
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(int, savedBills);
        QFETCH(int, printedPages);
        QFETCH(QStringList, messages);
        startWindow();
        m_hasPrinter = printer;
        m_dialogAnswer = dialogOk;
        if (saveFails)
            f->failInserts("x_djhzb");
        const QString number = control<QLineEdit>(panel, "Edit2")->text();
        f->boxes.clear();
        f6With(keys);
        QCOMPARE(f->boxes.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(f->boxes[i].startsWith(messages[i]), qPrintable(f->boxes[i]));
        QCOMPARE(f->count("x_djhzb"), savedBills);
        // A saved bill has one row in x_djhzb, its two lines in x_djmxb, and an empty work-line
        // table. An unsaved bill keeps both work lines.
        QCOMPARE(f->count("x_djmxb"), savedBills * 2);
        QCOMPARE(f->count("x_djmxlsb"), savedBills ? 0 : 2);
        // The bill number in Edit2 changes exactly when the bill was saved.
        QCOMPARE(control<QLineEdit>(panel, "Edit2")->text() != number, savedBills == 1);
        QCOMPARE(pdfPages(m_pdf), printedPages);
        // In every row the buffers still hold both lines under the number the preview was built
        // with.
        QCOMPARE(f->count("tb_mxb", QStringLiteral("djh='%1'").arg(number)), 2); // the buffers keep the bill
        if (printedPages) {
            const QString text = pdfText(m_pdf);
            QVERIFY(text.indexOf("商品1") < text.indexOf("商品2"));
            // The total 20.00 is 2 lines × 10.
            QVERIFY(text.contains("20.00"));
        }
    }

    // A print stops at a layout or picture it cannot read, with a message that names what to mend: a
    // missing layout is not found, a damaged one is named, an unreadable picture is named with the ways
    // on. Nothing is printed; F7 has saved the bill before and says under which number, and where it
    // is printed again.
    void printNamesTheFileItCannotRead_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("file");
        // The existing file is always removed first, and any content given here is written in its
        // place.
        QTest::addColumn<QByteArray>("content");  // empty: the file is removed
        QTest::addColumn<QStringList>("message"); // the parts of the one message
        const QStringList notFound{"报表模板没有找到！"};
        const QString layout = "report/sdg4em.rmf";
        const QStringList damaged{"报表模板文件已损坏", layout};
        // An unreadable picture's message must name the file and both settings that lead to it.
        const QStringList picture{"打印图片无法读取", "logo.bmp", "设置打印图片", "启用打印二维码"};
        // Two keys × five file faults make ten rows.
        for (const int key : {int(Qt::Key_F6), int(Qt::Key_F7)}) {
            const char* k = key == Qt::Key_F6 ? "F6" : "F7";
            QTest::addRow("%s layout missing", k) << key << layout << QByteArray() << notFound;
            // Cut off in the middle of the JSON.
            QTest::addRow("%s layout truncated", k)
                << key << layout << QByteArray("{\"format\":\"mr-report-layout\",\"version\":1,\"ban")
                << damaged;
            // Valid JSON, but with no bands; it counts as damaged, not missing.
            QTest::addRow("%s layout without bands", k)
                << key << layout << QByteArray("{\"bands\":[]}") << damaged;
            QTest::addRow("%s picture missing", k) << key << "logo.bmp" << QByteArray() << picture;
            QTest::addRow("%s picture is text", k)
                << key << "logo.bmp" << QByteArray("not a picture\n") << picture;
        }
    }
    void printNamesTheFileItCannotRead() {
        QFETCH(int, key);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, message);
        startWindow();
        const QString folder = f->db->folder();
        // Replaces the symlinks from init() with real copies, so that deleting or overwriting one
        // file here leaves the program folder untouched.
        QFile::remove(folder + "/report");
        QFile::remove(folder + "/logo.bmp");
        QVERIFY(QDir(folder).mkdir("report"));
        const QString program = qEnvironmentVariable("MR_PROGRAM_DIR");
        for (const QString& name : QDir(program + "/report").entryList(QDir::Files))
            QVERIFY(QFile::copy(program + "/report/" + name, folder + "/report/" + name));
        QVERIFY(QFile::copy(program + "/logo.bmp", folder + "/logo.bmp"));
        QVERIFY(QFile::remove(folder + "/" + file));
        if (!content.isEmpty()) {
            // The scope closes the file, flushing its bytes before the key press reads it.
            QFile damaged(folder + "/" + file);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(content);
        }
        // The same setting that f7PrintsCopies, jobNamedByBill and the later print tests turn on
        // before pressing F7.
        settings().setPrintOnSaveOnly(true);
        panel->N2Click();
        addLines(2, control<QLineEdit>(panel, "Edit2")->text());
        OpenWorkLines(*f->dm, settings());
        f->boxes.clear();
        const QString number = control<QLineEdit>(panel, "Edit2")->text();
        press(Qt::Key(key));
        QCOMPARE(f->boxes.size(), 1);
        // message is this row's own copy, so appending F7's parts does not change the test data.
        if (key == Qt::Key_F7)
            message << "单据已保存" << number << "单据明细查询"
                    << "修改/重打印";
        for (const QString& part : message)
            QVERIFY2(f->boxes[0].contains(part), qPrintable(f->boxes[0]));
        // F6 must not claim a save, because it never saved the bill.
        QVERIFY2(key == Qt::Key_F7 || !f->boxes[0].contains("单据已保存"), qPrintable(f->boxes[0]));
        // The buffers stay empty and no PDF exists, because the print stopped before either was
        // written.
        QCOMPARE(f->count("tb_mxb"), 0);
        QVERIFY(!QFile::exists(m_pdf));
        // F7 saves before it prints, so it leaves one saved bill and no unassigned work lines,
        // while F6 leaves both work lines unassigned.
        QCOMPARE(f->count("x_djhzb"), key == Qt::Key_F7 ? 1 : 0);
        QCOMPARE(f->count("x_djmxlsb", "zdjh is null"), key == Qt::Key_F7 ? 0 : 2);
    }

    void f6OnAnEmptyBillIsSilent() {
        startWindow();
        f->boxes.clear();
        press(Qt::Key_F6);
        // A bill with no lines gives no message and fills no buffers.
        QCOMPARE(f->boxes, QStringList());
        QCOMPARE(f->count("tb_mxb"), 0);
    }

    void f7PrintsCopies_data() {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("newBill");
        // Copies are text from the settings. "3" prints three pages of the one-page bill. "0"
        // saves but prints nothing.
        QTest::newRow("three") << "3" << 3 << QStringList() << true;
        QTest::newRow("none") << "0" << 0 << QStringList() << true;
        // A non-number is named in the message. The bill is still saved, but nothing is printed,
        // the buffers stay empty and Edit2 keeps its number.
        QTest::newRow("not a number") << "x" << 0 << QStringList{"'x'"} << false;
    }
    void f7PrintsCopies() {
        QFETCH(QString, copies);
        QFETCH(int, pages);
        QFETCH(QStringList, messages);
        QFETCH(bool, newBill);
        startWindow();
        settings().setPrintOnSaveOnly(true);
        settings().setPrintCopies(copies);
        const QString number = control<QLineEdit>(panel, "Edit2")->text();
        addLines(2, number);
        OpenWorkLines(*f->dm, settings());
        f->boxes.clear();
        press(Qt::Key_F7);
        QCOMPARE(f->boxes.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(f->boxes[i].contains(messages[i]), qPrintable(f->boxes[i]));
        QCOMPARE(f->count("x_djhzb"), 1);
        QCOMPARE(pdfPages(m_pdf), pages);
        // F7 prints without asking for a print dialog.
        QCOMPARE(m_dialogs, 0);
        QCOMPARE(f->count("tb_mxb", QStringLiteral("djh='%1'").arg(number)), newBill ? 2 : 0);
        QCOMPARE(control<QLineEdit>(panel, "Edit2")->text() != number, newBill);
        if (pages) {
            // With the default layout the page must be a 58 mm roll, with no word reaching past
            // its edge.
            QVERIFY(qAbs(pdfWidth(m_pdf) - 164.4) < 1); // 58 mm roll (the printer keeps whole points)
            QCOMPARE(wordsOffPaper(m_pdf), 0);
        }
    }

    // The print queue lists each job by the bill it prints, with the number the page shows.
    void jobNamedByBill_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("F7 saves and prints") << int(Qt::Key_F7);
        QTest::newRow("F6 prints from the preview") << int(Qt::Key_F6);
    }
    void jobNamedByBill() {
        QFETCH(int, key);
        startWindow();
        settings().setPrintOnSaveOnly(true);
        const QString number = control<QLineEdit>(panel, "Edit2")->text();
        addLines(2, number);
        OpenWorkLines(*f->dm, settings());
        // For F6 the preview keys are armed before the press, as f6With does.
        if (key == Qt::Key_F6)
            inPreview({QKeyCombination(Qt::CTRL | Qt::Key_P)});
        press(Qt::Key(key));
        QCOMPARE(f->count("x_djhzb"), 1);
        // The job name is the bill-type prefix followed by the bill number, and the PDF keeps it
        // as its title.
        QCOMPARE(pdfTitle(m_pdf), QStringLiteral("销售单 ") + number);
    }

    void printFailureIsNotSuccess() {
        startWindow();
        settings().setPrintOnSaveOnly(true);
        addLines(2, control<QLineEdit>(panel, "Edit2")->text());
        OpenWorkLines(*f->dm, settings());
        // The writer cannot create a file in a missing folder, so the print fails after the save.
        m_pdf = "/nonexistent-folder/printed.pdf";
        f->boxes.clear();
        press(Qt::Key_F7);
        // Exactly one failure message appears, while the bill stays saved.
        QCOMPARE(f->boxes, QStringList{"打印失败！"});
        QCOMPARE(f->count("x_djhzb"), 1);
    }

    void pagesInOrderOnPaper() {
        startWindow();
        settings().setLinesPerPage(5);
        settings().setPrintOnSaveOnly(true);
        // Layout "3" selects sdg3, an 80 mm roll, as layoutChoice lists.
        settings().setPrinterLayout(QStringLiteral("3"));
        // The table number is typed into the combo's edit text, the way a clerk would enter it.
        control<QComboBox>(panel, "cbzh")->setEditText(QStringLiteral("8"));
        // 50 lines at 5 per page make 10 pages.
        addLines(50, control<QLineEdit>(panel, "Edit2")->text());
        OpenWorkLines(*f->dm, settings());
        press(Qt::Key_F7);
        QCOMPARE(pdfPages(m_pdf), 10);
        QVERIFY(qAbs(pdfWidth(m_pdf) - 226.8) < 1); // 80 mm roll
        const QStringList pages = pdfText(m_pdf).split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 10);
        for (int p = 0; p < 10; ++p) {
            // Page p must show goods p × 5 + 1, e.g. 商品16 on the fourth page. (?!\d) stops 商品1
            // from matching 商品10 to 商品19.
            const QRegularExpression first(QStringLiteral("商品%1(?!\\d)").arg(p * 5 + 1));
            QVERIFY2(pages[p].contains(first), qPrintable(pages[p]));
            QVERIFY(pages[p].contains("桌号:8"));
        }
        // The picture is drawn on page 1 only, even though all ten pages come from the same
        // layout.
        QCOMPARE(pdfImagePages(m_pdf), QList<int>{1});
        QCOMPARE(wordsOffPaper(m_pdf), 0);
    }

    // Through the desk's print queue, as a receipt printer gets the job (the test run sets up the queue).
    void realQueue() {
        // Skips unless a print queue with this name exists.
        QPrinterInfo queue = QPrinterInfo::printerInfo("PDF");
        if (queue.isNull())
            QSKIP("no print queue PDF on this machine");
        startWindow();
        // Replaces all three hooks. The queue is the real printer, there is no PDF file path, and
        // the empty askDialog is left unset. The next init() installs the test hooks again.
        report::printerAccess() = {[] { return !QPrinterInfo::availablePrinters().isEmpty(); },
                                   [](QPrinter& p) { p.setPrinterName("PDF"); },
                                   {}};
        settings().setPrintOnSaveOnly(true);
        const QString number = control<QLineEdit>(panel, "Edit2")->text();
        addLines(2, number);
        OpenWorkLines(*f->dm, settings());
        // The queue names the file by the job's name: its bytes outside ASCII as octal codes, "_" between.
        QStringList octal;
        // Each UTF-8 byte is formatted in octal. The uchar cast keeps bytes above 127 from turning
        // negative as signed char.
        for (const char byte : QStringLiteral("销售单").toUtf8())
            octal << QString::number(uchar(byte), 8);
        const QString pattern = octal.join('_') + QStringLiteral("_%1-job_*").arg(number);
        const QDir out(QDir::homePath() + "/PDF");
        // Files already in the folder from earlier runs are remembered and ignored.
        const QStringList before = out.entryList({pattern});
        const auto printed = [&] {
            QStringList now = out.entryList({pattern});
            now.removeIf([&](const QString& name) { return before.contains(name); });
            return now;
        };
        f->boxes.clear();
        press(Qt::Key_F7);
        QCOMPARE(f->boxes, QStringList());
        // The queue works on its own schedule, so the test waits up to 30 s for a new file.
        QTRY_VERIFY_WITH_TIMEOUT(!printed().isEmpty(), 30000);
        const QString pdf = out.filePath(printed().first());
        // The queue's filter rewrites the text as glyph outlines: the page, its width and the picture show.
        QTRY_COMPARE_WITH_TIMEOUT(pdfPages(pdf), 1, 10000);
        QVERIFY(qAbs(pdfWidth(pdf) - 164.4) < 1);
        // value(0) gives 0 when no image is listed, so a missing picture fails the comparison.
        QCOMPARE(pdfImagePages(pdf).value(0), 1);
    }

    // With no queue the print says so and the bill is saved (F7) or not (F6).
    void noQueueSaysSo() {
        // This test runs only when the environment says the print system is out of reach. The next
        // line confirms that no printer is visible.
        if (!qEnvironmentVariableIsSet("MR_NO_PRINT_QUEUE"))
            QSKIP("run with the print system out of reach");
        QVERIFY(QPrinterInfo::availablePrinters().isEmpty());
        startWindow();
        // Only hasPrinter is replaced; setUp and askDialog keep their test versions from init().
        report::printerAccess().hasPrinter = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
        settings().setPrintOnSaveOnly(true);
        addLines(2, control<QLineEdit>(panel, "Edit2")->text());
        OpenWorkLines(*f->dm, settings());
        f->boxes.clear();
        press(Qt::Key_F7);
        QCOMPARE(f->boxes, QStringList{"没有安装打印机，无法打印！"});
        // The message appears, yet the bill is still saved.
        QCOMPARE(f->count("x_djhzb"), 1);
    }
};

// QTEST_MAIN runs each private slot in declaration order, calling init() before and cleanup()
// after each test.
QTEST_MAIN(TestBillPrint)
#include "tst_billprint.moc"
