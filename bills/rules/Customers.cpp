/*
 * Reads and writes the customer master table x_khmcb for the customers box: the grid dataset qkh2
 * is reopened on all rows or on a literal search. Saves and edits trim the name and refuse it when
 * empty before anything is read. A save by name chooses between insert and update from a count
 * inside its own transaction, while edits and deletes address one row by iid. An edit checks text
 * lengths against the stored row, so leaving a long stored text unchanged still passes.
 */
#include "bills/rules/Customers.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Dialect.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"

namespace {

const QString AllCustomersSql = QStringLiteral("select * from x_khmcb order by iid ");

// A text saved back as the row stores it passes whatever its length.
void CheckCustomerTexts(const CustomerEntry& entry, const CustomerEntry& stored = {}) {
    CheckEditedTextLengths({{QStringLiteral("客户名称"), entry.name, stored.name},
                            {QStringLiteral("拼音助记符"), entry.initials, stored.initials},
                            {QStringLiteral("客户电话"), entry.phone, stored.phone},
                            {QStringLiteral("客户地址"), entry.address, stored.address}});
}

// Reads the row's four texts so that an edit can be checked against what is already stored; the
// fields fill in declaration order: name, initials, phone, address.
CustomerEntry storedCustomer(const TDemoDM& dm, const QVariant& iid) {
    Query q = RuleQuery(dm, QStringLiteral("select khmc,pyzjh,khdh,khdz from x_khmcb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.open();
    return {q.text(QStringLiteral("khmc")), q.text(QStringLiteral("pyzjh")), q.text(QStringLiteral("khdh")),
            q.text(QStringLiteral("khdz"))};
}

} // namespace

void OpenCustomers(TDemoDM& dm) {
    dm.qkh2.setSql(AllCustomersSql);
    dm.qkh2.open();
}

void OpenCustomerSearch(TDemoDM& dm, const QString& text) {
    dm.qkh2.setSql(QStringLiteral("select * from x_khmcb where khmc like :khmc escape '\\' "
                                  "or pyzjh like :pyzjh escape '\\' order by iid "));
    // The text is escaped for the statement's escape clause and wrapped in % on both sides, so it
    // may match anywhere in the name or mnemonic.
    const QString pattern = QLatin1Char('%') + Dialect::likeLiteral(text) + QLatin1Char('%');
    dm.qkh2.bind(QStringLiteral("khmc"), pattern);
    dm.qkh2.bind(QStringLiteral("pyzjh"), pattern);
    dm.qkh2.open();
}

QString SaveCustomer(TDemoDM& dm, const CustomerEntry& typed) {
    CustomerEntry entry = typed;
    entry.name = entry.name.trimmed(); // a name with blanks around it would be another name
    if (entry.name.isEmpty())
        return CustomerNameRequired;
    CheckCustomerTexts(entry);
    // The count and the write run inside one transaction, which is committed only after the write
    // has succeeded.
    Transaction transaction(dm.connectionName());
    Query count =
        RuleQuery(dm, QStringLiteral("select count(*) as expr1001 from x_khmcb where khmc= :khmc "));
    count.bind(QStringLiteral("khmc"), entry.name);
    count.open();
    // Any stored row with this exact trimmed name selects the update path, and that update touches
    // every row of the name.
    const bool stored = count.integer(QStringLiteral("expr1001")) != 0;
    // Empty boxes never blank what is stored.
    Query write =
        RuleQuery(dm, stored ? QStringLiteral("update x_khmcb set khdh= coalesce(nullif(:khdh,''),khdh),"
                                              "khdz= coalesce(nullif(:khdz,''),khdz) where khmc= :khmc ")
                             : QStringLiteral("insert into x_khmcb(khmc,khdh,khdz,pyzjh,khmc_key) "
                                              "values(:khmc,:khdh,:khdz,:pyzjh,:khmc_key)"));
    // Only the insert binds the mnemonic and the sort key; the update statement has no such
    // parameters, so the stored mnemonic and key are kept.
    if (!stored) {
        write.bind(QStringLiteral("pyzjh"), entry.initials);
        write.bind(QStringLiteral("khmc_key"), SortKey(dm, {entry.name}));
    }
    write.bind(QStringLiteral("khmc"), entry.name);
    write.bind(QStringLiteral("khdh"), entry.phone);
    write.bind(QStringLiteral("khdz"), entry.address);
    write.exec();
    transaction.commit();
    return {};
}

QString UpdateCustomer(TDemoDM& dm, const QVariant& iid, const CustomerEntry& typed) {
    CustomerEntry entry = typed;
    entry.name = entry.name.trimmed(); // a name with blanks around it would be another name
    if (entry.name.isEmpty())
        return CustomerNameRequired;
    CheckCustomerTexts(entry, storedCustomer(dm, iid));
    Query q = RuleQuery(
        dm, QStringLiteral(
                "update x_khmcb set khmc= :khmc,pyzjh= :pyzjh,khdh= :khdh,khdz= :khdz,khmc_key= :khmc_key "
                "where iid= :iid "));
    // The sort key is rebuilt from the new name, so the list order follows a rename.
    q.bind(QStringLiteral("khmc_key"), SortKey(dm, {entry.name}));
    q.bind(QStringLiteral("khmc"), entry.name);
    q.bind(QStringLiteral("pyzjh"), entry.initials);
    q.bind(QStringLiteral("khdh"), entry.phone);
    q.bind(QStringLiteral("khdz"), entry.address);
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
    return {};
}

void DeleteCustomer(TDemoDM& dm, const QVariant& iid) {
    Query q = RuleQuery(dm, QStringLiteral("delete from x_khmcb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}
