#include "queue/rules/QueueTransaction.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"

QueueTransaction::QueueTransaction(TDemoDM& dm) : m_transaction(dm.connectionName()) {
    // SQLite's BEGIN IMMEDIATE already holds the file's write lock. On the server every desk locks
    // the display row "1", which exists in every database and which every call writes anyway.
    if (RuleDialect(dm) != Dialect::Kind::Postgres)
        return;
    Query lock = RuleQuery(dm, QStringLiteral("select ksbh from x_dlzb where ksbh= :t9 for update"));
    lock.bind(QStringLiteral("t9"), QStringLiteral("1"));
    lock.open();
}
