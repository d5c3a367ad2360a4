/*
 * Builds a customer's receivables statement into the work tables x_cwmxb (rows) and x_cwhzb (one
 * header), and gives the SQL that reads it back. BuildStatement first checks stored amounts
 * against the bound. Under the x_cwmxb lock it empties both work tables and sums the customer's
 * sales and receipts before the period as the opening. It then reads the period's lines and
 * receipts, lets StatementRows lay out the rows month by month, writes them in slices and adds the
 * header. Amounts travel as whole cents so subtotals, totals and balances add exactly. The newest
 * header iid names the statement; the reading SQL and the save compare it to see whether another
 * desk has rebuilt since.
 */
#include "finance/rules/Statement.h"

#include "app/rules/RuleQuery.h"
#include "platform/data/BatchInsert.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/data/Statement.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"

#include <QDate>
#include <QSqlQuery>
#include <QVector>
#include <algorithm>
#include <utility>

const char* const StatementChangedText = "当前对账数据已被其他电脑重新统计或删除，请重新点击“查询统计”！";

namespace {

const QString OpeningLabel = QStringLiteral("上期余额(欠款)");
const QString SubtotalLabel = QStringLiteral("小计");
const QString TotalLabel = QStringLiteral("总计");
const QString ReceiptName = QStringLiteral("客户付款");
// The trailing full stop marks a receipt moved to the end, alongside the remark suffix that says
// why it was moved.
const QString MovedReceiptName = QStringLiteral("客户付款.");
const QString MovedSuffix = QStringLiteral("(所在月份没有销售明细记录,财务对账放到最后了)");
// The same text as ReceiptKind in Receipts.h, the kind every receipt is written with.
const QString ReceivableKind = QStringLiteral("应收款");

// Lines read or rows written between two progress reports: each report repaints the window, so a
// large customer's build moves its bar a few times a second.
constexpr qsizetype ProgressRows = 1000;

struct SalesLine {
    QDate day;
    QString djh, spmc, spzjh, dw, bz;
    // Columns as read from x_djmxb: zkhje is the amount that counts in the sums, and spzjh becomes
    // the row's xhgg.
    double sl = 0, zhdj = 0, zkhje = 0;
};

struct Receipt {
    QDate day;
    // amount is in cents; placed turns true once the receipt has a row, so no later pass places it
    // twice.
    Cents amount = 0;
    QString zy;
    bool placed = false;
};

// One row of x_cwmxb; unset amounts are written as nulls.
struct Row {
    QDate day; // drq; invalid on the opening, subtotal and total rows
    QString strdrq, djh, spmc, xhgg, dw, bzsm;
    // Null until set, so label rows and receipt rows leave the columns they do not fill empty.
    QVariant sl = NullNumber(), dj = NullNumber(), je = NullNumber(), yfkje = NullNumber(),
             qkje = NullNumber();
    // Written as pxdrq, the column StatementRowsSql orders by. The opening sorts on the day before
    // the period and a subtotal on its window's last day. Moved receipts sort on end+1, receipts
    // after the last sales month on end+2 and the total on end+3, where end is the later of the
    // two typed days.
    QDate sortDay;
};

struct Header {
    QString phone;
    // opening is the balance owed before the period (sales minus receipts); sales and receipts are
    // the period's own.
    Cents opening = 0, sales = 0, receipts = 0;
};

QDate dayOf(const QString& stored) {
    // Stored days may carry a time; only the first ten characters are parsed as yyyy-MM-dd, and
    // anything else gives an invalid date.
    return QDate::fromString(stored.left(10), Qt::ISODate);
}

QDate monthStart(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}
QDate monthEnd(const QDate& d) {
    return QDate(d.year(), d.month(), d.daysInMonth());
}

// The part of a month that lies in the period.
struct Window {
    QDate from, to;
    // Both ends are included; a window with from after to holds no day.
    bool holds(const QDate& d) const { return d >= from && d <= to; }
};

// Computes the statement's rows in insertion order from the lines and receipts of the period.
class StatementRows {
public:
    StatementRows(QDate start, QDate end, QVector<Receipt> receipts)
        : m_start(start), m_end(end), m_last(std::max(start, end)), m_receipts(std::move(receipts)) {}

    QVector<Row> compute(Cents openingSales, Cents openingReceipts, const QVector<SalesLine>& lines) {
        m_rows.reserve(lines.size() + m_receipts.size()); // a row each, and a few label rows
        // Sorted one day before the earlier of the two days, ahead of every row of the period.
        Row opening = labelRow(OpeningLabel, std::min(m_start, m_end).addDays(-1));
        // For example, 150000 cents sold and 120000 received before the period open at 30000,
        // shown as 300.00 owed.
        m_balance = openingSales - openingReceipts;
        opening.je = FromCents(openingSales);
        opening.yfkje = FromCents(openingReceipts);
        opening.qkje = FromCents(m_balance);
        m_rows.append(opening);

        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Lines arrive ordered by drq, so a change of month means the previous month is
            // complete: its receipts and subtotal go in before the new month's first line.
            if (i > 0 && monthStart(lines[i].day) != monthStart(lines[i - 1].day))
                closeMonth(windowOf(lines[i - 1].day), false);
            appendLine(lines[i]);
        }
        // Without sales the last window is empty and every receipt goes to the end.
        const Window last =
            lines.isEmpty() ? Window{m_start, m_start.addDays(-1)} : windowOf(lines.last().day);
        // Runs before the last month closes, so receipts from months without sales (before the
        // last sales month) are written just ahead of that month's rows; pxdrq still sorts them
        // after the final subtotal.
        placeMoved(last.from);
        closeMonth(last, true);

        Row total = labelRow(TotalLabel, m_last.addDays(3));
        total.je = FromCents(m_sales);
        total.yfkje = FromCents(m_received);
        // The closing balance: opening plus period sales minus received. For example, 300.00 +
        // 1000.00 − 800.00 gives 500.00, the same sum writeHeader stores as bqjyje.
        total.qkje = FromCents(m_balance + m_sales - m_received);
        m_rows.append(total);
        return m_rows;
    }

    // The opening balance only; compute sets it once and later rows do not move it.
    Cents balance() const { return m_balance; }
    Cents sales() const { return m_sales; }
    Cents received() const { return m_received; }

private:
    Window windowOf(const QDate& day) const {
        // A month clipped to the period. For a period from the 15th of one month to the 10th of
        // the next, the first window runs from the 15th to that month's end, and the second from
        // the 1st to the 10th.
        return {std::max(monthStart(day), m_start), std::min(monthEnd(day), m_end)};
    }

    Row labelRow(const QString& label, const QDate& sortDay) const {
        Row r;
        r.strdrq = label;
        r.sortDay = sortDay;
        return r;
    }

    void appendLine(const SalesLine& line) {
        Row r;
        r.day = line.day;
        r.strdrq = Convert::dateText(line.day);
        r.djh = line.djh;
        r.spmc = line.spmc;
        r.xhgg = line.spzjh;
        r.dw = line.dw;
        r.sl = line.sl;
        r.dj = line.zhdj;
        const Cents amount = ToCents(line.zkhje);
        r.je = FromCents(amount); // the row shows the cents its subtotal counts
        r.bzsm = line.bz;
        r.sortDay = line.day;
        m_rows.append(std::move(r));
        AddCents(m_monthSales, amount);
    }

    void appendReceipt(Receipt& receipt, const QString& name, const QString& remark, const QDate& sortDay) {
        Row r;
        r.day = receipt.day;
        r.strdrq = Convert::dateText(receipt.day);
        r.spmc = name;
        r.yfkje = FromCents(receipt.amount);
        r.bzsm = remark;
        r.sortDay = sortDay;
        m_rows.append(std::move(r));
        receipt.placed = true;
        AddCents(m_received, receipt.amount);
    }

    // Receipts are held in zddh order.
    void placeInWindow(const Window& w) {
        for (Receipt& receipt : m_receipts)
            if (!receipt.placed && w.holds(receipt.day))
                appendReceipt(receipt, ReceiptName, receipt.zy, receipt.day);
    }

    // Receipts of months without sales before the last month with sales, by day.
    void placeMoved(const QDate& before) {
        QVector<Receipt*> moved;
        for (Receipt& receipt : m_receipts)
            if (!receipt.placed && receipt.day < before)
                moved.append(&receipt);
        // A stable sort keeps receipts of the same day in zddh order, the order they were read in.
        std::stable_sort(moved.begin(), moved.end(),
                         [](const Receipt* a, const Receipt* b) { return a->day < b->day; });
        for (Receipt* receipt : moved)
            appendReceipt(*receipt, MovedReceiptName, receipt->zy + MovedSuffix, m_last.addDays(1));
    }

    // The month's receipts, then its subtotal; the last month also places the receipts after it.
    void closeMonth(const Window& w, bool last) {
        placeInWindow(w);
        Cents monthReceipts = 0;
        // Counts every receipt in the window, including those placed by this window's
        // placeInWindow; receipts placed after it do not count here.
        for (const Receipt& receipt : m_receipts)
            if (w.holds(receipt.day))
                AddCents(monthReceipts, receipt.amount);
        if (last)
            for (Receipt& receipt : m_receipts)
                if (!receipt.placed)
                    appendReceipt(receipt, ReceiptName, receipt.zy, m_last.addDays(2));
        // The last subtotal sorts on the period's end, after every line and in-window receipt, but
        // before the moved and late receipts.
        Row subtotal = labelRow(SubtotalLabel, last ? m_end : w.to);
        subtotal.je = FromCents(m_monthSales);
        subtotal.yfkje = FromCents(monthReceipts);
        m_rows.append(subtotal);
        // Sales reach the running total only when a month closes, so m_monthSales must be cleared
        // here for the next month.
        AddCents(m_sales, m_monthSales);
        m_monthSales = 0;
    }

    QDate m_start, m_end, m_last;
    QVector<Receipt> m_receipts;
    QVector<Row> m_rows;
    Cents m_balance = 0, m_sales = 0, m_received = 0, m_monthSales = 0;
};

// A sum over the customer's rows before the period, in cents: each row rounded as the period's rows
// are, so the opening is the previous period's closing.
Cents sumBefore(Query& q, const QString& customer, const QDate& start) {
    q.bind(QStringLiteral("khmc"), customer);
    q.bind(QStringLiteral("rq0"), Convert::dateText(start));
    q.open();
    return ToSteps(q.number(QStringLiteral("total")), 0);
}

// The first of the customer's sales lines and receipts up to the period's end whose amount lies beyond
// the bound (an earlier version stored such amounts) refuses the statement, naming the row to mend.
void refuseAmountsBeyondBound(const TDemoDM& dm, const QString& customer, const QDate& start,
                              const QDate& end) {
    struct Kind {
        QString sql, label;
        bool receipts;
    };
    const Kind kinds[] = {
        {QStringLiteral(
             "select djh as bill_no, drq as bill_day, zkhje as amount from x_djmxb where khmc= :khmc "
             "and drq<= :last and abs(zkhje)> :bound order by drq,djh,iid limit 1"),
         QStringLiteral("销售单"), false},
        {QStringLiteral(
             "select zddh as bill_no, djrq as bill_day, hkje as amount from x_hkb where khmc= :khmc "
             "and djrq<= :last and abs(hkje)> :bound and bz= :bz "
             "order by djrq,zddh,iid limit 1"),
         QStringLiteral("收款单"), true},
    };
    for (const Kind& kind : kinds) {
        Query q = RuleQuery(dm, kind.sql);
        q.bind(QStringLiteral("khmc"), customer);
        // The opening counts the days before the start, the period those up to the end.
        q.bind(QStringLiteral("last"), Convert::dateText(std::max(start.addDays(-1), end)));
        q.bind(QStringLiteral("bound"), MaxAmount);
        if (kind.receipts)
            q.bind(QStringLiteral("bz"), ReceivableKind);
        q.open();
        // Each kind stops at its first offending row; sales lines are checked first, so a bad
        // sales line is named before a bad receipt.
        if (q.isEmpty())
            continue;
        throw ConversionError(QStringLiteral("客户“%1”的%2 %3（%4）：")
                                  .arg(customer, kind.label, q.text(QStringLiteral("bill_no")),
                                       q.text(QStringLiteral("bill_day")).left(10)) +
                              AmountBoundMessage(Convert::generalText(q.number(QStringLiteral("amount")))) +
                              QStringLiteral("请先改正这张单据再对账。"));
    }
}

// The lines and receipts are read forward, by column position: a heavy customer has tens of thousands.
QSqlQuery runRead(const TDemoDM& dm, const QString& sql, const QVector<QPair<QString, QVariant>>& values) {
    Statement statement;
    statement.setSql(sql);
    for (const auto& [name, value] : values)
        statement.bind(name, value);
    return statement.run(dm.connectionName(), true);
}

double number(const QSqlQuery& q, int column) {
    return q.value(column).toDouble();
}
QString text(const QSqlQuery& q, int column) {
    return q.value(column).toString();
}

// The customer's lines of the period; both the count and the read select them.
const QString PeriodLines = QStringLiteral("from x_djmxb where khmc= :khmc and drq>= :rq0 and drq<= :rq1");

QVector<QPair<QString, QVariant>> periodValues(const QString& customer, const QDate& start,
                                               const QDate& end) {
    return {{QStringLiteral("khmc"), customer},
            {QStringLiteral("rq0"), Convert::dateText(start)},
            {QStringLiteral("rq1"), Convert::dateText(end)}};
}

qsizetype countLines(const TDemoDM& dm, const QString& customer, const QDate& start, const QDate& end) {
    QSqlQuery q =
        runRead(dm, QStringLiteral("select count(*) ") + PeriodLines, periodValues(customer, start, end));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Tells `read` the number of lines read so far every ProgressRows lines.
QVector<SalesLine> readLines(const TDemoDM& dm, const QString& customer, const QDate& start, const QDate& end,
                             const std::function<void(qsizetype)>& read) {
    QSqlQuery q = runRead(dm,
                          QStringLiteral("select drq,djh,spmc,spzjh,dw,bz,sl,zhdj,zkhje ") + PeriodLines +
                              QStringLiteral(" order by drq,djh,iid"),
                          periodValues(customer, start, end));
    QVector<SalesLine> lines;
    while (q.next()) {
        // Positions follow the select list: 0 drq, 1 djh, 2 spmc, 3 spzjh, 4 dw, 5 bz, 6 sl, 7
        // zhdj, 8 zkhje.
        lines.append({dayOf(text(q, 0)), text(q, 1), text(q, 2), text(q, 3), text(q, 4), text(q, 5),
                      number(q, 6), number(q, 7), number(q, 8)});
        if (lines.size() % ProgressRows == 0)
            read(lines.size());
    }
    return lines;
}

QVector<Receipt> readReceipts(const TDemoDM& dm, const QString& customer, const QDate& start,
                              const QDate& end) {
    QSqlQuery q = runRead(dm,
                          QStringLiteral("select djrq,hkje,zy from x_hkb where djrq>= :rq0 and djrq<= :rq1 "
                                         "and bz= :bz and khmc= :khmc order by zddh,iid"),
                          {{QStringLiteral("rq0"), Convert::dateText(start)},
                           {QStringLiteral("rq1"), Convert::dateText(end)},
                           {QStringLiteral("bz"), ReceivableKind},
                           {QStringLiteral("khmc"), customer}});
    QVector<Receipt> receipts;
    while (q.next())
        receipts.append({dayOf(text(q, 0)), ToCents(number(q, 1)), text(q, 2)});
    return receipts;
}

QString customerPhone(const TDemoDM& dm, const QString& customer) {
    // With several customers of the same name, the first by iid gives the phone.
    Query q = RuleQuery(dm, QStringLiteral("select khdh from x_khmcb where khmc= :khmc order by iid"));
    q.bind(QStringLiteral("khmc"), customer);
    q.open();
    return q.text(QStringLiteral("khdh"));
}

QVariant dayValue(const QDate& d) {
    // Label rows carry an invalid day, so their drq is written as null.
    return d.isValid() ? QVariant(Convert::dateText(d)) : NullText();
}

// Writes rows [from, to).
void writeRows(TDemoDM& dm, const QString& customer, const QDate& start, const QDate& end,
               const QVector<Row>& rows, qsizetype from, qsizetype to) {
    BatchInsert ins(dm.connectionName(), QStringLiteral("x_cwmxb"),
                    {QStringLiteral("khbh"), QStringLiteral("khmc"), QStringLiteral("drq"),
                     QStringLiteral("strdrq"), QStringLiteral("djh"), QStringLiteral("spmc"),
                     QStringLiteral("xhgg"), QStringLiteral("dw"), QStringLiteral("sl"), QStringLiteral("dj"),
                     QStringLiteral("je"), QStringLiteral("yfkje"), QStringLiteral("qkje"),
                     QStringLiteral("bzsm"), QStringLiteral("ksrq"), QStringLiteral("jsrq"),
                     QStringLiteral("pxdrq")});
    const QString ksrq = Convert::dateText(start), jsrq = Convert::dateText(end);
    for (qsizetype i = from; i < to; ++i) {
        const Row& r = rows[i];
        // The customer name fills both khbh and khmc; every row carries the period's typed days as
        // ksrq and jsrq.
        ins.add({customer, customer, dayValue(r.day), Text(r.strdrq), Text(r.djh), Text(r.spmc), Text(r.xhgg),
                 Text(r.dw), r.sl, r.dj, r.je, r.yfkje, r.qkje, Text(r.bzsm), ksrq, jsrq,
                 Convert::dateText(r.sortDay)});
    }
    ins.finish();
}

void writeHeader(TDemoDM& dm, const QString& customer, const QDate& start, const QDate& end, const Header& h,
                 const QString& operatorName) {
    Query ins = RuleQuery(
        dm,
        QStringLiteral(
            "insert into "
            "x_cwhzb(khbh,khmc,lxr,lxdh,czhm,ksrq,jsrq,sqje,bqxsje,bqfkje,bqjyje,dzrq,zdr,zdjh,bzsm)"
            " values(:khbh,:khmc,'',:lxdh,'',:ksrq,:jsrq,:sqje,:bqxsje,:bqfkje,:bqjyje,:dzrq,:zdr,'','')"));
    ins.bind(QStringLiteral("khbh"), customer);
    ins.bind(QStringLiteral("khmc"), customer);
    ins.bind(QStringLiteral("lxdh"), Text(h.phone));
    ins.bind(QStringLiteral("ksrq"), Convert::dateText(start));
    ins.bind(QStringLiteral("jsrq"), Convert::dateText(end));
    ins.bind(QStringLiteral("sqje"), FromCents(h.opening));
    ins.bind(QStringLiteral("bqxsje"), FromCents(h.sales));
    ins.bind(QStringLiteral("bqfkje"), FromCents(h.receipts));
    // The same closing balance as the total row's qkje, since both are opening + sales − received
    // in cents.
    ins.bind(QStringLiteral("bqjyje"), FromCents(h.opening + h.sales - h.receipts));
    ins.bind(QStringLiteral("dzrq"), Convert::todayText());
    ins.bind(QStringLiteral("zdr"), Text(operatorName));
    ins.exec();
}

} // namespace

QString StatementRefusal(const StatementRequest& request) {
    if (request.customer.isEmpty())
        return QStringLiteral("客户名称不能为空！");
    if (request.start.isEmpty())
        return QStringLiteral("账期开始日期不能为空！");
    if (request.end.isEmpty())
        return QStringLiteral("账期截止日期不能为空！");
    return {};
}

qint64 BuildStatement(TDemoDM& dm, const StatementRequest& request, const QString& operatorName,
                      const StatementProgress& progress) {
    const auto advance = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    const QString& customer = request.customer;
    // Every check and date conversion comes before the transaction, so a refusal leaves the work
    // tables as they were.
    CheckTextLength(QStringLiteral("客户名称"), customer);
    const QDate start = Convert::toDate(request.start);
    const QDate end = Convert::toDate(request.end);
    refuseAmountsBeyondBound(dm, customer, start, end);

    Transaction transaction(dm.connectionName());
    // The work tables hold one statement for all desks: each build clears whatever another desk
    // built.
    LockTable(dm, QStringLiteral("x_cwmxb"));
    RuleQuery(dm, QStringLiteral("delete from x_cwmxb")).exec();
    RuleQuery(dm, QStringLiteral("delete from x_cwhzb")).exec();
    advance(15);

    // The opening balance counts the discounted line amounts, as the period's lines do.
    Query sales = RuleQuery(dm, QStringLiteral("select sum(%1) as total from x_djmxb where khmc= :khmc and "
                                               "drq< :rq0")
                                    .arg(CentsSql(QStringLiteral("zkhje"))));
    const Cents openingSales = sumBefore(sales, customer, start);
    Query received = RuleQuery(dm, QStringLiteral("select sum(%1) as total from x_hkb where khmc= :khmc and "
                                                  "djrq< :rq0 and bz= :bz")
                                       .arg(CentsSql(QStringLiteral("hkje"))));
    received.bind(QStringLiteral("bz"), ReceivableKind);
    const Cents openingReceipts = sumBefore(received, customer, start);
    advance(20);
    // Receipts are read first and held whole; lines are read after the count that scales their
    // progress.
    StatementRows statement(start, end, readReceipts(dm, customer, start, end));
    // At least 1, so the division below never divides by zero. For example, with 5000 lines and
    // 2000 read, progress is 20 + 25·2000/5000 = 30; the min keeps the bar at 45 or below if more
    // lines turn up than were counted.
    const qsizetype lineCount = std::max<qsizetype>(countLines(dm, customer, start, end), 1);
    const QVector<SalesLine> lines = readLines(dm, customer, start, end, [&](qsizetype read) {
        advance(int(20 + 25 * std::min(read, lineCount) / lineCount));
    });
    advance(45);
    const QVector<Row> rows = statement.compute(openingSales, openingReceipts, lines);
    advance(50);
    // Written a slice at a time, so a large customer's progress shows as it goes.
    for (qsizetype done = 0; done < rows.size(); done += ProgressRows) {
        const qsizetype to = std::min(done + ProgressRows, rows.size());
        writeRows(dm, customer, start, end, rows, done, to);
        advance(int(50 + 45 * to / rows.size()));
    }
    writeHeader(dm, customer, start, end,
                {customerPhone(dm, customer), statement.balance(), statement.sales(), statement.received()},
                operatorName);
    // Read inside the transaction, after this build's header insert, so the id is this build's
    // header.
    const qint64 id = CurrentStatementId(dm);
    transaction.commit();
    return id;
}

qint64 CurrentStatementId(const TDemoDM& dm) {
    Query q = RuleQuery(dm, QStringLiteral("select max(iid) as iid from x_cwhzb"));
    q.open();
    return q.integer(QStringLiteral("iid"));
}

void ClearStatement(TDemoDM& dm) {
    Transaction transaction(dm.connectionName());
    // The same lock as the build and the save, so a clear cannot fall between another desk's build
    // steps.
    LockTable(dm, QStringLiteral("x_cwmxb"));
    RuleQuery(dm, QStringLiteral("delete from x_cwmxb ")).exec();
    RuleQuery(dm, QStringLiteral("delete from x_cwhzb ")).exec();
    transaction.commit();
}

QString StatementRowsSql() {
    // Read only while the work tables hold the statement shown: a batch read after another desk's
    // build gets none of its rows.
    return QStringLiteral(
        "select * from x_cwmxb where (select max(iid) from x_cwhzb)= :iid order by pxdrq, iid ");
}

QString StatementCustomerSql(const TDemoDM& dm) {
    // The caller binds both patterns; a customer matches by name or by pyzjh, and the order comes
    // from the expression KeyOrderAfterFilter gives for khmc_key, then iid.
    return QStringLiteral(
               "select *, %1 as khmc_order from x_khmcb where (khmc like :khmc escape '\\' or pyzjh "
               "like :pyzjh escape '\\') order by khmc_order, iid")
        .arg(KeyOrderAfterFilter(dm, QStringLiteral("khmc_key")));
}
