/*
 * Holds the rules on this desk's bill work table x_djmxlsb: checking and converting a typed line,
 * adding or modifying it, deleting lines, totalling them and reloading them from a saved bill.
 * Writers call dm.deskLock.keep first and then run their statements inside a Transaction.
 * Conversion and the bound check happen before that transaction opens, so a refusal throws before
 * anything is written. Totals are summed as integers (cents and quantity steps) by addUpLines,
 * which both WorkLineTotals and the bound check use. Adding a line also keeps the customer, goods
 * and remembered-price tables up to date.
 */
#include "bills/rules/BillLines.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/HzSpell.h"
#include "app/rules/RuleQuery.h"
#include "bills/rules/LineArithmetic.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"

#include <cstdlib>

namespace {

// The values a line stores, every text converted and bounded; amounts to the cent, quantities to
// their decimals, so the table holds what the boxes show.
struct LineValues {
    QString drq;
    double dj, sl, je, zkhje, zhdj;
};

LineValues convert(const LineEntry& e) {
    // Text bounds are checked before any number is converted, and each field is named by the
    // caption the user sees.
    CheckTextLengths({{QStringLiteral("客户名称"), e.customer},
                      {QStringLiteral("客户电话"), e.phone},
                      {QStringLiteral("客户地址"), e.address},
                      {QStringLiteral("收银员"), e.cashier},
                      {QStringLiteral("业务员"), e.salesman},
                      {QStringLiteral("商品名称"), e.goods},
                      {QStringLiteral("商品编号"), e.code},
                      {QStringLiteral("型号规格"), e.spec},
                      {QStringLiteral("单位"), e.unit},
                      {QStringLiteral("备注"), e.remark}});
    LineValues v;
    v.drq = Convert::normalDateText(e.date);
    v.dj = ReadRounded(e.price, PriceDecimals);
    v.sl = ReadRounded(e.quantity, QuantityDecimals);
    v.je = ReadRounded(e.amount);
    // Without an active, non-empty discount the rate used is 10, the value passed for an
    // undiscounted line.
    const double discount = e.discountOn && !e.discount.isEmpty() ? Convert::toFloat(e.discount) : 10;
    // With the discount off the discounted amount equals the amount, so both totals agree on such
    // a line.
    v.zkhje = e.discountOn ? ReadRounded(e.discounted) : v.je;
    // zhdj is never read from a box; it is derived from the rounded price and the rate, then
    // rounded to the cent.
    v.zhdj = RoundAmount(DiscountedUnitPrice(v.dj, discount));
    return v;
}

// Binds the columns shared by the insert and the update. ywy is bound only by AddLine and iid only
// by ModifyLine, so a modify never rewrites the salesman.
void bindLine(const TDemoDM& dm, Query& q, const TGlobal& settings, const LineEntry& e, const LineValues& v) {
    q.bind(QStringLiteral("desk"), settings.deskId());
    q.bind(QStringLiteral("djh"), Text(e.number));
    q.bind(QStringLiteral("khmc"), Text(e.customer));
    // khzjh is derived from the customer name, not typed.
    q.bind(QStringLiteral("khzjh"), Text(GetPinyinInitials(e.customer)));
    q.bind(QStringLiteral("khdh"), Text(e.phone));
    q.bind(QStringLiteral("khdz"), Text(e.address));
    q.bind(QStringLiteral("drq"), v.drq);
    q.bind(QStringLiteral("jsr"), Text(e.cashier));
    q.bind(QStringLiteral("spmc"), Text(e.goods));
    q.bind(QStringLiteral("spmc_key"), SortKey(dm, {Text(e.goods)}));
    q.bind(QStringLiteral("spzjh"), Text(e.code));
    q.bind(QStringLiteral("xhgg"), Text(e.spec));
    q.bind(QStringLiteral("dw"), Text(e.unit));
    q.bind(QStringLiteral("dj"), v.dj);
    q.bind(QStringLiteral("sl"), v.sl);
    q.bind(QStringLiteral("je"), v.je);
    q.bind(QStringLiteral("bz"), Text(e.remark));
    q.bind(QStringLiteral("zkhje"), v.zkhje);
    q.bind(QStringLiteral("zhdj"), v.zhdj);
}

// A customer on file keeps a stored phone or address that the boxes leave empty.
void putCustomerOnFile(TDemoDM& dm, const LineEntry& e) {
    // A line without a customer puts nothing on file.
    if (e.customer.isEmpty())
        return;
    Query count =
        RuleQuery(dm, QStringLiteral("select count(*) as expr1001 from x_khmcb where khmc= :khmc "));
    count.bind(QStringLiteral("khmc"), Text(e.customer));
    count.open();
    // For an existing customer, nullif turns an empty box into null so coalesce keeps the stored
    // value; a new customer is inserted with its initials and sort key.
    Query write =
        RuleQuery(dm, count.integer(QStringLiteral("expr1001")) > 0
                          ? QStringLiteral(" update x_khmcb set khdh=coalesce(nullif(:khdh,''),khdh),"
                                           "khdz=coalesce(nullif(:khdz,''),khdz) where khmc= :khmc ")
                          : QStringLiteral("insert into x_khmcb(khmc,khdh,khdz,pyzjh,khmc_key) "
                                           "values(:khmc,:khdh,:khdz,:pyzjh,:khmc_key)"));
    write.bind(QStringLiteral("khmc"), Text(e.customer));
    write.bind(QStringLiteral("khdh"), Text(e.phone));
    write.bind(QStringLiteral("khdz"), Text(e.address));
    // pyzjh and khmc_key appear only in the insert, so they are bound only when the count was 0.
    if (count.integer(QStringLiteral("expr1001")) == 0) {
        write.bind(QStringLiteral("pyzjh"), Text(GetPinyinInitials(e.customer)));
        write.bind(QStringLiteral("khmc_key"), SortKey(dm, {Text(e.customer)}));
    }
    write.exec();
}

// Goods are matched on both name and code; an unknown pair is inserted with an empty spec and the
// line's price. Goods already on file are never updated, so a changed price is not written back.
void putGoodsOnFile(TDemoDM& dm, const LineEntry& e, double price) {
    Query count = RuleQuery(
        dm, QStringLiteral("select count(*) as expr1001 from x_spmcb where spmc= :spmc and pyzjh= :pyzjh  "));
    count.bind(QStringLiteral("spmc"), Text(e.goods));
    count.bind(QStringLiteral("pyzjh"), Text(e.code));
    count.open();
    if (count.integer(QStringLiteral("expr1001")) > 0)
        return;
    Query insert = RuleQuery(dm, QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh,spxh_key) "
                                                "values(:spmc,:xhgg,:dw,:dj,:pyzjh,:spxh_key)"));
    insert.bind(QStringLiteral("spmc"), Text(e.goods));
    insert.bind(QStringLiteral("xhgg"), Text({}));
    // The sort key is built from the name and the same empty spec that is stored in xhgg.
    insert.bind(QStringLiteral("spxh_key"), SortKey(dm, {Text(e.goods), Text({})}));
    insert.bind(QStringLiteral("dw"), Text(e.unit));
    insert.bind(QStringLiteral("dj"), price);
    insert.bind(QStringLiteral("pyzjh"), Text(e.code));
    insert.exec();
}

void rememberPrice(TDemoDM& dm, const TGlobal& settings, const LineEntry& e, double price) {
    // While the setting is off, x_khdjb is left untouched.
    if (!settings.rememberPrice())
        return;
    Query del = RuleQuery(
        dm, QStringLiteral("delete from x_khdjb where khmc= :khmc and spmc= :spmc and xhgg= :xhgg "));
    Query ins = RuleQuery(
        dm, QStringLiteral("insert into x_khdjb(khmc,spmc,xhgg,xsdj) values(:khmc,:spmc,:xhgg,:xsdj)"));
    // Deleting and then inserting keeps one remembered price per customer, goods and spec; both
    // statements take the same three keys.
    for (Query* q : {&del, &ins}) {
        q->bind(QStringLiteral("khmc"), Text(e.customer));
        q->bind(QStringLiteral("spmc"), Text(e.goods));
        q->bind(QStringLiteral("xhgg"), Text(e.spec));
    }
    ins.bind(QStringLiteral("xsdj"), price);
    del.exec();
    ins.exec();
}

// The desk's work lines but the line `except` (0: none) added up in whole cents and whole millionths,
// so the totals carry no binary noise.
struct LineSums {
    qint64 quantity = 0;
    Cents amount = 0, discounted = 0;
};
LineSums addUpLines(const TDemoDM& dm, const TGlobal& settings, qint64 except) {
    Query q =
        RuleQuery(dm, QStringLiteral("select sl,je,zkhje from x_djmxlsb where desk= :desk and iid<> :iid "));
    q.bind(QStringLiteral("desk"), settings.deskId());
    q.bind(QStringLiteral("iid"), except);
    q.open();
    LineSums sums;
    for (q.first(); !q.eof(); q.next()) {
        // Counting in whole steps keeps sums exact: three quantities of 0.1 add to exactly 0.3
        // steps' worth rather than a float near it, and amounts likewise add in cents.
        AddCents(sums.quantity, ToSteps(q.number(QStringLiteral("sl")), QuantityDecimals));
        AddCents(sums.amount, ToCents(q.number(QStringLiteral("je"))));
        AddCents(sums.discounted, ToCents(q.number(QStringLiteral("zkhje"))));
    }
    return sums;
}

// Refuses the line when the bill's amounts with it (in place of the line `replaced`, when one is
// changed) would pass the bound that the saved totals and the amount received keep.
void refuseTotalBeyondBound(const TDemoDM& dm, const TGlobal& settings, const LineValues& v,
                            qint64 replaced) {
    // For a modify, the old version of line replaced is left out so that it is not counted twice
    // alongside its new values.
    LineSums sums = addUpLines(dm, settings, replaced);
    AddCents(sums.amount, ToCents(v.je));
    AddCents(sums.discounted, ToCents(v.zkhje));
    for (const Cents total : {sums.amount, sums.discounted}) {
        // Both the amount total and the discounted total are checked in absolute value, so a large
        // negative bill is refused as well; the message shows the total the bill would reach.
        if (std::abs(total) > ToCents(MaxAmount))
            throw ConversionError(QStringLiteral("录入这一行后本单的合计金额将是%1，超出范围（绝对值不能大于"
                                                 "9999999999.99），这一行没有录入！")
                                      .arg(AmountText(FromCents(total))));
    }
}

// A name with blanks around it would be another customer or goods.
LineEntry WithTrimmedNames(LineEntry entry) {
    entry.customer = entry.customer.trimmed();
    entry.goods = entry.goods.trimmed();
    return entry;
}

} // namespace

// Built once on first use; LoadSavedBill relies on every one of these columns existing in both
// x_djmxlsb and x_djmxb.
const QString& BillLineColumns() {
    static const QString columns = QStringLiteral("iid,djh,khmc,khzjh,khdh,khdz,drq,jsr,ywy,spmc,spzjh,xhgg,"
                                                  "dw,dj,sl,je,zkhje,zhdj,bz,zdjh,skfs,sgdh,zbh,sj,spmc_key");
    return columns;
}

void OpenWorkLines(TDemoDM& dm, const TGlobal& settings) {
    dm.qsplsb.setSql(QStringLiteral("select * from x_djmxlsb where desk= :desk order by iid "));
    dm.qsplsb.bind(QStringLiteral("desk"), settings.deskId());
    dm.qsplsb.openWhole(); // a bill is short: one read costs less than a cursor's round trips
}

void EmptyWorkLines(TDemoDM& dm, TGlobal& settings) {
    // The id is confirmed even before a delete, because the delete is keyed on it.
    dm.deskLock.keep(settings);
    Query q = RuleQuery(dm, QStringLiteral("delete from x_djmxlsb where desk= :desk "));
    q.bind(QStringLiteral("desk"), settings.deskId());
    q.exec();
}

int WorkLineCount(const TDemoDM& dm, const TGlobal& settings) {
    Query q = RuleQuery(dm, QStringLiteral("select count(*) as expr1001 from x_djmxlsb where desk= :desk "));
    q.bind(QStringLiteral("desk"), settings.deskId());
    q.open();
    return int(q.integer(QStringLiteral("expr1001")));
}

BillTotals WorkLineTotals(const TDemoDM& dm, const TGlobal& settings) {
    const LineSums sums = addUpLines(dm, settings, 0);
    // The integer sums are turned back into numbers only at the end, so the totals shown match the
    // sums the bound check uses.
    return {FromSteps(sums.quantity, QuantityDecimals), FromCents(sums.amount), FromCents(sums.discounted)};
}

QStringList GoodsUnits(const TDemoDM& dm) {
    // Each unit appears once, in whatever order the database returns.
    Query q = RuleQuery(dm, QStringLiteral("select  distinct dw from x_spmcb "));
    q.open();
    QStringList units;
    for (q.first(); !q.eof(); q.next())
        units << q.text(QStringLiteral("dw"));
    return units;
}

QStringList PayMethods(const TDemoDM& dm) {
    Query q = RuleQuery(
        dm,
        QStringLiteral("select * from x_skfsb order by %1 ").arg(PinyinOrder(dm, QStringLiteral("skfs"))));
    q.open();
    QStringList methods;
    for (q.first(); !q.eof(); q.next())
        methods << q.text(QStringLiteral("skfs"));
    return methods;
}

// Only presence is checked here; values that fail to convert are caught later by AddLine and
// ModifyLine.
QString LineRefusal(const LineEntry& typed, bool customerRequired) {
    // Names are trimmed first, so a name made only of blanks counts as empty.
    const LineEntry e = WithTrimmedNames(typed);
    if (e.date.isEmpty())
        return QStringLiteral("日期不能为空！");
    if (e.number.isEmpty())
        return QStringLiteral("单据号不能为空！");
    if (customerRequired && e.customer.isEmpty())
        return QStringLiteral("客户名称不能为空！");
    if (e.goods.isEmpty())
        return QStringLiteral("商品名称不能为空！");
    return {};
}

void AddLine(TDemoDM& dm, TGlobal& settings, const LineEntry& typed) {
    const LineEntry e = WithTrimmedNames(typed);
    const LineValues v = convert(e);
    // keep runs before the bound check because both the check and the insert filter on
    // settings.deskId().
    dm.deskLock.keep(settings);
    refuseTotalBeyondBound(dm, settings, v, 0);
    Transaction transaction(dm.connectionName());
    Query insert = RuleQuery(
        dm, QStringLiteral(
                "insert into x_djmxlsb(desk,djh,khmc,khzjh,khdh,khdz,drq,jsr,spmc,spzjh,xhgg,dw,dj,sl,je,bz,"
                "ywy,zkhje,zhdj,spmc_key) "
                "values(:desk,:djh,:khmc,:khzjh,:khdh,:khdz,:drq,:jsr,:spmc,:spzjh,:xhgg,"
                ":dw,:dj,:sl,:je,:bz,:ywy,:zkhje,:zhdj,:spmc_key)"));
    bindLine(dm, insert, settings, e, v);
    insert.bind(QStringLiteral("ywy"), Text(e.salesman));
    insert.exec();
    putCustomerOnFile(dm, e);
    // The goods are put on file with the line's price already rounded to PriceDecimals.
    putGoodsOnFile(dm, e, v.dj);
    rememberPrice(dm, settings, e, v.dj);
    transaction.commit();
}

// Unlike AddLine, a modify does not put the customer or goods on file; the desk condition means an
// iid belonging to another desk is left unchanged.
void ModifyLine(TDemoDM& dm, TGlobal& settings, const LineEntry& typed, qint64 iid) {
    const LineEntry e = WithTrimmedNames(typed);
    const LineValues v = convert(e);
    dm.deskLock.keep(settings);
    // The old line iid is left out of the sums and the new values are counted in its place.
    refuseTotalBeyondBound(dm, settings, v, iid);
    Transaction transaction(dm.connectionName());
    Query update = RuleQuery(
        dm, QStringLiteral(
                "update x_djmxlsb set djh= :djh,khmc= :khmc,khzjh= :khzjh,khdh= :khdh,khdz= :khdz,drq= :drq,"
                "jsr= :jsr,spmc= :spmc,spzjh= :spzjh,xhgg= :xhgg,dw= :dw,dj= :dj,sl= :sl,je= :je,bz= :bz,"
                "zkhje= :zkhje,zhdj= :zhdj,spmc_key= :spmc_key where desk= :desk and iid= :iid  "));
    bindLine(dm, update, settings, e, v);
    update.bind(QStringLiteral("iid"), iid);
    update.exec();
    rememberPrice(dm, settings, e, v.dj);
    transaction.commit();
}

// An iid that is not among this desk's lines changes nothing.
void DeleteLine(TDemoDM& dm, TGlobal& settings, qint64 iid) {
    dm.deskLock.keep(settings);
    Query q = RuleQuery(dm, QStringLiteral("delete from x_djmxlsb where desk= :desk and iid= :iid "));
    q.bind(QStringLiteral("desk"), settings.deskId());
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

void LoadSavedBill(TDemoDM& dm, TGlobal& settings, const QString& number) {
    // Emptying and copying share one transaction, so the desk never holds a half-loaded bill.
    Transaction transaction(dm.connectionName());
    EmptyWorkLines(dm, settings); // holds the id the copy writes with
    Query copy = RuleQuery(
        dm, QStringLiteral("insert into x_djmxlsb(desk,%1) select :desk,%1 from x_djmxb where djh= :djh ")
                .arg(BillLineColumns()));
    copy.bind(QStringLiteral("desk"), settings.deskId());
    copy.bind(QStringLiteral("djh"), number);
    copy.exec();
    transaction.commit();
}
