#include "bills/rules/TableNumbers.h"

#include "app/rules/DataMod.h"
#include "platform/data/Dialect.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"

namespace {

QString tableNumbersSql(const QSqlDatabase& db) {
    return QStringLiteral("select * from x_zbhb order by ") +
           Dialect::pinyinOrder(QStringLiteral("zbh"), Dialect::kindOf(db));
}

} // namespace

QStringList TableNumbers(TDemoDM& dm) {
    Query q(dm.connectionName());
    q.setSql(tableNumbersSql(q.database()));
    q.open();
    QStringList numbers;
    for (; !q.eof(); q.next())
        numbers << q.text(QStringLiteral("zbh"));
    return numbers;
}

void OpenTableNumbers(TDemoDM& dm) {
    dm.qzhcx.setSql(tableNumbersSql(dm.qcx.database()));
    dm.qzhcx.open();
}

void SaveTableNumber(TDemoDM& dm, const QString& number) {
    CheckTextLength(QStringLiteral("桌号"), number);
    Transaction transaction(dm.connectionName());
    Query remove(dm.connectionName());
    remove.setSql(QStringLiteral("delete from x_zbhb where zbh= :zbh "));
    remove.bind(QStringLiteral("zbh"), number);
    remove.exec();
    Query insert(dm.connectionName());
    insert.setSql(QStringLiteral("insert into x_zbhb(zbh) values(:zbh)"));
    insert.bind(QStringLiteral("zbh"), number);
    insert.exec();
    transaction.commit();
}

void DeleteTableNumber(TDemoDM& dm, const QVariant& iid) {
    Query q(dm.connectionName());
    q.setSql(QStringLiteral("delete from x_zbhb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}
