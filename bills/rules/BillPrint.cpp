/*
 * Prepares a bill for printing. splitWorkLines reads the desk's work lines, gives each one a page
 * id and writes that id back. WritePrintBuffers then rebuilds the report buffers: tb_mxb gets one
 * row per line and tb_khb one header row per page, and both are read back as report groups.
 * PrepareBillPrint runs these steps inside one transaction after deskLock.keep, choosing the
 * columns and header texts by PrintKind, while SplitBillPages only splits the pages. Smaller
 * helpers choose the layout file and the picture file and build the amount texts and words.
 */
#include "bills/rules/BillPrint.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/RuleQuery.h"
#include "app/rules/temp.h"
#include "bills/rules/BillLines.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/data/Statement.h"
#include "platform/data/Transaction.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// Order matters: the direct and reduced kinds take leading slices of these lists.
const QStringList LineColumns = {"djh",  "khmc",  "khzjh", "khdh",  "khdz", "drq", "jsr",
                                 "spmc", "spzjh", "xhgg",  "dw",    "dj",   "sl",  "je",
                                 "jedx", "bz",    "zdjh",  "zkhje", "skfs", "ixh", "zhdj"};
const QStringList HeaderColumns = {"khmc", "khdh", "khdz", "gsmc", "jsr",  "drq", "djh",  "gsdh",
                                   "gsdz", "jedx", "zdjh", "zje",  "zsl",  "ywy", "sgdh", "zkhje",
                                   "skje", "zlje", "skfs", "zjs",  "bzsm", "zbh"};

// Preview takes all 21 line columns, Direct the first 20 (everything but zhdj), and Reduced the
// first 17 (up to zdjh).
QStringList lineColumns(PrintKind kind) {
    switch (kind) {
    case PrintKind::Preview:
        return LineColumns;
    case PrintKind::Direct:
        return LineColumns.mid(0, 20);
    case PrintKind::Reduced:
        return LineColumns.mid(0, 17);
    }
    // Reached only for a value outside the enum, which gets no columns.
    return {};
}

QStringList headerColumns(PrintKind kind) {
    // Reduced headers stop after sgdh, which leaves out zkhje, skje, zlje, skfs, zjs, bzsm and
    // zbh.
    return kind == PrintKind::Reduced ? HeaderColumns.mid(0, 15) : HeaderColumns;
}

QString insertSql(const QString& table, const QStringList& columns) {
    // For columns a and b this gives "insert into t(a,b)  values(:a,:b)": the first colon comes
    // from the pattern and the rest from the ",:" join.
    return QStringLiteral("insert into %1(%2)  values(:%3)")
        .arg(table, columns.join(','), columns.join(",:"));
}

// Both buffers locked for the rest of the transaction: readers still see the last print.
void lockBuffers(TDemoDM& dm) {
    // Only on PostgreSQL; the other dialects take no explicit lock here.
    if (RuleDialect(dm) == Dialect::Kind::Postgres)
        runSql(QSqlDatabase::database(dm.connectionName(), false),
               QStringLiteral(
                   "lock table tb_khb, tb_mxb in exclusive mode")); // not a statement that can be prepared
}

bool pageBefore(const QString& a, const QString& b) {
    // Page ids are ordered by length first, so djh_10 follows djh_9 instead of djh_1 as plain text
    // order would put it.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

void bindLine(Query& q, const QStringList& columns, const PrintLine& l, int ixh) {
    // Every line column has a value here, but only the columns in the kind's list are bound; khzjh
    // always prints empty.
    const QHash<QString, QVariant> values = {
        {"djh", Text(l.djh)},
        {"khmc", Text(l.khmc)},
        {"khzjh", QStringLiteral("")},
        {"khdh", Text(l.khdh)},
        {"khdz", Text(l.khdz)},
        {"drq", Text(l.drq)},
        {"jsr", Text(l.jsr)},
        {"spmc", Text(l.spmc)},
        {"spzjh", Text(l.spzjh)},
        {"xhgg", Text(l.xhgg)},
        {"dw", Text(l.dw)},
        {"dj", MoneyText(l.dj)},
        {"sl", Convert::generalText(l.sl)},
        {"je", MoneyText(l.je)},
        {"jedx", MoneyWords(l.je)},
        {"bz", Text(l.bz)},
        {"zdjh", Text(l.zdjh)},
        {"zkhje", MoneyText(l.zkhje)},
        {"skfs", Text(l.skfs)},
        {"ixh", ixh},
        {"zhdj", MoneyText(l.zhdj)},
    };
    for (const QString& column : columns)
        q.bind(column, values.value(column));
}

void bindHeader(Query& q, const QStringList& columns, const TGlobal& settings, const PrintHeader& h,
                const QString& pageId) {
    // Company name, phone and address come from the settings; zdjh carries the page id, which
    // gives each page its own header row.
    const QHash<QString, QVariant> values = {
        {"khmc", Text(h.khmc)},
        {"khdh", Text(h.khdh)},
        {"khdz", Text(h.khdz)},
        {"gsmc", Text(settings.companyName())},
        {"jsr", Text(h.jsr)},
        {"drq", Text(h.drq)},
        {"djh", Text(h.djh)},
        {"gsdh", Text(settings.companyPhone())},
        {"gsdz", Text(settings.companyAddress())},
        {"jedx", MoneyWords(h.zje)},
        {"zdjh", Text(pageId)},
        {"zje", MoneyText(h.zje)},
        {"zsl", Convert::generalText(h.zsl)},
        {"ywy", Text(h.ywy)},
        {"sgdh", Text(h.sgdh)},
        {"zkhje", MoneyText(h.zkhje)},
        {"skje", MoneyText(h.skje)},
        {"zlje", MoneyText(h.zlje)},
        {"skfs", Text(h.skfs)},
        {"zjs", h.zjs},
        {"bzsm", Text(h.bzsm)},
        {"zbh", Text(h.zbh)},
    };
    for (const QString& column : columns)
        q.bind(column, values.value(column));
}

void storePicture(TDemoDM& dm, const QByteArray& jpeg, const QString& pageId) {
    // The picture goes into the header row of a single page, matched by its page id.
    Query q = RuleQuery(dm, QStringLiteral("update tb_khb set tp= :tp where zdjh= :zdjh "));
    q.bind(QStringLiteral("tp"), jpeg);
    q.bind(QStringLiteral("zdjh"), pageId);
    q.exec();
}

double numberOrZero(const QString& text) {
    // An empty box counts as zero instead of failing conversion.
    return text.isEmpty() ? 0 : Convert::toFloat(text);
}

QString prefixed(const QString& prefix, const QString& text) {
    // An empty text prints nothing rather than a lone prefix.
    return text.isEmpty() ? QString() : prefix + text;
}

// The desk's work lines in entry order, each given its page id (written into the work table).
// lineDiscount: a line prints its discounted amount, else its amount.
QList<PrintLine> splitWorkLines(TDemoDM& dm, const TGlobal& settings, int linesPerPage, bool lineDiscount) {
    Query lines = RuleQuery(dm, QStringLiteral("select * from x_djmxlsb where desk= :desk order by iid "));
    lines.bind(QStringLiteral("desk"), settings.deskId());
    lines.open();
    QList<PrintLine> out;
    // With no lines nothing is updated, and the caller gets an empty list.
    if (lines.isEmpty())
        return out;
    // A page's lines are a run of ids in entry order: one statement a page.
    Query page =
        RuleQuery(dm, QStringLiteral("update x_djmxlsb set zdjh=coalesce(djh,'') || :page where desk= :desk "
                                     "and iid between :first and :last "));
    // Prepared once and reused for each page with fresh binds.
    page.prepare();
    const auto writePage = [&](int number, const QVariant& first, const QVariant& last) {
        // The suffix is '_' plus the page number, matching PageId, so zdjh becomes djh_N; coalesce
        // stops a null djh from nulling the id.
        page.bind(QStringLiteral("page"), QLatin1Char('_') + QString::number(number));
        page.bind(QStringLiteral("desk"), settings.deskId());
        page.bind(QStringLiteral("first"), first);
        page.bind(QStringLiteral("last"), last);
        page.exec();
    };
    QVariant pageFirst, pageLast;
    int pageNumber = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        PrintLine l;
        l.djh = lines.text("djh");
        l.khmc = lines.text("khmc");
        l.khdh = lines.text("khdh");
        l.khdz = lines.text("khdz");
        l.drq = lines.text("drq");
        l.jsr = lines.text("jsr");
        l.spmc = lines.text("spmc");
        l.spzjh = lines.text("spzjh");
        l.xhgg = lines.text("xhgg");
        l.dw = lines.text("dw");
        l.bz = lines.text("bz");
        l.skfs = lines.text("skfs");
        l.dj = lines.number("dj");
        l.sl = lines.number("sl");
        l.je = lines.number("je");
        l.zhdj = lines.number("zhdj");
        // With lineDiscount off, the discounted column prints the plain amount.
        l.zkhje = lineDiscount ? lines.number("zkhje") : l.je;
        // With 10 lines per page, indexes 0 to 9 fall on page 1 and index 10 on page 2.
        const int number = PageOfLine(int(out.size()), linesPerPage);
        l.zdjh = PageId(l.djh, number);
        // A page is written when the next one starts and covers the iids from its first line to
        // its last; the lines come in iid order, so between catches exactly that run.
        if (number != pageNumber) {
            if (pageNumber > 0)
                writePage(pageNumber, pageFirst, pageLast);
            pageNumber = number;
            pageFirst = lines.value("iid");
        }
        pageLast = lines.value("iid");
        out.append(l);
    }
    // The last page is written after the loop; the loop ran at least once, so pageNumber is at
    // least 1.
    writePage(pageNumber, pageFirst, pageLast);
    return out;
}

} // namespace

int PageOfLine(int index, int linesPerPage) {
    // A page size of zero or less puts each line on its own page, so index 3 gives page 4.
    return linesPerPage <= 0 ? index + 1 : index / linesPerPage + 1;
}

QString PageId(const QString& number, int page) {
    return number + QLatin1Char('_') + QString::number(page);
}

QString PrintLayoutFile(const QString& printerLayout, bool picture) {
    // "2" adds no digit, "3" keeps 3 and anything else uses 4; so "3" with a picture gives
    // report/sdg3em.rmf and "2" without one gives report/sdg.rmf.
    const QString printer = printerLayout == QStringLiteral("2")   ? QString()
                            : printerLayout == QStringLiteral("3") ? QStringLiteral("3")
                                                                   : QStringLiteral("4");
    return QStringLiteral("report/sdg") + printer + (picture ? QStringLiteral("em") : QString()) +
           QStringLiteral(".rmf");
}

QString BillDocName(const QString& number) {
    return QStringLiteral("销售单 ") + number;
}

bool PrintsPicture(const TGlobal& settings, PrintKind kind) {
    // Reduced prints never carry the picture, whatever the setting says.
    return kind != PrintKind::Reduced && settings.printQrCode();
}

QString PrintPictureFile(const TGlobal& settings) {
    const QFileInfo chosen(settings.picturePath());
    // Falls back to logo.bmp in the program folder when no picture is chosen or the path is not a
    // file.
    if (!settings.picturePath().isEmpty() && chosen.isFile())
        return settings.picturePath();
    return settings.programFolder() + QStringLiteral("logo.bmp");
}

QString MoneyText(double amount) {
    return AmountText(amount);
}

QString MoneyWords(double amount) {
    // Rounded to the cent first; an amount of 1e10 or more in absolute value gets no words, and a
    // negative one gets 负 before the words of its magnitude.
    const double rounded = RoundTo(2, amount);
    if (std::fabs(rounded) >= 1e10)
        return QString();
    const QString words = MoneyToChinese(Convert::generalText(std::fabs(rounded)));
    return rounded < 0 ? QStringLiteral("负") + words : words;
}

QList<report::BufferGroup> WritePrintBuffers(TDemoDM& dm, const TGlobal& settings, PrintKind kind,
                                             const PrintHeader& header, const QList<PrintLine>& lines,
                                             const QByteArray& pictureJpeg) {
    // Taken before the deletes so the whole rewrite happens under the lock.
    lockBuffers(dm);
    // The buffers hold one print at a time: both tables lose every row, not only this desk's rows.
    for (const QString& sql : {QStringLiteral("delete from tb_khb "), QStringLiteral("delete from tb_mxb ")})
        RuleQuery(dm, sql).exec();

    const QStringList mxColumns = lineColumns(kind);
    Query mx = RuleQuery(dm, insertSql(QStringLiteral("tb_mxb"), mxColumns));
    mx.prepare();
    QStringList pages;
    int ixh = 0;
    for (const PrintLine& line : lines) {
        bindLine(mx, mxColumns, line, ++ixh);
        mx.exec();
        if (!pages.contains(line.zdjh))
            pages.append(line.zdjh);
    }
    // Sorting length first gives the header rows in page order.
    std::sort(pages.begin(), pages.end(), pageBefore);

    const QStringList khColumns = headerColumns(kind);
    Query kh = RuleQuery(dm, insertSql(QStringLiteral("tb_khb"), khColumns));
    kh.prepare();
    for (const QString& page : pages) {
        bindHeader(kh, khColumns, settings, header, page);
        kh.exec();
    }
    // The picture is stored only when there is one and there is at least one page, and it goes on
    // the first page in sorted order.
    if (kind != PrintKind::Reduced && !pictureJpeg.isEmpty() && !pages.isEmpty())
        storePicture(dm, pictureJpeg, pages.first());
    // The buffers are read through the same connection, so the rows inserted in the open
    // transaction are visible.
    return report::readBuffers(QSqlDatabase::database(dm.connectionName(), false));
}

void SplitBillPages(TDemoDM& dm, TGlobal& settings) {
    const int linesPerPage = settings.linesPerPage();
    dm.deskLock.keep(settings);
    Transaction transaction(dm.connectionName());
    // The returned lines are dropped; only the page ids written into the work table matter here.
    splitWorkLines(dm, settings, linesPerPage, true);
    transaction.commit();
}

QList<report::BufferGroup> PrepareBillPrint(TDemoDM& dm, TGlobal& settings, const BillPrintRequest& r) {
    const BillHeader& h = r.header;
    const int linesPerPage = settings.linesPerPage();
    const bool reduced = r.kind == PrintKind::Reduced;
    // Reduced prints carry no received amount, change or date.
    const double received = reduced ? 0 : numberOrZero(h.received);
    const double change = reduced ? 0 : numberOrZero(h.change);
    const QString date = reduced ? QString() : Convert::normalDateText(h.date);

    dm.deskLock.keep(settings);
    Transaction transaction(dm.connectionName());
    // Only a preview calls WriteHeaderIntoLines, and it does so before the lines are read.
    if (r.kind == PrintKind::Preview)
        WriteHeaderIntoLines(dm, settings, h, date, false);
    const QList<PrintLine> lines =
        splitWorkLines(dm, settings, linesPerPage, r.kind == PrintKind::Preview || r.discountOn);
    if (lines.isEmpty())
        return {};
    const PrintLine& first = lines.first();
    const BillTotals totals = WorkLineTotals(dm, settings);

    PrintHeader p;
    if (reduced) {
        // Customer name, phone and date come from the first line; full prints add labels to them
        // and hide the customer unless customerShown is set.
        p.khmc = first.khmc;
        p.khdh = first.khdh;
        p.drq = first.drq;
    } else {
        p.khmc = r.customerShown ? QStringLiteral("客户名称:") + first.khmc : QString();
        p.khdh = r.customerShown ? QStringLiteral("客户电话:") + first.khdh : QString();
        p.drq = date + QLatin1Char(' ') + h.timeText;
    }
    p.khdz = first.khdz;
    p.djh = first.djh;
    p.jsr = h.cashier;
    p.ywy = h.salesman;
    p.sgdh = h.queueNumber;
    p.skfs = h.payMethod;
    p.bzsm = prefixed(QStringLiteral("备注:"), h.remark);
    p.zbh = prefixed(QStringLiteral("桌号:"), h.tableNumber);
    p.zje = totals.amount;
    p.zsl = totals.quantity;
    p.zkhje = totals.discounted;
    p.skje = received;
    p.zlje = change;
    // zjs is the number of lines on the bill.
    p.zjs = int(lines.size());

    QList<report::BufferGroup> groups = WritePrintBuffers(dm, settings, r.kind, p, lines, r.pictureJpeg);
    transaction.commit();
    return groups;
}
