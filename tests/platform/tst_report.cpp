// The report engine: layout files, preparing pages from the print buffers, PDF output and the exports.
#include "TestDb.h"
#include "TestPictures.h"
#include "tst_report_db.h"

#include "platform/report/Exports.h"
#include "platform/report/FieldText.h"
#include "platform/report/PageBuilder.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Picture.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"

#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QSqlField>
#include <QtMath>

using namespace report;

namespace {

// Builds a layout's path from the source tree named by MR_SOURCE_DIR; the name may lack its ".rmf"
// extension, which loading adds.
QString layoutPath(const QString& name) {
    return qEnvironmentVariable("MR_SOURCE_DIR") + "/report/" + name;
}

// Runs an outside tool and returns its standard output decoded as UTF-8; a run that takes over 30
// s or exits non-zero stops the whole test program through qFatal instead of failing one test.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Extra pdftotext options come before the file, and "-" sends the text to standard output;
// pdftotext ends each page with a form feed, which the tests count as pages.
QString pdfText(const QString& pdf, const QStringList& options = {}) {
    return run("pdftotext", options + QStringList{pdf, "-"});
}

// One word as pdftotext -bbox reports it, with its box turned from points into millimetres.
struct PdfWord {
    QString text;
    QRectF box; // mm
};
// A page's size in millimetres and its words in reading order.
struct PdfPage {
    QSizeF size; // mm
    QList<PdfWord> words;
};

// Pages and word boxes as pdftotext -bbox gives them, in mm.
QList<PdfPage> pdfWords(const QString& pdf) {
    // A PDF point is 1/72 inch, so 25.4 / 72 mm; an A4 width of 595.28 pt becomes 210 mm.
    constexpr double MmPerPoint = 25.4 / 72;
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<PdfPage> pages;
    // Splitting at the closing tag leaves one page's markup in each part; the part after the last
    // page has no page tag and is skipped.
    for (const QString& part : html.split("</page>")) {
        const auto p = page.match(part);
        if (!p.hasMatch())
            continue;
        PdfPage result{QSizeF(p.captured(1).toDouble(), p.captured(2).toDouble()) * MmPerPoint, {}};
        // Every word tag in this page's part is matched in order, so the words keep pdftotext's
        // order.
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const auto w = it.next();
            const QPointF topLeft(w.captured(1).toDouble(), w.captured(2).toDouble());
            const QPointF bottomRight(w.captured(3).toDouble(), w.captured(4).toDouble());
            result.words.append({w.captured(5), QRectF(topLeft * MmPerPoint, bottomRight * MmPerPoint)});
        }
        pages.append(result);
    }
    return pages;
}

// Returns the first word on the page whose text begins with the prefix, or null; the pointer
// points into the page's list and lives only as long as that page.
const PdfWord* findWord(const PdfPage& page, const QString& start) {
    for (const PdfWord& w : page.words)
        if (w.text.startsWith(start))
            return &w;
    return nullptr;
}

// With no image in the PDF, pdfimages -list prints only its two heading rows, which gives 0.
int imageCount(const QString& pdf) {
    const QStringList rows = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    return int(rows.size()) - 2; // two heading rows
}

} // namespace

// Each test writes its own rows into the print buffers of one shared database, prepares a shipped
// layout from them, and checks the prepared pages or the files written from them.
class TestReport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Owns the test database for the whole run; m_db is a connection opened on it in initTestCase.
    std::unique_ptr<TestDb> m_testDb;
    QSqlDatabase m_db;
    // Texts of the messages shown through Msg since the last init, so a test can count the
    // messages its own steps raised.
    QStringList m_messages;

    // Where a test's PDF goes: kept in MR_KEEP_PDF when set (tools/render-layouts.sh looks at them).
    QString pdfPath(const QString& name) const {
        // With MR_KEEP_PDF unset the PDF goes into the temporary directory and is removed when the
        // run ends.
        const QString keep = qEnvironmentVariable("MR_KEEP_PDF");
        return keep.isEmpty() ? m_dir.filePath(name + ".pdf") : keep + "/" + name + ".pdf";
    }

    // Loads a shipped layout against the test database and prepares it from the current buffers; a
    // layout that cannot be loaded stops the run.
    Report prepared(const QString& layout) {
        Report r(m_db);
        if (!r.loadFromFile(layoutPath(layout)))
            qFatal("cannot load %s", qPrintable(layout));
        r.prepare();
        return r;
    }

private slots:
    // Runs before each test function, so a message left over from an earlier test never counts in
    // a later one.
    void init() { m_messages.clear(); }

    // The connection, the message handler and the printing fonts must all be set up before any
    // report is prepared or a PDF is written.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_testDb = std::make_unique<TestDb>();
        m_db = m_testDb->openConnection("report");
        // Collects every message's text instead of letting it reach the user, so tests can count
        // messages.
        Msg::setHandler([this](Msg::Kind, const QString&, const QString& text) {
            m_messages << text;
            return true;
        });
        // Printing fonts come from the program's fonts directory; PDF text checks depend on these
        // glyphs being available.
        QVERIFY(addPrintingFonts(qEnvironmentVariable("MR_PROGRAM_DIR") + "/fonts"));
    }

    // Each shipped layout, by the name without its extension.
    void layoutRoundTrip_data() {
        QTest::addColumn<QString>("name");
        for (const char* n : {"sdg", "sdg3", "sdg4", "sdgem", "sdg3em", "sdg4em", "sdgck2w_dz"})
            QTest::newRow(n) << QString(n);
    }
    // Loading, saving and loading again must give an equal layout, and the saved JSON must match
    // the shipped file byte for byte.
    void layoutRoundTrip() {
        QFETCH(QString, name);
        Report r;
        QVERIFY(r.loadFromFile(layoutPath(name))); // ".rmf" added
        QCOMPARE(r.fileName(), layoutPath(name + ".rmf"));
        const QString copy = m_dir.filePath(name + "-copy.rmf");
        QVERIFY(r.saveToFile(copy));
        Report again;
        QVERIFY(again.loadFromFile(copy));
        QVERIFY(again.layout() == r.layout());
        QFile shipped(layoutPath(name + ".rmf"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QCOMPARE(layoutToJson(again.layout()), shipped.readAll()); // defaults are not written out
    }

    // A failed load, of a missing file or of JSON with another format, must leave both the loaded
    // layout and its file name as they were.
    void missingOrBrokenFileKeepsLayout() {
        Report r;
        QVERIFY(r.loadFromFile(layoutPath("sdg3.rmf")));
        const Layout before = r.layout();
        QVERIFY(!r.loadFromFile(m_dir.filePath("none.rmf")));
        QFile broken(m_dir.filePath("broken.rmf"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"format\":\"other\"}");
        broken.close();
        QVERIFY(!r.loadFromFile(broken.fileName()));
        QVERIFY(r.layout() == before);
        QCOMPARE(r.fileName(), layoutPath("sdg3.rmf"));
    }

    void prepareEachLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("images");
        QTest::addColumn<QStringList>("texts");
        // Texts expected on the bill layouts' pages, each searched for anywhere in the layout-mode
        // text.
        const QStringList bill = {"测试商贸公司",    "单号:B001",       "日期:2024-05-06 10:20:30",
                                  "客户名称:张三",   "排队号:A08",      "桌号:8",
                                  "商品1",           "商品12",          "合计数量:24",
                                  "合计金额:300.00", "折后金额:280.00", "实收:300.00",
                                  "找零:20.00",      "大写:叁佰元整",   "付款方式:现金",
                                  "收银员:王五",     "备注:少放辣"};
        // Twelve lines in groups of five make three groups of 5, 5 and 2 lines, hence three pages;
        // only the em layouts print the picture.
        QTest::newRow("sdg") << "sdg" << 3 << 0 << bill;
        QTest::newRow("sdg3") << "sdg3" << 3 << 0 << (bill + QStringList{"单价", "12.50"});
        QTest::newRow("sdg4") << "sdg4" << 3 << 0 << (bill + QStringList{"单价", "12.50"});
        QTest::newRow("sdgem") << "sdgem" << 3 << 1 << bill;
        QTest::newRow("sdg3em") << "sdg3em" << 3 << 1 << bill;
        QTest::newRow("sdg4em") << "sdg4em" << 3 << 1 << bill;
        // The statement's twelve lines fit on one page.
        QTest::newRow("statement") << "sdgck2w_dz" << 1 << 0
                                   << QStringList{"应收账款对账单", "客户:李四",
                                                  "联系人:赵六",    "账期：2024-05-01 到 2024-05-31",
                                                  "上期结余",       "D012",
                                                  "货品12",         "C12",
                                                  "欠款余额",       "135.46",
                                                  "30.00",          "制表人:管理员",
                                                  "第1页"};
    }
    void prepareEachLayout() {
        QFETCH(QString, name);
        QFETCH(int, pages);
        QFETCH(int, images);
        QFETCH(QStringList, texts);
        // Statement layouts read statement buffers; the other layouts read the bill buffers.
        if (name.startsWith("sdgck"))
            writeStatementBuffers(m_db, 12);
        else
            writeBillBuffers(m_db, 12, 5);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath(name)));
        r.prepare();
        QCOMPARE(r.pages().size(), pages);
        const QString pdf = m_dir.filePath(name + ".pdf");
        QVERIFY(writePdf(pdf, r.pages()));
        const QString text = pdfText(pdf, {"-layout"});
        // One form feed per page, so the PDF holds exactly as many pages as were prepared.
        QCOMPARE(text.count('\f'), pages);
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + " missing in:\n" + text));
        QCOMPARE(imageCount(pdf), images);
        if (!name.startsWith("sdgck")) {
            // each receipt holds its own group's lines only; the last group has two
            const QStringList receipts = text.split('\f');
            QVERIFY(receipts[0].contains("商品5") && !receipts[0].contains("商品6"));
            QVERIFY(receipts[2].contains("商品11") && !receipts[2].contains("商品10"));
            // On roll paper the page height follows the content, so the two-line receipt is
            // shorter than the five-line one.
            QVERIFY(r.pages()[2].size.height() < r.pages()[0].size.height()); // the roll follows the content
        }
    }

    // Every word of every shipped layout stays inside the paper's margins, with the long texts a shop has.
    void shippedLayoutsStayOnPaper_data() {
        QTest::addColumn<QString>("layout");
        // Which buffers the test writes; see the uses of fixture below.
        QTest::addColumn<int>(
            "fixture");               // 0: bill in one group, 1: five lines a group, 2: walk-in, 3: statement
        QTest::addColumn<bool>("a4"); // the roll layout put on an A4 sheet in the preview's page setup
        // Each bill layout runs with four setups: one group, five lines a group, a walk-in sale
        // and an A4 sheet.
        for (const char* n : {"sdg", "sdg3", "sdg4", "sdgem", "sdg3em", "sdg4em"}) {
            QTest::addRow("%s one group", n) << QString(n) << 0 << false;
            QTest::addRow("%s five a page", n) << QString(n) << 1 << false;
            QTest::addRow("%s walk-in", n) << QString(n) << 2 << false;
            QTest::addRow("%s on A4", n) << QString(n) << 0 << true;
        }
        QTest::newRow("statement") << "sdgck2w_dz" << 3 << false;
    }
    void shippedLayoutsStayOnPaper() {
        QFETCH(QString, layout);
        QFETCH(int, fixture);
        QFETCH(bool, a4);
        ShopBill bill;
        // The bill carries a sample JPEG, so the em layouts also lay out a picture.
        bill.picture = samplePictureJpeg();
        // Five lines a group only in fixture 1; the other fixtures use 220 lines a group.
        bill.linesPerGroup = fixture == 1 ? 5 : 220;
        if (fixture == 2) {
            bill.customer.clear();
            bill.customerAddress.clear();
        }
        // The statement takes 43 lines and uses the bill's remark as its long remark text.
        if (fixture == 3)
            writeStatementBuffers(m_db, 43, bill.remark);
        else
            writeShopBill(m_db, bill);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath(layout)));
        // The A4 case swaps the roll for a fixed 210 x 297 mm sheet, while keeping the margins and
        // bands, before prepare.
        if (a4) {
            Layout sheet = r.layout();
            sheet.paper.width = 210;
            sheet.paper.height = 297;
            sheet.paper.roll = false;
            r.setLayout(sheet);
        }
        r.prepare();
        // E.g. "sdg3-1" for five lines a group, or "sdg-0-a4" for the A4 case.
        const QString pdf = pdfPath(QStringLiteral("%1-%2%3").arg(layout).arg(fixture).arg(a4 ? "-a4" : ""));
        QVERIFY(writePdf(pdf, r.pages()));
        const Paper& paper = r.layout().paper;
        const QList<PdfPage> pages = pdfWords(pdf);
        QCOMPARE(pages.size(), r.pages().size());
        // Allows for pdftotext's glyph boxes reaching a little past the drawn text.
        constexpr double Tolerance = 0.2; // mm
        for (const PdfPage& page : pages) {
            QVERIFY(!page.words.isEmpty());
            for (const PdfWord& w : page.words) {
                const QString where =
                    QStringLiteral("%1 at %2..%3 mm").arg(w.text).arg(w.box.left()).arg(w.box.right());
                // Left and right are checked against the margins; the bottom is checked only
                // against the paper's edge.
                QVERIFY2(w.box.left() >= paper.marginLeft - Tolerance, qPrintable(where));
                QVERIFY2(w.box.right() <= page.size.width() - paper.marginRight + Tolerance,
                         qPrintable(where));
                // The page's own size is used, since a roll page is as tall as its content.
                QVERIFY2(w.box.bottom() <= page.size.height(), qPrintable(where));
            }
            // no page without rows
            QVERIFY(findWord(page, fixture == 3 ? "货品" : "五") || findWord(page, "卫生纸") ||
                    findWord(page, "户外") || findWord(page, "上期结余"));
        }
        const QString text = pdfText(pdf);
        // Dropping the line breaks joins a wrapped text back into one string for contains().
        const QString joined = QString(text).remove('\n'); // wrapped lines joined
        QVERIFY(joined.contains(bill.address));
        if (fixture == 3) {
            QString remark; // its lines stand between other cells' texts
            // Keeps only the text lines that are pieces of the remark and joins them in order,
            // which must give back the whole remark.
            for (const QString& line : text.split('\n'))
                if (!line.isEmpty() && bill.remark.contains(line))
                    remark += line;
            QCOMPARE(remark, bill.remark);
            // The page counter on the statement shows the total number of pages.
            QVERIFY(text.contains(QStringLiteral("第1页/共%1页").arg(pages.size())));
            return;
        }
        QVERIFY(joined.contains(bill.remark));
        // the customer's address, wrapped, right under the name; a walk-in sale has neither
        QCOMPARE(joined.contains("客户地址:" + bill.customerAddress), fixture != 2);
        QCOMPARE(text.contains("客户地址"), fixture != 2);
        if (fixture != 2) {
            const PdfWord* name = findWord(pages[0], "客户名称:张三");
            const PdfWord* address = findWord(pages[0], "客户地址:");
            const PdfWord* phone = findWord(pages[0], "客户电话:");
            QVERIFY(name && address && phone);
            // The address starts below the name's top but no more than 2 mm past the name's
            // bottom.
            QVERIFY(address->box.top() > name->box.top() && address->box.top() < name->box.bottom() + 2);
            QVERIFY(phone->box.top() > address->box.bottom() + 1); // below the address's second line
        }
        QVERIFY(text.contains("2.5斤"));
        QVERIFY(text.contains("4.25斤"));
        // the words spell the total before discount and stand right under it
        const PdfWord* total = findWord(pages[0], "合计金额:460.20");
        const PdfWord* words = findWord(pages[0], "合计大写:肆佰陆拾元零贰角");
        QVERIFY(total && words);
        // Same check as for the address: the words start within 2 mm below the total's bottom.
        QVERIFY(words->box.top() > total->box.top() && words->box.top() < total->box.bottom() + 2);
        // In a walk-in sale no customer name line is printed at all.
        QCOMPARE(text.contains("客户名称"), fixture != 2);
    }

    // A wrapped cell grows its whole row: framed cells share one height and the next row starts below.
    void wrappedCellGrowsItsRow() {
        // A remark long enough to wrap over several lines of its cell.
        const QString remark = QString("很长的备注").repeated(12);
        writeStatementBuffers(m_db, 5, remark);
        Report r = prepared("sdgck2w_dz");
        QList<QRectF> cells;
        // Collects the framed cells of one row: its bill number cell and its remark cell.
        for (const PageItem& item : r.pages()[0].items)
            if (item.element.frame && (item.element.text == "D002" || item.element.text == remark))
                cells.append(item.element.rect);
        QCOMPARE(cells.size(), 2);
        // The row must have grown beyond 12 mm to fit the wrapped remark.
        QVERIFY(cells[0].height() > 12);
        QCOMPARE(cells[0].top(), cells[1].top());
        QCOMPARE(cells[0].height(), cells[1].height());
        // Every framed cell whose top lies within 0.01 mm of this row's top must share the grown
        // height.
        for (const PageItem& item : r.pages()[0].items)
            if (item.element.frame && qAbs(item.element.rect.top() - cells[0].top()) < 0.01)
                QCOMPARE(item.element.rect.height(), cells[0].height());
        const QString pdf = pdfPath("grown-row");
        QVERIFY(writePdf(pdf, r.pages()));
        const PdfPage page = pdfWords(pdf).value(0);
        const PdfWord* next = findWord(page, "D003");
        QVERIFY(next);
        // Every piece of the remark ends above the next row's first word, so the rows do not
        // overlap.
        for (const PdfWord& w : page.words)
            if (remark.contains(w.text))
                QVERIFY(w.box.bottom() <= next->box.top());
    }

    // A goods code too long for its cell wraps at a legible size and grows its row, where shrinking it
    // to one line would print it at about 3 pt; a code a little too long still shrinks.
    void longCodeWrapsInsteadOfShrinking_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("wraps");
        // A code slightly too long for its cell is shrunk to fit one line; a code far too long
        // wraps.
        QTest::newRow("shrinks") << "SPX-2024-0001-AB" << false;
        QTest::newRow("wraps") << "JD-20240506-0001-HX-GZ-KJY-NQ-GXNQD-A18-003" << true;
    }
    void longCodeWrapsInsteadOfShrinking() {
        QFETCH(QString, code);
        QFETCH(bool, wraps);
        writeStatementBuffers(m_db, 5);
        QSqlQuery q(m_db);
        // Puts the code into column xhgg of the detail row whose ixh is 2, after the buffers are
        // written and before preparing.
        q.prepare("update tb_mxb set xhgg=:code where ixh=2");
        q.bindValue(":code", code);
        execOrFail(q);
        Report r = prepared("sdgck2w_dz");
        const PageItem* cell = nullptr;
        for (const PageItem& item : r.pages()[0].items)
            if (item.element.text == code)
                cell = &item;
        QVERIFY(cell);
        // At least 6 pt, whether shrunk or wrapped.
        QVERIFY2(cell->element.font.size >= 6, qPrintable(QString::number(cell->element.font.size)));
        // A single-line row stays at most 6.5 mm high; a wrapped code makes it taller.
        QCOMPARE(cell->element.rect.height() > 6.5, wraps);
        for (const PageItem& item : r.pages()[0].items) // the row's cells share the grown height
            if (item.element.frame && qAbs(item.element.rect.top() - cell->element.rect.top()) < 0.01)
                QCOMPARE(item.element.rect.height(), cell->element.rect.height());
        const QString pdf = pdfPath(wraps ? "wrapped-code" : "shrunk-code");
        QVERIFY(writePdf(pdf, r.pages()));
        QString printed; // the code's pieces, in order, inside its cell
        for (const PdfWord& w : pdfWords(pdf).value(0).words)
            if (code.contains(w.text) && w.text.size() > 2) {
                // Each piece must lie inside the cell, allowing 0.2 mm on every side.
                QVERIFY2(cell->element.rect.adjusted(-0.2, -0.2, 0.2, 0.2).contains(w.box),
                         qPrintable(w.text));
                printed += w.text;
            }
        // The pieces joined in page order must spell the whole code, so nothing is cut off or
        // reordered.
        QCOMPARE(printed, code);
    }

    // However many rows, the summary never stands on a page without rows, and the count is right.
    void summaryKeepsRowsOnItsPage() {
        // Every count from 20 to 90 lines, 71 statements, so each page break point is met at some
        // count.
        for (int lines = 20; lines <= 90; ++lines) {
            writeStatementBuffers(m_db, lines);
            Report r = prepared("sdgck2w_dz");
            for (const PreparedPage& page : r.pages()) {
                const bool hasRow = std::any_of(page.items.begin(), page.items.end(), [](const PageItem& i) {
                    return i.element.text.startsWith("货品") || i.element.text == "上期结余";
                });
                QVERIFY2(hasRow, qPrintable(QStringLiteral("%1 rows").arg(lines)));
                // Each page must show the total page count, e.g. "/共3页" when there are three
                // pages.
                const QString count = QStringLiteral("/共%1页").arg(r.pages().size());
                QVERIFY(std::any_of(page.items.begin(), page.items.end(),
                                    [&](const PageItem& i) { return i.element.text.endsWith(count); }));
            }
        }
    }

    // Lines whose fields are empty take no room: a walk-in sale has no customer lines, and page groups
    // after the first, which carry no picture, leave no gap for it.
    void emptyLinesTakeNoRoom() {
        ShopBill bill;
        // The default bill has a customer; removing only the customer makes the first page shorter
        // by exactly 8 mm.
        writeShopBill(m_db, bill);
        const double withCustomer = prepared("sdg").pages()[0].size.height();
        bill.customer.clear();
        writeShopBill(m_db, bill);
        QCOMPARE(prepared("sdg").pages()[0].size.height(), withCustomer - 8);

        // Twelve lines in groups of five; the em layout prints its picture only on the first
        // group's page.
        writeBillBuffers(m_db, 12, 5); // the picture in the first group only
        const QList<PreparedPage> plain = prepared("sdg").pages();
        const QList<PreparedPage> pictured = prepared("sdgem").pages();
        // The first pages differ by the room the picture band takes.
        const double pictureRoom = pictured[0].size.height() - plain[0].size.height();
        QVERIFY(pictureRoom > 30);
        // The second pages still differ, but by 30 mm less, so later groups do not reserve the
        // picture's room.
        QCOMPARE(pictured[1].size.height() - plain[1].size.height(), pictureRoom - 30);
    }

    // A picture that cannot be read prints without it and says so once; the shipped logo can be read.
    void unreadablePicturePrintsWithout() {
        ShopBill bill;
        // Bytes that no image reader can decode.
        bill.picture = "not a picture";
        bill.linesPerGroup = 5;
        writeShopBill(m_db, bill);
        Report r = prepared("sdgem");
        // Exactly one message for the bad picture, even though preparing lays out two groups.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(r.pages().size(), 2);
        const QString pdf = pdfPath("no-picture");
        QVERIFY(writePdf(pdf, r.pages()));
        // The PDF holds no image, yet it is still written.
        QCOMPARE(imageCount(pdf), 0);

        QFile logo(qEnvironmentVariable("MR_PROGRAM_DIR") + "/logo.bmp");
        QVERIFY(logo.open(QIODevice::ReadOnly));
        bill.picture = logo.readAll();
        writeShopBill(m_db, bill);
        m_messages.clear();
        // The shipped logo is a bitmap; it prints as one image and raises no message.
        QVERIFY(writePdf(pdf, prepared("sdgem").pages()));
        QCOMPARE(imageCount(pdf), 1);
        QVERIFY(m_messages.isEmpty());
    }

    // A phone photo as the print picture: the buffers get it no larger than an A4 sheet at 300 dpi, and
    // the print job gets it at 300 dpi of its box, so a bill stays small whatever the photo.
    void photoPrintsAtPrinterResolution() {
        // An 8000 x 6000 picture, much larger than an A4 sheet at 300 dpi.
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(QColor(230, 240, 250));
        QPainter painter(&photo);
        painter.fillRect(1000, 1000, 3000, 2000, Qt::black);
        painter.end();
        const QString file = m_dir.filePath("photo.jpg");
        QVERIFY(photo.save(file, "JPEG"));
        // Drops the large image now that it is saved.
        photo = QImage();

        const QByteArray jpeg = jpegOfPicture(file);
        // The long side is bounded by A4's 297 mm at 300 dpi, 3508 px; the short side keeps the
        // ratio, 6000 * 3508 / 8000 = 2631.
        QCOMPARE(QImage::fromData(jpeg).size(), QSize(3508, 2631));

        ShopBill bill;
        bill.picture = jpeg;
        writeShopBill(m_db, bill);
        Report r = prepared("sdgem");
        QVERIFY(m_messages.isEmpty());
        QSizeF box;
        // Takes the size of the layout's picture element, in mm; the last picture element found
        // wins.
        for (const Band& band : r.layout().bands)
            for (const Element& e : band.elements)
                if (e.type == ElementType::Picture)
                    box = e.rect.size();
        // The box at 300 dpi, rounded up; a 40 mm side would be 40 / 25.4 * 300 = 472.4, so 473
        // px.
        const QSize most(qCeil(box.width() / 25.4 * 300), qCeil(box.height() / 25.4 * 300));
        const QString pdf = pdfPath("photo-bill");
        QVERIFY(writePdf(pdf, r.pages()));
        // mid(2) drops the two heading rows of pdfimages -list.
        const QStringList rows = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(rows.size(), 1);
        const QStringList columns = rows[0].simplified().split(' ');
        const QSize printed(columns[3].toInt(), columns[4].toInt()); // page num type width height
        QVERIFY2(printed.width() <= most.width() && printed.height() <= most.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(printed.width()).arg(printed.height())));
        // The aspect ratio is kept, so only one side has to reach its bound, within 2 px.
        QVERIFY(printed.width() >= most.width() - 2 || printed.height() >= most.height() - 2);
        // The printed photo must keep the PDF under 150 KiB.
        QVERIFY(QFileInfo(pdf).size() < 150 * 1024);
    }

    // A portrait photo stored on its side is read upright, and a bound is met as the photo is shown.
    void portraitPhotoReadUpright() {
        // Stored landscape, 400 x 300, with a red block in its top-left corner; taggedJpeg writes
        // it as a JPEG.
        QImage stored(400, 300, QImage::Format_RGB32);
        stored.fill(Qt::white);
        QPainter painter(&stored);
        painter.fillRect(0, 0, 120, 90, Qt::red);
        painter.end();
        const QString file = m_dir.filePath("portrait.jpg");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(taggedJpeg(stored));
        out.close();

        QImageReader whole(file);
        // Both the reader-based call and the file-based call must give the same upright picture.
        for (const QImage& upright : {readPicture(whole), readWholePicture(file)}) {
            QCOMPARE(upright.size(), QSize(300, 400));
            // Turned a quarter clockwise, a stored point (x, y) moves to (299 - y, x), so the red
            // block covers x 209..299 and y 0..120, which holds (260, 30), while (30, 30) stays
            // white.
            QVERIFY(qRed(upright.pixel(260, 30)) > 200 && qGreen(upright.pixel(260, 30)) < 60);
            QVERIFY(qGreen(upright.pixel(30, 30)) > 200);
        }
        QImageReader within(file);
        // The upright 300 x 400 picture halved to fit 150 wide gives 150 x 200; the bound applies
        // to the upright size, not the stored one.
        QCOMPARE(readPictureWithin(within, QSize(150, 400)).size(), QSize(150, 200));
        // A picture already within the A4 bound keeps its size, upright.
        QCOMPARE(QImage::fromData(jpegOfPicture(file)).size(), QSize(300, 400));
    }

    // A picture is read whole or not at all: a JPEG whose data stops early (wherever the scans and
    // segments before put their markers) or a bitmap without all its rows is refused; a JPEG whose data
    // is whole but lacks only its end marker is read.
    void wholePictureRead_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("refused");
        // The photo has fine detail, so its JPEG data is large enough to cut in the middle of its
        // scans.
        const QImage photo = detailedPicture(QSize(200, 150), 3);
        const QByteArray baseline = jpegOf(photo);
        QByteArray progressive;
        {
            QBuffer buffer(&progressive);
            buffer.open(QIODevice::WriteOnly);
            // A progressive JPEG puts its data in several scans, so a cut can fall between two of
            // them.
            QImageWriter writer(&buffer, "jpeg");
            writer.setProgressiveScanWrite(true);
            QVERIFY(writer.write(photo));
        }
        // A segment before the frame that holds a small JPEG with an end marker of its own.
        QByteArray withThumbnail = baseline;
        const QByteArray thumbnail = jpegOf(photo.scaled(16, 12));
        // A JPEG segment length counts its own two length bytes, the six bytes of "Exif\0\0" and
        // the thumbnail.
        const int length = 2 + 6 + int(thumbnail.size());
        // Inserted at offset 2, right after the start marker; the length is written big-endian,
        // high byte first.
        withThumbnail.insert(2, QByteArray::fromHex("ffe1") + char(length >> 8) + char(length & 0xff) +
                                    QByteArray("Exif\0\0", 6) + thumbnail);
        QTest::newRow("whole") << baseline << false;
        // Bytes after the end marker are ignored.
        QTest::newRow("whole, bytes after the end") << baseline + QByteArray(500, 'z') << false;
        QTest::newRow("whole progressive") << progressive << false;
        QTest::newRow("whole with a thumbnail") << withThumbnail << false;
        QTest::newRow("tagged") << taggedJpeg(photo) << false;
        QTest::newRow("half") << baseline.left(baseline.size() / 2) << true;
        // chopped(2) removes the two-byte end marker and keeps all of the image data.
        QTest::newRow("all but the end marker") << baseline.chopped(2) << false;
        QTest::newRow("progressive, all but the end marker") << progressive.chopped(2) << false;
        // The first 100 bytes stop inside the headers, before any image data.
        QTest::newRow("in the headers") << baseline.left(100) << true;
        QTest::newRow("progressive, half") << progressive.left(progressive.size() / 2) << true;
        // Cutting 2000 bytes from the end leaves the thumbnail whole, with its own end marker,
        // while the main image stops early; it must still be refused.
        QTest::newRow("thumbnail whole, photo half")
            << withThumbnail.left(withThumbnail.size() - 2000) << true;
        QTest::newRow("not a picture") << QByteArray("not a picture") << true;
        const QByteArray bitmap = bitmapOf(photo);
        QTest::newRow("bitmap") << bitmap << false;
        QTest::newRow("bitmap, bytes after the rows") << bitmap + QByteArray(500, 'z') << false;
        QTest::newRow("bitmap cut to a third") << bitmap.left(bitmap.size() / 3) << true;
        // A bitmap missing even its last byte is refused.
        QTest::newRow("bitmap, all but its last byte") << bitmap.chopped(1) << true;
    }
    void wholePictureRead() {
        QFETCH(QByteArray, data);
        QFETCH(bool, refused);
        const QString file = m_dir.filePath("maybe-cut.pic");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
        out.close();
        // The data is written to a file because readWholePicture reads from a path.
        const QImage picture = readWholePicture(file);
        QCOMPARE(picture.isNull(), refused);
        if (!refused) // upright: the tagged photo stands on its short side
            QCOMPARE(qMax(picture.width(), picture.height()), 200);
    }

    // F6 after F6 prints the same picture: it is decoded again only once its file changed. Another
    // content of the same size with the same modification time gives the first picture back; a new
    // time reads the file again.
    void pictureDecodedOncePerChange() {
        const QString file = m_dir.filePath("once.jpg");
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(file, "JPEG"));
        // The first call decodes the file and remembers the result.
        const QByteArray first = jpegOfPicture(file);
        QVERIFY(!first.isEmpty());
        const qint64 size = QFileInfo(file).size();
        const QDateTime modified = QFileInfo(file).lastModified();
        QFile changed(file);
        QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Same size, but the content is no longer a picture.
        QCOMPARE(changed.write(QByteArray(size, 'x')), size);
        QVERIFY(changed.flush());
        // With the old modification time restored, size and time match the first read, so the
        // remembered picture comes back.
        QVERIFY(changed.setFileTime(modified, QFileDevice::FileModificationTime));
        QCOMPARE(jpegOfPicture(file), first);
        // One second later the file is read again, and since it is not a picture the result is
        // empty.
        QVERIFY(changed.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
        QVERIFY(jpegOfPicture(file).isEmpty());
    }

    void longGoodsNameWrapsAndGrowsTheLine() {
        // A name far wider than the goods name cell.
        const QString longName = QString("特别长的商品名称").repeated(4);
        writeBillBuffers(m_db, 2, 5);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg")));
        r.prepare();
        const double plain = r.pages()[0].size.height();
        writeBillBuffers(m_db, 2, 5, longName);
        // Reads the rewritten buffers into the same report before preparing again, so the second
        // prepare uses the long name.
        r.readData();
        r.prepare();
        // The wrapped name must add more than 4 mm to the roll page.
        QVERIFY(r.pages()[0].size.height() > plain + 4);
        const QString pdf = m_dir.filePath("long.pdf");
        QVERIFY(writePdf(pdf, r.pages()));
        QVERIFY(pdfText(pdf).remove('\n').contains(longName));
    }

    void fixedPagesBreakAndRepeatThePageHeader() {
        // Eighty lines, enough for at least three fixed pages.
        writeStatementBuffers(m_db, 80);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdgck2w_dz")));
        r.prepare();
        QVERIFY(r.pages().size() >= 3);
        const QString pdf = m_dir.filePath("long-statement.pdf");
        QVERIFY(writePdf(pdf, r.pages()));
        const QStringList pageTexts = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), r.pages().size());
        for (int i = 0; i < pageTexts.size(); ++i) {
            // The column heading repeats on every page, and the page number counts from 1.
            QVERIFY(pageTexts[i].contains("欠款余额"));
            QVERIFY(pageTexts[i].contains(QStringLiteral("第%1页").arg(i + 1)));
        }
        QVERIFY(pageTexts[0].contains("应收账款对账单"));
        // The title is printed only on the first page.
        QVERIFY(!pageTexts[1].contains("应收账款对账单"));
        const QString all = pageTexts.join(QString());
        for (int line = 2; line <= 80; ++line) // every line once, none lost at a page break
            QCOMPARE(all.count(QRegularExpression("货品" + QString::number(line) + "(?!\\d)")), 1);
        // The closing line is printed on the last page.
        QVERIFY(pageTexts.last().contains("制表人:管理员"));
        for (const PreparedPage& page : r.pages())
            for (const PageItem& item : page.items)
                QVERIFY(item.element.rect.bottom() <= 210 - 10 + 0.01); // landscape A4 inside its margins
    }

    void buffersReadInPageOrder() {
        // One line a group gives twelve groups, with bill ids B001_1 to B001_12.
        writeBillBuffers(m_db, 12, 1);
        QStringList ids, expected;
        for (const BufferGroup& g : readBuffers(m_db))
            ids << g.header.value("zdjh").toString();
        for (int page = 1; page <= 12; ++page)
            expected << QStringLiteral("B001_%1").arg(page);
        // The ids must follow the page numbers 1 to 12; sorting them as text would put B001_10
        // before B001_2.
        QCOMPARE(ids, expected);
    }

    void emptyBuffersGiveOnePage() {
        // No lines in the buffers at all.
        writeBillBuffers(m_db, 0, 5);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg")));
        r.prepare();
        // A report with no groups still prepares one page.
        QCOMPARE(r.pages().size(), 1);
    }

    void fieldTexts_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // A null number gives empty text even though a format is given.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << "0.00"
                              << "";
        QTest::newRow("number formatted") << QVariant(135.456) << "0.00"
                                          << "135.46";
        QTest::newRow("number general") << QVariant(1.5) << ""
                                        << "1.5";
        // Text that reads as a number is formatted like a number, while other text stays as it is.
        QTest::newRow("numeric text") << QVariant("12.5") << "0.00"
                                      << "12.50";
        QTest::newRow("label kept") << QVariant("上期结余") << "0.00"
                                    << "上期结余";
        QTest::newRow("date") << QVariant(QDate(2024, 6, 1)) << ""
                              << "2024-06-01";
        // A whole number with no format prints without decimals.
        QTest::newRow("whole") << QVariant(3.0) << ""
                               << "3";
    }
    void fieldTexts() {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QSqlRecord header;
        // A one-field header record whose field type follows the test value, so a null double
        // stays typed.
        header.append(QSqlField("v", value.metaType()));
        header.setValue("v", value);
        // Header record, no detail record and page number 7.
        const FieldContext ctx{&header, nullptr, 7};
        QCOMPARE(FieldText("[tb_khb.v]").resolve(ctx, format), expected);
        // Fields resolve inside running text: [PAGE#] gives the page number, 7, and the detail
        // field gives nothing, since the context has no detail record.
        QCOMPARE(FieldText("a[tb_khb.v]b[PAGE#][tb_mxb.v]").resolve(ctx, format), "a" + expected + "b7");
    }

    void jpegExportOnePicturePerPage() {
        writeBillBuffers(m_db, 12, 5);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdg3")));
        r.prepare();
        // One file per page: the first takes the given name and later pages add _2, _3, and so on.
        const QStringList files = exportJpeg(m_dir.filePath("bill.jpg"), r.pages());
        QCOMPARE(files.size(), 3);
        QCOMPARE(QFileInfo(files[1]).fileName(), QString("bill_2.jpg"));
        for (int i = 0; i < files.size(); ++i) {
            const QImage img(files[i]);
            const QSizeF mm = r.pages()[i].size;
            // Pages are drawn at 96 dpi; an 80 mm width gives qRound(80 / 25.4 * 96) = 302 px.
            QCOMPARE(img.size(), QSize(qRound(mm.width() / 25.4 * 96), qRound(mm.height() / 25.4 * 96)));
        }
        // A path that cannot be written gives an empty list.
        QVERIFY(exportJpeg("/nonexistent-dir/x.jpg", r.pages()).isEmpty());
    }

    void excelExportOneSheetPerPage() {
        writeStatementBuffers(m_db, 80);
        Report r(m_db);
        QVERIFY(r.loadFromFile(layoutPath("sdgck2w_dz")));
        r.prepare();
        const QString xlsx = m_dir.filePath("statement.xlsx");
        // One sheet per prepared page.
        QVERIFY(exportXlsx(xlsx, r.pages()));
        // each cell as "#" for a number, its value, "□" when framed on all four sides
        const QString script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(len(wb.worksheets))
ws = wb.worksheets[0]
cols = range(1, ws.max_column + 1)
print(sum(all(ws.cell(r, c).value is None for r in range(1, ws.max_row + 1)) for c in cols))
def cell(c):
    v = c.value
    text = "" if v is None else ("#%g" % v if isinstance(v, (int, float)) else v)
    b = c.border
    framed = all(s.style == "thin" for s in (b.left, b.top, b.right, b.bottom))
    return text + ("□" if framed else "")
for row in ws.iter_rows():
    print("|".join(cell(c) for c in row).rstrip("|"))
)";
        // The script prints the sheet count, then the count of empty columns on the first sheet,
        // then each row of that sheet.
        const QStringList out = run("/usr/bin/python3", {"-c", script, xlsx}).split('\n');
        QCOMPARE(out[0].toInt(), r.pages().size());
        QCOMPARE(out[1].toInt(), 0); // no empty column
        QVERIFY(out.contains(
            "日期/摘要□|单号□|商品名称□|编码□|单位□|数量□|单价□|销售金额□|已收金额□|欠款余额□|备注□"));
        // Numbers stay numeric cells (#) and every table cell, even an empty one, keeps all four
        // borders.
        QVERIFY(out.contains("上期结余□|□|□|C1□|箱□|□|□|□|#10□|#124.46□|□"));
        QVERIFY(out.contains("2024-05-03□|D002□|货品2□|C2□|箱□|#3□|#10□|#30□|#10□|#125.46□|□"));
        // Heading lines outside the table are written without borders, with their cells spread
        // over the sheet's columns.
        QVERIFY(out.contains("客户:李四|||联系人:赵六||||电话:13900000000"));
        // A path that cannot be written makes the export return false.
        QVERIFY(!exportXlsx("/nonexistent-dir/x.xlsx", r.pages()));
    }
};

// The test program's main runs every private slot of TestReport, with the data functions feeding
// their tests.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
