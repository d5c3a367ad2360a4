/*
 * Reads and writes the goods master table x_spmcb for the goods box: qsp is reopened on all goods
 * in sort-key order or on a prefix search. Saves and edits trim the name, refuse it when empty,
 * check text lengths and convert the price before any write. The box's save uses name and code to
 * replace only the row without a model. An edit writes every column over one row by iid, the model
 * included.
 */
#include "bills/rules/Goods.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Dialect.h"
#include "platform/data/Money.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"

namespace {

// A text saved back as the row stores it passes whatever its length.
void CheckGoodsTexts(const GoodsEntry& entry, const GoodsEntry& stored = {}) {
    CheckEditedTextLengths({{QStringLiteral("商品名称"), entry.name, stored.name},
                            {QStringLiteral("商品编号/助记符"), entry.code, stored.code},
                            {QStringLiteral("商品单位"), entry.unit, stored.unit},
                            {QStringLiteral("型号规格"), entry.model, stored.model}});
}

// The price slot stays empty: only the texts are compared for length, so the stored price is never
// read.
GoodsEntry storedGoods(const TDemoDM& dm, const QVariant& iid) {
    Query q = RuleQuery(dm, QStringLiteral("select spmc,pyzjh,dw,xhgg from x_spmcb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.open();
    return {q.text(QStringLiteral("spmc")),
            q.text(QStringLiteral("pyzjh")),
            q.text(QStringLiteral("dw")),
            {},
            q.text(QStringLiteral("xhgg"))};
}

} // namespace

void OpenGoods(TDemoDM& dm) {
    // By name and model in pinyin order, through the index of their key.
    dm.qsp.setSql(QStringLiteral("select * from x_spmcb order by spxh_key, iid "));
    dm.qsp.open();
}

void OpenGoodsSearch(TDemoDM& dm, const QString& text) {
    // The order column comes from KeyOrderAfterFilter on spxh_key and is selected as spxh_order,
    // so the statement can sort on it.
    dm.qsp.setSql(QStringLiteral("select *, %1 as spxh_order from x_spmcb where spmc like :spmc escape '\\' "
                                 "or pyzjh like :pyzjh escape '\\' order by spxh_order, iid ")
                      .arg(KeyOrderAfterFilter(dm, QStringLiteral("spxh_key"))));
    // Prefix match: typed ab finds the names or codes that start with ab, the text escaped for the
    // escape clause.
    const QString pattern = Dialect::likeLiteral(text) + QLatin1Char('%');
    dm.qsp.bind(QStringLiteral("spmc"), pattern);
    dm.qsp.bind(QStringLiteral("pyzjh"), pattern);
    dm.qsp.open();
}

// ReadRounded with PriceDecimals rounds the price to that many decimals before anything stores it.
double GoodsPrice(const QString& text) {
    return ReadRounded(text, PriceDecimals);
}

QString SaveGoods(TDemoDM& dm, const GoodsEntry& typed) {
    GoodsEntry entry = typed;
    entry.name = entry.name.trimmed(); // a name with blanks around it would be another name
    if (entry.name.isEmpty())
        return GoodsNameRequired;
    CheckGoodsTexts(entry);
    // The price is converted before the transaction opens, so a bad price throws with nothing
    // deleted.
    const double price = GoodsPrice(entry.price);
    Transaction transaction(dm.connectionName());
    // Only the row this box edits: imported rows of other models keep their own.
    Query remove = RuleQuery(
        dm,
        QStringLiteral("delete from x_spmcb where spmc= :spmc and pyzjh= :pyzjh and coalesce(xhgg,'')='' "));
    remove.bind(QStringLiteral("spmc"), entry.name);
    remove.bind(QStringLiteral("pyzjh"), entry.code);
    // Through coalesce, a null model counts as no model; when no row matches, the delete removes
    // nothing and the insert alone adds the row.
    remove.exec();
    Query insert = RuleQuery(dm, QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh,spxh_key) "
                                                "values(:spmc,:xhgg,:dw,:dj,:pyzjh,:spxh_key)"));
    insert.bind(QStringLiteral("spmc"), entry.name);
    // The box's row is always saved without a model, matching the delete above, and its sort key
    // is built from the name and an empty model.
    insert.bind(QStringLiteral("xhgg"), QStringLiteral(""));
    insert.bind(QStringLiteral("spxh_key"), SortKey(dm, {entry.name, QStringLiteral("")}));
    insert.bind(QStringLiteral("dw"), entry.unit);
    insert.bind(QStringLiteral("dj"), price);
    insert.bind(QStringLiteral("pyzjh"), entry.code);
    insert.exec();
    transaction.commit();
    return {};
}

QString UpdateGoods(TDemoDM& dm, const QVariant& iid, const GoodsEntry& typed) {
    GoodsEntry entry = typed;
    entry.name = entry.name.trimmed(); // a name with blanks around it would be another name
    if (entry.name.isEmpty())
        return GoodsNameRequired;
    CheckGoodsTexts(entry, storedGoods(dm, iid));
    const double price = GoodsPrice(entry.price);
    Query q = RuleQuery(
        dm,
        QStringLiteral(
            "update x_spmcb set spmc= :spmc ,pyzjh= :pyzjh,xhgg= :xhgg,dw= :dw,dj= :dj,spxh_key= :spxh_key "
            "where iid= :iid "));
    // The key is built from name and model together, the key OpenGoods orders by.
    q.bind(QStringLiteral("spxh_key"), SortKey(dm, {entry.name, entry.model}));
    q.bind(QStringLiteral("spmc"), entry.name);
    q.bind(QStringLiteral("pyzjh"), entry.code);
    q.bind(QStringLiteral("xhgg"), entry.model);
    q.bind(QStringLiteral("dw"), entry.unit);
    q.bind(QStringLiteral("dj"), price);
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
    return {};
}

void DeleteGoods(TDemoDM& dm, const QVariant& iid) {
    Query q = RuleQuery(dm, QStringLiteral("delete from x_spmcb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}
