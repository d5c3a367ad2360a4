// Reprinting a saved bill: the page split of its saved lines, the print buffers with what was paid,
// a bill deleted meanwhile, and a page size that is not a number.
#include "BillsFixture.h"
#include "bills/rules/BillReprint.h"
#include "platform/data/AppError.h"

#include <QTest>

class TestBillReprint : public QObject {
    Q_OBJECT
    std::unique_ptr<BillsFixture> f;
    // D is the full number that saveBill("000001") gives today's bill; every page key is D
    // followed by "_n", so the tests cut off D.size() characters to compare just the "_n" part.
    const QString D = BillsFixture::TodayPrefix + QStringLiteral("000001");

    // A saved bill of n lines "商品1".."商品n" (each 10, discounted 9).
    void saveLines(int n) {
        QStringList goods;
        for (int i = 1; i <= n; ++i)
            goods << QStringLiteral("商品%1").arg(i);
        BillsFixture::saveBill(QStringLiteral("000001"), goods);
        // Every saved line gets a discounted amount of 9 and a page key of 'old'. This lets a test
        // tell whether the reprint rewrote zdjh, as the page-size test does when it checks that
        // the key is still 'old'.
        BillsFixture::exec(QStringLiteral("update x_djmxb set zkhje=9, zdjh='old'"));
        // The header's discounted total is kept equal to the sum of its lines, for example 12
        // lines give 9 × 12 = 108.
        BillsFixture::exec(QStringLiteral("update x_djhzb set zkhje=%1").arg(9 * n));
    }

private Q_SLOTS:
    void init() {
        // init runs before each test function and before each data row, so every case starts with
        // a fresh fixture and the company name that the reprint prints.
        f = std::make_unique<BillsFixture>();
        f->settings->setCompanyName(QStringLiteral("瑞鸥茶社"));
    }
    void cleanup() { f.reset(); }

    void pagesFollowTheLineOrder_data() {
        QTest::addColumn<int>("linesPerPage");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("5 a page") << 5 << QStringList{"_1", "_1", "_1", "_1", "_1", "_2",
                                                      "_2", "_2", "_2", "_2", "_3", "_3"};
        // A page size above the line count keeps all 12 lines on the first page.
        QTest::newRow("220 a page") << 220 << QStringList(12, "_1");
    }
    void pagesFollowTheLineOrder() {
        QFETCH(int, linesPerPage);
        QFETCH(QStringList, pages);
        saveLines(12);
        f->settings->setLinesPerPage(linesPerPage);
        const QList<report::BufferGroup> groups = WriteReprintBuffers(*f->dm, *f->settings, D);
        QStringList saved;
        for (const QString& page :
             BillsFixture::rows(QStringLiteral("select zdjh from x_djmxb order by iid")))
            saved << page.mid(D.size());
        QCOMPARE(saved, pages);
        QCOMPARE(f->count(QStringLiteral("tb_mxb")), 12);
        // One header buffer row and one group are written for each page, and the last page's
        // suffix gives the count: "_3" gives 3 for the first data row.
        QCOMPARE(f->count(QStringLiteral("tb_khb")), int(pages.last().mid(1).toInt()));
        QCOMPARE(groups.size(), pages.last().mid(1).toInt());
        // Within page 1, ordered by ixh, the first buffered line is 商品1, so the buffer keeps the
        // saved line order.
        QCOMPARE(BillsFixture::scalar(
                     QStringLiteral("select spmc from tb_mxb where zdjh='%1_1' order by ixh").arg(D)),
                 QStringLiteral("商品1"));
    }

    void buffersPrintWhatWasPaid() {
        saveLines(2);
        f->settings->setLinesPerPage(5);
        WriteReprintBuffers(*f->dm, *f->settings, D);
        // zje 20.00 is 2 lines of 10, zkhje 18.00 is 9 × 2 from saveLines, and zjs is the line
        // count 2. The company name comes from init; the other fields come from the header the
        // fixture saves. Amounts are printed with two decimals.
        QCOMPARE(
            BillsFixture::rows(QStringLiteral("select khmc, djh, sgdh, gsmc, ywy, skfs, bzsm, zbh, zje, "
                                              "zkhje, skje, zlje, zjs from tb_khb")),
            QStringList{QStringLiteral(
                            "张三/%1/007/瑞鸥茶社/业务乙/微信/备注:加急/桌号:8号/20.00/18.00/100.00/80.00/2")
                            .arg(D)});
    }

    void withoutHeaderPrintsTheLines() {
        saveLines(2);
        // With the header deleted, the reprint still writes one buffer row. Its header fields are
        // empty, and its total of 20.00 comes from the two lines alone.
        BillsFixture::exec(QStringLiteral("delete from x_djhzb"));
        f->settings->setLinesPerPage(5);
        WriteReprintBuffers(*f->dm, *f->settings, D);
        QCOMPARE(BillsFixture::rows(QStringLiteral("select ywy, skfs, bzsm, zbh, zje from tb_khb")),
                 QStringList{QStringLiteral("////20.00")});
    }

    void deletedBillPrintsNothing() {
        // A buffer row left by an earlier bill must survive. Bill D was never saved in this test,
        // so the call returns no groups and writes nothing.
        BillsFixture::exec(QStringLiteral("insert into tb_khb(djh,zdjh) values('earlier','earlier_1')"));
        f->settings->setLinesPerPage(5);
        QVERIFY(WriteReprintBuffers(*f->dm, *f->settings, D).isEmpty());
        QCOMPARE(BillsFixture::rows(QStringLiteral("select djh from tb_khb")), QStringList{"earlier"});
    }

    void pageSizeNotANumberWritesNothing() {
        saveLines(3);
        // The page-size key is written directly as non-numeric text. The reprint must throw before
        // any write: the lines keep zdjh 'old' and tb_mxb stays empty.
        f->writeKey(QStringLiteral("strdyhs"), QStringLiteral("五"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, WriteReprintBuffers(*f->dm, *f->settings, D));
        QCOMPARE(BillsFixture::rows(QStringLiteral("select distinct zdjh from x_djmxb")), QStringList{"old"});
        QCOMPARE(f->count(QStringLiteral("tb_mxb")), 0);
    }
};

QTEST_GUILESS_MAIN(TestBillReprint)
#include "tst_billreprint.moc"
