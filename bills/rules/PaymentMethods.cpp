#include "bills/rules/PaymentMethods.h"

#include "app/rules/DataMod.h"
#include "platform/data/Dialect.h"
#include "platform/data/TextLimit.h"

namespace {

QString paymentMethodsSql(const QSqlDatabase& db) {
    return QStringLiteral(" select * from x_skfsb order by ") +
           Dialect::pinyinOrder(QStringLiteral("skfs"), Dialect::kindOf(db));
}

} // namespace

void OpenPaymentMethods(TDemoDM& dm) {
    dm.qfk.setSql(paymentMethodsSql(dm.qcx.database()));
    dm.qfk.open();
}

QStringList PaymentMethodNames(TDemoDM& dm) {
    Query q(dm.connectionName());
    q.setSql(paymentMethodsSql(q.database()));
    q.open();
    QStringList names;
    for (; !q.eof(); q.next())
        names << q.text(QStringLiteral("skfs"));
    return names;
}

void AddPaymentMethod(TDemoDM& dm, const QString& name) {
    CheckTextLength(QStringLiteral("收款方式"), name);
    Query q(dm.connectionName());
    q.setSql(QStringLiteral("insert into x_skfsb(skfs) values(:skfs)"));
    q.bind(QStringLiteral("skfs"), name);
    q.exec();
}

void DeletePaymentMethod(TDemoDM& dm, const QVariant& iid) {
    Query q(dm.connectionName());
    q.setSql(QStringLiteral("delete from x_skfsb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}
