/*
 * Lists, adds and deletes the payment methods in x_skfsb. The grid dataset and the name list share
 * one statement, so both follow the same pinyin order, with iid breaking ties.
 */
#include "bills/rules/PaymentMethods.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/TextLimit.h"

namespace {

QString paymentMethodsSql(const TDemoDM& dm) {
    const Dialect::OrderTerm name = PinyinListOrder(dm, QStringLiteral("skfs"), QStringLiteral("skfs_order"));
    return QStringLiteral(" select *, %1 from x_skfsb order by %2, iid ").arg(name.select, name.order);
}

} // namespace

void OpenPaymentMethods(TDemoDM& dm) {
    dm.qfk.setSql(paymentMethodsSql(dm));
    dm.qfk.open();
}

QStringList PaymentMethodNames(const TDemoDM& dm) {
    Query q = RuleQuery(dm, paymentMethodsSql(dm));
    q.open();
    QStringList names;
    // Reads every row to the end, one name per row, so duplicates stay.
    for (; !q.eof(); q.next())
        names << q.text(QStringLiteral("skfs"));
    return names;
}

void AddPaymentMethod(TDemoDM& dm, const QString& name) {
    // Only the length is checked; an empty name or one already listed is added as typed.
    CheckTextLength(QStringLiteral("收款方式"), name);
    Query q = RuleQuery(dm, QStringLiteral("insert into x_skfsb(skfs) values(:skfs)"));
    q.bind(QStringLiteral("skfs"), name);
    q.exec();
}

void DeletePaymentMethod(TDemoDM& dm, const QVariant& iid) {
    Query q = RuleQuery(dm, QStringLiteral("delete from x_skfsb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}
