/*
 * Reprints a saved bill from x_djmxb and x_djhzb. splitSavedLines reads the bill's lines in iid
 * order, writes each line's page id back into x_djmxb and turns the rows into PrintLine values.
 * reprintHeader then builds the header rows from the first line, the sums of the lines and the
 * saved header row. WriteReprintBuffers runs both, then WritePrintBuffers, all inside one
 * transaction; SplitSavedBillPages runs only the page split. Both read LinesPerPage before opening
 * the transaction, so a bad setting throws before anything is written.
 */
#include "bills/rules/BillReprint.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/RuleQuery.h"
#include "bills/rules/BillPrint.h"
#include "platform/data/Convert.h"
#include "platform/data/Transaction.h"

namespace {

struct SavedLines {
    QList<PrintLine> lines;
    QString queueNumber; // the first line's
};

// The saved lines of the bill in line order, each given its page id in the saved table.
SavedLines splitSavedLines(TDemoDM& dm, int linesPerPage, const QString& number) {
    Query lines = RuleQuery(dm, QStringLiteral("select * from x_djmxb where djh= :djh order by iid "));
    lines.bind(QStringLiteral("djh"), number);
    lines.open();
    Query page = RuleQuery(dm, QStringLiteral("update x_djmxb set zdjh= :zdjh where iid= :iid "));
    page.prepare();
    SavedLines out;
    // Read before the loop, so it is the sgdh of the lowest-iid line; PrintLine keeps no queue
    // number of its own.
    out.queueNumber = lines.text(QStringLiteral("sgdh"));
    for (lines.first(); !lines.eof(); lines.next()) {
        PrintLine l;
        // The page comes from the count of lines already taken. With 10 lines a page, indexes 0 to
        // 9 give page 1 and index 10 gives page 2, so the ids follow iid order.
        l.zdjh = PageId(number, PageOfLine(int(out.lines.size()), linesPerPage));
        page.bind(QStringLiteral("zdjh"), l.zdjh);
        page.bind(QStringLiteral("iid"), lines.value(QStringLiteral("iid")));
        page.exec();
        l.djh = lines.text(QStringLiteral("djh"));
        l.khmc = lines.text(QStringLiteral("khmc"));
        l.khdh = lines.text(QStringLiteral("khdh"));
        l.khdz = lines.text(QStringLiteral("khdz"));
        l.drq = lines.text(QStringLiteral("drq"));
        l.jsr = lines.text(QStringLiteral("jsr"));
        l.spmc = lines.text(QStringLiteral("spmc"));
        l.spzjh = lines.text(QStringLiteral("spzjh"));
        l.xhgg = lines.text(QStringLiteral("xhgg"));
        l.dw = lines.text(QStringLiteral("dw"));
        l.bz = lines.text(QStringLiteral("bz"));
        l.skfs = lines.text(QStringLiteral("skfs"));
        l.dj = lines.number(QStringLiteral("dj"));
        l.sl = lines.number(QStringLiteral("sl"));
        l.je = lines.number(QStringLiteral("je"));
        l.zkhje = lines.number(QStringLiteral("zkhje"));
        l.zhdj = lines.number(QStringLiteral("zhdj"));
        out.lines << l;
    }
    return out;
}

QString prefixed(const QString& prefix, const QString& text) {
    // An empty value prints nothing rather than a bare prefix such as "备注:".
    return text.isEmpty() ? QString() : prefix + text;
}

// The header rows' values: the first line's customer and bill fields, the totals of the lines, and
// what was paid as the saved header holds it.
PrintHeader reprintHeader(const TDemoDM& dm, const SavedLines& saved) {
    const QList<PrintLine>& lines = saved.lines;
    // Needs at least one line; WriteReprintBuffers returns before calling this when the bill has
    // none.
    const PrintLine& first = lines.first();
    PrintHeader p;
    p.khmc = first.khmc;
    p.khdh = first.khdh;
    p.khdz = first.khdz;
    p.jsr = first.jsr;
    p.drq = first.drq;
    p.djh = first.djh;
    p.sgdh = saved.queueNumber;
    for (const PrintLine& l : lines) {
        p.zje += l.je;
        p.zsl += l.sl;
        p.zkhje += l.zkhje;
    }
    p.zjs = int(lines.size());
    Query header = RuleQuery(dm, QStringLiteral("select * from x_djhzb where djh= :djh order by iid "));
    header.bind(QStringLiteral("djh"), first.djh);
    header.open();
    // Without a saved header row, the print keeps the summed zkhje and leaves the salesman,
    // payment, remark, table number and paid amounts empty or zero.
    if (header.isEmpty())
        return p;
    p.ywy = header.text(QStringLiteral("ywy"));
    p.skfs = header.text(QStringLiteral("skfs"));
    p.bzsm = prefixed(QStringLiteral("备注:"), header.text(QStringLiteral("bzsm")));
    p.zbh = prefixed(QStringLiteral("桌号:"), header.text(QStringLiteral("zbh")));
    // The saved header's discounted total replaces the sum of the lines' zkhje taken above.
    p.zkhje = header.number(QStringLiteral("zkhje"));
    p.skje = header.number(QStringLiteral("ssje"));
    p.zlje = header.number(QStringLiteral("zlje"));
    return p;
}

} // namespace

void SplitSavedBillPages(TDemoDM& dm, const TGlobal& settings, const QString& number) {
    const int linesPerPage = settings.linesPerPage();
    Transaction transaction(dm.connectionName());
    splitSavedLines(dm, linesPerPage, number);
    transaction.commit();
}

QList<report::BufferGroup> WriteReprintBuffers(TDemoDM& dm, const TGlobal& settings, const QString& number) {
    const int linesPerPage = settings.linesPerPage();
    Transaction transaction(dm.connectionName());
    const SavedLines saved = splitSavedLines(dm, linesPerPage, number);
    // No line was found, so nothing was updated, and returning without a commit loses no work.
    if (saved.lines.isEmpty())
        return {};
    QList<report::BufferGroup> groups =
        WritePrintBuffers(dm, settings, PrintKind::Direct, reprintHeader(dm, saved), saved.lines, {});
    transaction.commit();
    return groups;
}
