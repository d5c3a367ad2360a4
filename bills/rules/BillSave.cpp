/*
 * Saves, checks and deletes bills on a desk, whose bill is first edited as work lines in
 * x_djmxlsb. SaveBill writes the header boxes into those lines and takes the bill number from the
 * desk's first line. Then, inside one transaction with x_djhzb locked, it replaces any saved bill
 * of that number: it copies the work lines into x_djmxb and inserts a header row into x_djhzb.
 * When the number already belongs to a bill saved by some other save, the work lines get fresh
 * numbers instead and nothing is saved. DeleteBill removes a saved bill and empties the desk's
 * work lines under one transaction.
 */
#include "bills/rules/BillSave.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/HzSpell.h"
#include "app/rules/RuleQuery.h"
#include "app/rules/temp.h"
#include "bills/rules/BillLines.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"

#include <QRegularExpression>
#include <limits>

namespace {

// The queue number as stored: digits, at least three.
QString storedQueueNumber(const QString& text) {
    // Pads on the left only: "7" is stored as "007", "1234" keeps its four digits, and an empty
    // box stays empty.
    return text.isEmpty() ? text : text.rightJustified(3, QLatin1Char('0'));
}

QString firstLineNumber(const TDemoDM& dm, const TGlobal& settings) {
    Query q =
        RuleQuery(dm, QStringLiteral("select djh from x_djmxlsb where desk= :desk order by iid limit 1"));
    q.bind(QStringLiteral("desk"), settings.deskId());
    q.open();
    // The lowest-iid work line decides the bill number; an empty result means the desk has no
    // lines.
    return q.isEmpty() ? QString() : q.text(QStringLiteral("djh"));
}

void deleteSavedBill(TDemoDM& dm, const QString& number) {
    for (const QString& sql : {QStringLiteral("delete from x_djmxb where djh= :djh "),
                               QStringLiteral("delete from x_djhzb where djh= :djh ")}) {
        Query q = RuleQuery(dm, sql);
        q.bind(QStringLiteral("djh"), number);
        q.exec();
    }
}

// The same column list is used on both sides, so the saved lines are the work lines as they stand,
// including the header fields WriteHeaderIntoLines wrote into them.
void copyLinesToSaved(TDemoDM& dm, const TGlobal& settings) {
    Query q =
        RuleQuery(dm, QStringLiteral("insert into x_djmxb(%1) select %1 from x_djmxlsb where desk= :desk ")
                          .arg(BillLineColumns()));
    q.bind(QStringLiteral("desk"), settings.deskId());
    q.exec();
}

void insertHeader(TDemoDM& dm, const TGlobal& settings, const BillHeader& h, const QString& number,
                  const QString& drq, double received, double change) {
    // The totals come from the desk's work lines, not from the saved copy.
    const BillTotals totals = WorkLineTotals(dm, settings);
    Query q = RuleQuery(
        dm, QStringLiteral(
                "insert into x_djhzb(djh,khmc,khzjh,khdh,khdz,drq,jsr,zsl,zje,ywy,zkhje,skfs,sgdh,bzsm,ssje,"
                "zlje,zbh ) values(:djh,:khmc,:khzjh,:khdh,:khdz,:drq,:jsr,:zsl,:zje,:ywy,:zkhje,:skfs,:sgdh,"
                ":bzsm,:ssje,:zlje,:zbh )"));
    q.bind(QStringLiteral("djh"), number);
    q.bind(QStringLiteral("khmc"), Text(h.customer.trimmed()));
    // The pinyin initials are taken from the trimmed name, the same text khmc stores.
    q.bind(QStringLiteral("khzjh"), Text(GetPinyinInitials(h.customer.trimmed())));
    q.bind(QStringLiteral("khdh"), Text(h.phone));
    q.bind(QStringLiteral("khdz"), Text(h.address));
    q.bind(QStringLiteral("drq"), drq);
    q.bind(QStringLiteral("jsr"), Text(h.cashier));
    q.bind(QStringLiteral("zsl"), totals.quantity);
    q.bind(QStringLiteral("zje"), totals.amount);
    q.bind(QStringLiteral("ywy"), Text(h.salesman));
    q.bind(QStringLiteral("zkhje"), totals.discounted);
    q.bind(QStringLiteral("skfs"), Text(h.payMethod));
    q.bind(QStringLiteral("sgdh"), Text(storedQueueNumber(h.queueNumber)));
    q.bind(QStringLiteral("bzsm"), Text(h.remark));
    q.bind(QStringLiteral("ssje"), received);
    q.bind(QStringLiteral("zlje"), change);
    q.bind(QStringLiteral("zbh"), Text(h.tableNumber));
    q.exec();
}

void rememberRemark(TDemoDM& dm, const QString& remark) {
    if (remark.isEmpty())
        return;
    // Deleting before inserting keeps each remark text in x_bzsmb once, however often it is saved.
    Query del = RuleQuery(dm, QStringLiteral("delete from x_bzsmb where bzsm= :bzsm "));
    del.bind(QStringLiteral("bzsm"), remark);
    del.exec();
    Query ins = RuleQuery(dm, QStringLiteral("insert into x_bzsmb(bzsm) values(:bzsm)"));
    ins.bind(QStringLiteral("bzsm"), remark);
    ins.exec();
}

void renumberLines(TDemoDM& dm, const TGlobal& settings, const QString& number, const QString& queueNumber) {
    Query q = RuleQuery(dm, QStringLiteral("update x_djmxlsb set djh= :djh,sgdh= :sgdh where desk= :desk "));
    q.bind(QStringLiteral("djh"), number);
    q.bind(QStringLiteral("sgdh"), queueNumber);
    q.bind(QStringLiteral("desk"), settings.deskId());
    q.exec();
}

} // namespace

void WriteHeaderIntoLines(TDemoDM& dm, const TGlobal& settings, const BillHeader& h, const QString& drq,
                          bool withTime) {
    QString sql =
        QStringLiteral("update x_djmxlsb set jsr= :jsr,ywy= :ywy,sgdh= :sgdh,khmc= :khmc,khdh= :khdh,"
                       "khdz= :khdz,drq= :drq,skfs= :skfs,zbh= :zbh");
    // Only with withTime is sj set: drq, one space, then the header's timeText or, when that is
    // empty, the current time.
    sql += withTime ? QStringLiteral(",sj= :sj where desk= :desk ") : QStringLiteral(" where desk= :desk ");
    Query q = RuleQuery(dm, sql);
    q.bind(QStringLiteral("jsr"), Text(h.cashier));
    q.bind(QStringLiteral("ywy"), Text(h.salesman));
    q.bind(QStringLiteral("sgdh"), Text(storedQueueNumber(h.queueNumber)));
    q.bind(QStringLiteral("khmc"), Text(h.customer.trimmed()));
    q.bind(QStringLiteral("khdh"), Text(h.phone));
    q.bind(QStringLiteral("khdz"), Text(h.address));
    q.bind(QStringLiteral("drq"), drq);
    q.bind(QStringLiteral("skfs"), Text(h.payMethod));
    q.bind(QStringLiteral("zbh"), Text(h.tableNumber));
    if (withTime) {
        const QString time = h.timeText.isEmpty() ? Convert::timeText(Convert::now().time()) : h.timeText;
        q.bind(QStringLiteral("sj"), drq + QLatin1Char(' ') + time);
    }
    q.bind(QStringLiteral("desk"), settings.deskId());
    q.exec();
}

QString QueueNumberRefusal(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    // The pattern also matches an empty text, so an empty queue number passes both checks.
    if (!digits.match(text).hasMatch())
        return QStringLiteral("排队序号只能是数字！");
    // Longer numbers than the box takes come only from the numbering; what has no next number is refused.
    bool fits = false;
    const qint64 value = text.toLongLong(&fits);
    // toLongLong fails for values past the qint64 range, so a text of twenty digits is refused
    // here.
    if (!text.isEmpty() && (!fits || value == std::numeric_limits<qint64>::max()))
        return QStringLiteral("排队序号最多%1位数字！").arg(QueueNumberDigits);
    return {};
}

bool IsSavedBill(const TDemoDM& dm, const QString& number) {
    Query q = RuleQuery(dm, QStringLiteral("select count(*) as expr1001 from x_djhzb where djh= :djh "));
    q.bind(QStringLiteral("djh"), number);
    q.open();
    return q.integer(QStringLiteral("expr1001")) > 0;
}

SaveResult SaveBill(TDemoDM& dm, TGlobal& settings, const BillHeader& h) {
    // Every check and conversion runs before the desk lock and the transaction, so any of them
    // throws with nothing written.
    CheckTextLengths({{QStringLiteral("客户名称"), h.customer},
                      {QStringLiteral("客户电话"), h.phone},
                      {QStringLiteral("客户地址"), h.address},
                      {QStringLiteral("收银员"), h.cashier},
                      {QStringLiteral("业务员"), h.salesman},
                      {QStringLiteral("备注"), h.remark},
                      {QStringLiteral("收款方式"), h.payMethod},
                      {QStringLiteral("桌号"), h.tableNumber}});
    const QString drq = Convert::normalDateText(h.date);
    const double received = ReadRounded(h.received);
    const double change = ReadRounded(h.change);
    if (const QString refusal = QueueNumberRefusal(h.queueNumber); !refusal.isEmpty())
        throw ConversionError(refusal);

    dm.deskLock.keep(settings);
    QString renumbered, requeued;
    {
        Transaction transaction(dm.connectionName());
        // The lock is taken before the number is read and checked, so the saved-bill check and the
        // writes after it all run under it.
        LockTable(dm, QStringLiteral("x_djhzb"));
        WriteHeaderIntoLines(dm, settings, h, drq, true);
        const QString number = firstLineNumber(dm, settings);
        // A desk without work lines returns Empty without a commit; the update above matched no
        // rows.
        if (number.isEmpty())
            return {SaveResult::Empty, {}, {}};
        // A number equal to h.loadedNumber, or one not yet in x_djhzb, is saved over. Any other
        // number already in x_djhzb takes the renumbering path.
        if (number != h.loadedNumber && IsSavedBill(dm, number)) {
            renumbered = MakeBillNumber(dm);
            requeued = MakeBillQueueNumber(dm);
        } else {
            // Deleting the old lines and header first means a re-saved bill loses the lines
            // removed since its last save, rather than keeping them beside the new copy.
            deleteSavedBill(dm, number);
            copyLinesToSaved(dm, settings);
            insertHeader(dm, settings, h, number, drq, received, change);
            rememberRemark(dm, h.remark);
            transaction.commit();
            return {SaveResult::Saved, number, {}};
        }
    }
    // The first save of a bill under a number that another desk saved meanwhile must not replace
    // that bill: the lines take fresh bill and queue numbers and the operator saves again.
    renumberLines(dm, settings, renumbered, requeued);
    return {SaveResult::Renumbered, renumbered, requeued};
}

void DeleteBill(TDemoDM& dm, TGlobal& settings, const QString& number) {
    Transaction transaction(dm.connectionName());
    deleteSavedBill(dm, number);
    // The commit comes only after both the saved bill's rows and the desk's work lines are
    // deleted.
    EmptyWorkLines(dm, settings);
    transaction.commit();
}
