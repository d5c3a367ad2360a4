/*
 * Fills the print buffers tb_mxb and tb_khb from one statement: either the one in the work tables
 * x_cwmxb and x_cwhzb, or a saved one in x_cwmxb_bak and x_cwhzb_bak. A PrintSource names the
 * tables, the row filter and the row order. fillBuffers reads the header, reads the rows once,
 * stamps each selected row with a page id built from those rows, empties both buffers, then writes
 * one line per row and one header. The two public fill functions wrap this in a transaction that
 * holds table locks, and they read the buffers back before committing.
 */
#include "finance/rules/StatementPrint.h"

#include "app/rules/Global.h"
#include "app/rules/RuleQuery.h"
#include "finance/rules/Statement.h"
#include "platform/data/BatchInsert.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/data/Transaction.h"

namespace {

// Which rows make the statement, and the header they print under.
struct PrintSource {
    // Pasted after the table name unchanged; its :khbh, :ksrq and :jsrq placeholders are bound by
    // bindKey from the header's own values.
    QString rowsTable;   // x_cwmxb or x_cwmxb_bak
    QString rowsFilter;  // " where ..." over the header's key, or empty for the whole work table
    QString rowsOrder;   // the statement order
    QString headerTable; // x_cwhzb or x_cwhzb_bak
    // Bound as :iid when the header is read; for the current statement it is also the id compared
    // with CurrentStatementId.
    QVariant headerIid;
};

struct PrintHeader {
    QString khbh, khmc, lxr, lxdh, ksrq, jsrq;
};

// headerTable is pasted into the SQL rather than bound, because a table name cannot be a
// placeholder; only the iid is bound.
PrintHeader readHeader(const TDemoDM& dm, const PrintSource& source) {
    Query q = RuleQuery(dm, QStringLiteral("select khbh,khmc,lxr,lxdh,ksrq,jsrq from %1 where iid= :iid")
                                .arg(source.headerTable));
    q.bind(QStringLiteral("iid"), source.headerIid);
    q.open();
    return {q.text(QStringLiteral("khbh")), q.text(QStringLiteral("khmc")), q.text(QStringLiteral("lxr")),
            q.text(QStringLiteral("lxdh")), q.text(QStringLiteral("ksrq")), q.text(QStringLiteral("jsrq"))};
}

// Binds the header's key only when a filter is set, because the current statement's unfiltered SQL
// has no :khbh, :ksrq or :jsrq placeholders to bind.
void bindKey(Query& q, const PrintSource& source, const PrintHeader& header) {
    if (source.rowsFilter.isEmpty())
        return;
    q.bind(QStringLiteral("khbh"), header.khbh);
    q.bind(QStringLiteral("ksrq"), header.ksrq);
    q.bind(QStringLiteral("jsrq"), header.jsrq);
}

// The statement's rows in print order, read once: the page id and the first row's bill come from them.
struct PrintRows {
    Query rows;
    QString pageId;    // the first sales line's bill number + "_1"; "_1" without sales lines
    QString firstBill; // the bill number of the first row in insertion order (the opening row's is empty)
};

// One pass finds both values. firstSale keeps the first non-empty djh in print order. firstBill
// follows the djh of the smallest iid seen, which need not be the first printed row when the order
// is pxdrq,iid. For djh values "", "XS7", "XS8" in print order, the page id is "XS7_1". The query
// stays open so that writeLines can walk it again.
PrintRows readRows(const TDemoDM& dm, const PrintSource& source, const PrintHeader& header) {
    PrintRows out{RuleQuery(dm, QStringLiteral("select iid,strdrq,djh,spmc,xhgg,dw,sl,dj,je,bzsm,yfkje,qkje "
                                               "from %1%2 order by %3")
                                    .arg(source.rowsTable, source.rowsFilter, source.rowsOrder)),
                  {},
                  {}};
    bindKey(out.rows, source, header);
    out.rows.open();
    QString firstSale;
    std::optional<qint64> firstIid;
    for (out.rows.first(); !out.rows.eof(); out.rows.next()) {
        const QString djh = out.rows.text(QStringLiteral("djh"));
        // An empty djh leaves firstSale empty, so the opening row is passed over and the next
        // row's bill is taken.
        if (firstSale.isEmpty())
            firstSale = djh;
        const qint64 iid = out.rows.integer(QStringLiteral("iid"));
        if (!firstIid || iid < *firstIid) {
            firstIid = iid;
            out.firstBill = djh;
        }
    }
    // When no row has a non-empty djh, the page id is just "_1".
    out.pageId = firstSale + QStringLiteral("_1");
    return out;
}

// Sets zdjh on the same rows that readRows selected: the whole work table, or, for a saved
// statement, only the rows matching the header's customer and period.
void stampPageId(TDemoDM& dm, const PrintSource& source, const PrintHeader& header, const QString& pageId) {
    Query up =
        RuleQuery(dm, QStringLiteral("update %1 set zdjh= :zdjh%2").arg(source.rowsTable, source.rowsFilter));
    up.bind(QStringLiteral("zdjh"), pageId);
    bindKey(up, source, header);
    up.exec();
}

// A null amount stays a null number in the buffer instead of becoming 0.
QVariant numberOrNull(const QVariant& v) {
    return v.isNull() ? NullNumber() : QVariant(v.toDouble());
}
// Like numberOrNull, but the value is first rounded to whole cents through the ToCents and
// FromCents round trip.
QVariant centsOrNull(const QVariant& v) {
    return v.isNull() ? NullNumber() : QVariant(FromCents(ToCents(v.toDouble())));
}

// Rewinds the query that readRows already read and adds one tb_mxb row per statement row, in print
// order. ixh counts 1, 2, 3…, so the layout can keep that order. Every line gets today's date as
// drq and the shared page id.
void writeLines(TDemoDM& dm, const PrintHeader& header, Query& rows, const QString& pageId) {
    BatchInsert ins(
        dm.connectionName(), QStringLiteral("tb_mxb"),
        {QStringLiteral("strdrq"), QStringLiteral("ddbh"), QStringLiteral("khbh"), QStringLiteral("khmc"),
         QStringLiteral("spmc"), QStringLiteral("xhgg"), QStringLiteral("dw"), QStringLiteral("ddsl"),
         QStringLiteral("dj"), QStringLiteral("ddje"), QStringLiteral("drq"), QStringLiteral("bzsm"),
         QStringLiteral("zdjh"), QStringLiteral("ixh"), QStringLiteral("yfkje"), QStringLiteral("qkje")});
    const QString today = Convert::todayText();
    int position = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        // The price goes in as text with two decimals after the cent round trip, so 3.5 becomes
        // "3.50". A missing price is written as an empty string, not as null.
        const QVariant price = rows.value(QStringLiteral("dj"));
        ins.add({Text(rows.text(QStringLiteral("strdrq"))), Text(rows.text(QStringLiteral("djh"))),
                 Text(header.khbh), Text(header.khmc), Text(rows.text(QStringLiteral("spmc"))),
                 Text(rows.text(QStringLiteral("xhgg"))), Text(rows.text(QStringLiteral("dw"))),
                 numberOrNull(rows.value(QStringLiteral("sl"))),
                 price.isNull() ? QStringLiteral("")
                                : QString::number(FromCents(ToCents(price.toDouble())), 'f', 2),
                 numberOrNull(rows.value(QStringLiteral("je"))), today,
                 Text(rows.text(QStringLiteral("bzsm"))), pageId, ++position,
                 centsOrNull(rows.value(QStringLiteral("yfkje"))),
                 centsOrNull(rows.value(QStringLiteral("qkje")))});
    }
    ins.finish();
}

// Inserts the single tb_khb header. ddbh is the bill of the row with the smallest iid, and bzsm
// spells out the period as "账期：<start> 到 <end>". The company's name, phone and address come from
// the settings; columns the statement has no value for get empty text or 0.
void writeHeader(TDemoDM& dm, const TGlobal& settings, const PrintHeader& header, const QString& firstBill,
                 const QString& pageId, const QString& operatorName) {
    Query ins = RuleQuery(
        dm,
        QStringLiteral(
            "insert into tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,czy,bzsm,htbh,ddzt,zdjh,"
            "jedx,gsmc,gsdh,gsdz ) values(:ddbh,:khbh,:khmc,'','',:lxr,:lxdh,'',0,0,:drq,:czy,:bzsm,'','',"
            ":zdjh,'',:gsmc,:gsdh,:gsdz )"));
    ins.bind(QStringLiteral("ddbh"), Text(firstBill));
    ins.bind(QStringLiteral("khbh"), Text(header.khbh));
    ins.bind(QStringLiteral("khmc"), Text(header.khmc));
    ins.bind(QStringLiteral("lxr"), Text(header.lxr));
    ins.bind(QStringLiteral("lxdh"), Text(header.lxdh));
    ins.bind(QStringLiteral("drq"), Convert::todayText());
    ins.bind(QStringLiteral("czy"), Text(operatorName));
    ins.bind(QStringLiteral("bzsm"),
             QStringLiteral("账期：") + header.ksrq + QStringLiteral(" 到 ") + header.jsrq);
    ins.bind(QStringLiteral("zdjh"), pageId);
    ins.bind(QStringLiteral("gsmc"), Text(settings.companyName()));
    ins.bind(QStringLiteral("gsdh"), Text(settings.companyPhone()));
    ins.bind(QStringLiteral("gsdz"), Text(settings.companyAddress()));
    ins.exec();
}

// The rows are read before anything is written, so the page id exists before it is stamped. Both
// buffers are emptied just before they are filled, so they hold only this statement.
void fillBuffers(TDemoDM& dm, const TGlobal& settings, const PrintSource& source,
                 const QString& operatorName) {
    const PrintHeader header = readHeader(dm, source);
    PrintRows rows = readRows(dm, source, header);
    stampPageId(dm, source, header, rows.pageId);
    RuleQuery(dm, QStringLiteral("delete from tb_khb ")).exec();
    RuleQuery(dm, QStringLiteral("delete from tb_mxb ")).exec();
    writeLines(dm, header, rows.rows, rows.pageId);
    writeHeader(dm, settings, header, rows.firstBill, rows.pageId, operatorName);
}

} // namespace

QString StatementDocName(const QString& customer, const QString& from, const QString& to) {
    return QStringLiteral("对账单 %1 %2至%3").arg(customer, from, to);
}

std::optional<QList<report::BufferGroup>> FillCurrentStatementBuffers(TDemoDM& dm, const TGlobal& settings,
                                                                      qint64 statementId,
                                                                      const QString& operatorName) {
    // Everything below runs in one transaction that is committed only at the end; the early return
    // leaves before anything is written.
    Transaction transaction(dm.connectionName());
    // Locking the work rows holds off a build that would replace them between the id check and the
    // reads. The tb_khb lock holds off another desk's print between filling and reading the
    // buffers.
    LockTable(dm, QStringLiteral("x_cwmxb"));
    LockTable(dm, QStringLiteral("tb_khb"));
    // A build has replaced the statement the caller showed, so nothing is printed.
    if (CurrentStatementId(dm) != statementId)
        return std::nullopt;
    fillBuffers(
        dm, settings,
        {QStringLiteral("x_cwmxb"), {}, QStringLiteral("pxdrq,iid"), QStringLiteral("x_cwhzb"), statementId},
        operatorName);
    // Read before the commit, while the locks are still held, so the result is this print's own
    // buffers.
    QList<report::BufferGroup> groups =
        report::readBuffers(QSqlDatabase::database(dm.connectionName(), false));
    transaction.commit();
    return groups;
}

QList<report::BufferGroup> FillSavedStatementBuffers(TDemoDM& dm, const TGlobal& settings,
                                                     const QVariant& headerIid, const QString& operatorName) {
    Transaction transaction(dm.connectionName());
    // Only the buffers are locked here, and there is no statement id to check.
    LockTable(dm, QStringLiteral("tb_khb"));
    fillBuffers(dm, settings,
                {QStringLiteral("x_cwmxb_bak"),
                 QStringLiteral(" where khbh= :khbh and ksrq= :ksrq and jsrq= :jsrq"), QStringLiteral("iid"),
                 QStringLiteral("x_cwhzb_bak"), headerIid},
                operatorName);
    QList<report::BufferGroup> groups =
        report::readBuffers(QSqlDatabase::database(dm.connectionName(), false));
    transaction.commit();
    return groups;
}
