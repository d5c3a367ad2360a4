/*
 * Deletes the rows of four tables whose drq date lies in a range, normalizing both date texts
 * first and running the four deletes inside one transaction that is committed after the last.
 */
#include "app/rules/ClearOldData.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Convert.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"

void ClearOldData(TDemoDM& dm, const QString& fromText, const QString& toText) {
    // Both texts are normalized before the transaction opens, so a bad date throws before any row
    // is touched.
    const QString from = Convert::normalDateText(fromText);
    const QString to = Convert::normalDateText(toText);
    Transaction transaction(dm.connectionName());
    for (const QString& table : {QStringLiteral("x_djmxb"), QStringLiteral("x_djhzb"),
                                 QStringLiteral("x_pdhmb"), QStringLiteral("x_yyb")}) {
        Query del =
            RuleQuery(dm, QStringLiteral("delete from %1 where drq>= :rq0 and drq<= :rq1 ").arg(table));
        del.bind(QStringLiteral("rq0"), from);
        del.bind(QStringLiteral("rq1"), to);
        del.exec();
    }
    // A delete that throws skips this commit.
    transaction.commit();
}
