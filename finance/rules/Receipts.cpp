#include "finance/rules/Receipts.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "app/rules/temp.h"
#include "bills/rules/Lookups.h"
#include "bills/rules/RoundedSums.h"
#include "finance/rules/SummaryTexts.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"

namespace {

// The conditions shared by the list and its total, with the days already checked.
struct ReceiptConditions {
    QString where;
    QString customer;
    QString from;
    QString to;
};

ReceiptConditions conditionsOf(const ReceiptFilter& filter) {
    ReceiptConditions c;
    // No name typed matches every name; the server would still compare each one without regard to case.
    if (filter.customer.isEmpty()) {
        c.where = QStringLiteral(" from x_hkb where khmc is not null ");
    } else {
        c.where = QStringLiteral(" from x_hkb where khmc like :khmc escape '\\' ");
        c.customer = LikeValue(filter.customer, LikePattern::Anywhere);
    }
    if (!filter.from.isEmpty()) {
        c.from = Convert::normalDateText(filter.from);
        c.where += QStringLiteral(" and djrq>= :rq0 ");
    }
    if (!filter.to.isEmpty()) {
        c.to = Convert::normalDateText(filter.to);
        c.where += QStringLiteral(" and djrq<= :rq1 ");
    }
    c.where += QStringLiteral(" and bz= :bz ");
    return c;
}

template <class Statement> void bindConditions(Statement& s, const ReceiptConditions& c) {
    if (!c.customer.isEmpty())
        s.bind(QStringLiteral("khmc"), c.customer);
    if (!c.from.isEmpty())
        s.bind(QStringLiteral("rq0"), c.from);
    if (!c.to.isEmpty())
        s.bind(QStringLiteral("rq1"), c.to);
    s.bind(QStringLiteral("bz"), ReceiptKind);
}

void insertReceipt(TDemoDM& dm, const NewReceipt& r, const QString& number, double amount, const QString& day,
                   const QString& operatorId) {
    Query q =
        RuleQuery(dm, QStringLiteral("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz )"
                                     " values(:zddh,:sddh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz)"));
    q.bind(QStringLiteral("zddh"), number);
    q.bind(QStringLiteral("sddh"), Text(r.manualNumber));
    q.bind(QStringLiteral("qkdh"), Text({}));
    q.bind(QStringLiteral("zy"), Text(r.summary));
    q.bind(QStringLiteral("hkje"), amount);
    q.bind(QStringLiteral("djrq"), day);
    q.bind(QStringLiteral("czy"), Text(operatorId));
    q.bind(QStringLiteral("lxdh"), Text(r.phone));
    q.bind(QStringLiteral("khmc"), Text(r.customer.trimmed())); // "华联超市 " is 华联超市
    q.bind(QStringLiteral("bz"), ReceiptKind);
    q.exec();
}

} // namespace

double OpenReceipts(TDemoDM& dm, const ReceiptFilter& filter) {
    const ReceiptConditions c = conditionsOf(filter);
    dm.qsrcx.setSql(QStringLiteral("select *") + c.where + QStringLiteral(" order by zddh,iid"));
    bindConditions(dm.qsrcx, c);
    dm.qsrcx.open();
    Query sum = RuleQuery(dm, QStringLiteral("select ") + RoundedSum(QStringLiteral("hkje"), MoneyDecimals) +
                                  QStringLiteral(" as expr1001") + c.where);
    bindConditions(sum, c);
    sum.open();
    return sum.number(QStringLiteral("expr1001"));
}

void RefreshReceipts(TDemoDM& dm) {
    if (dm.qsrcx.sql().isEmpty())
        return;
    try {
        dm.qsrcx.reopen();
    } catch (const std::exception&) {
        // The new receipt is written; the list shows it at the next query.
    }
}

void DeleteReceipt(TDemoDM& dm, qint64 iid) {
    Query q = RuleQuery(dm, QStringLiteral("delete from x_hkb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

QString ReceiptRefusal(const NewReceipt& receipt) {
    if (receipt.amount.trimmed().isEmpty())
        return QStringLiteral("金额不能为空！");
    if (receipt.date.isEmpty())
        return QStringLiteral("登记日期不能为空！");
    if (receipt.customer.trimmed().isEmpty())
        return QStringLiteral("客户名称不能为空，请先选择客户！");
    return {};
}

QString SaveReceipt(TDemoDM& dm, const NewReceipt& receipt, const QString& operatorId) {
    CheckTextLengths({{QStringLiteral("摘要"), receipt.summary},
                      {QStringLiteral("客户名称"), receipt.customer},
                      {QStringLiteral("联系电话"), receipt.phone},
                      {QStringLiteral("手工单据号"), receipt.manualNumber}});
    const double amount = ReadRounded(receipt.amount);
    // Stored to the cent: an amount that rounds to nothing would be an empty receipt.
    if (amount == 0)
        throw InputError(QStringLiteral("金额不能为零！"));
    const QString day = Convert::normalDateText(receipt.date);
    QString number;
    {
        // Desks draw numbers one after the other, and the number is the day's of the save itself.
        Transaction transaction(dm.connectionName());
        LockTable(dm, QStringLiteral("x_hkb"));
        number = MakeReceiptNumber(dm);
        insertReceipt(dm, receipt, number, amount, day, operatorId);
        transaction.commit();
    }
    try {
        RememberSummaryText(dm, receipt.summary);
    } catch (const std::exception&) {
        // A summary text not remembered takes nothing from the receipt, which is written.
    }
    return number;
}
