/*
 * Keeps the table numbers in x_zbhb. One SQL text, in pinyin order with iid breaking ties, serves
 * both the plain list that TableNumbers reads and the grid query qzhcx. Saving replaces a number's
 * rows with one new row.
 */
#include "bills/rules/TableNumbers.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"

namespace {

QString tableNumbersSql(const TDemoDM& dm) {
    const Dialect::OrderTerm number = PinyinListOrder(dm, QStringLiteral("zbh"), QStringLiteral("zbh_order"));
    return QStringLiteral("select *, %1 from x_zbhb order by %2, iid ").arg(number.select, number.order);
}

} // namespace

QStringList TableNumbers(const TDemoDM& dm) {
    Query q = RuleQuery(dm, tableNumbersSql(dm));
    q.open();
    QStringList numbers;
    for (; !q.eof(); q.next())
        numbers << q.text(QStringLiteral("zbh"));
    return numbers;
}

void OpenTableNumbers(TDemoDM& dm) {
    dm.qzhcx.setSql(tableNumbersSql(dm));
    dm.qzhcx.open();
}

void SaveTableNumber(TDemoDM& dm, const QString& number) {
    CheckTextLength(QStringLiteral("桌号"), number);
    Transaction transaction(dm.connectionName());
    // Removing first means a number saved twice ends up as a single row with a new iid; commit is
    // reached only after both statements have run.
    Query remove = RuleQuery(dm, QStringLiteral("delete from x_zbhb where zbh= :zbh "));
    remove.bind(QStringLiteral("zbh"), number);
    remove.exec();
    Query insert = RuleQuery(dm, QStringLiteral("insert into x_zbhb(zbh) values(:zbh)"));
    insert.bind(QStringLiteral("zbh"), number);
    insert.exec();
    transaction.commit();
}

// Deletes by row id, so only that one row goes, even if other rows hold the same number.
void DeleteTableNumber(TDemoDM& dm, const QVariant& iid) {
    Query q = RuleQuery(dm, QStringLiteral("delete from x_zbhb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}
