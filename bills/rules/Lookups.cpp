/*
 * Opens the picker datasets qdckh, qdcsp and qdcbz on literal LIKE matches of typed text. A
 * look-up then counts the result with MatchesOf, while a search only opens it. Goods and remarks
 * share one statement between look-up and search; a customer look-up takes the caller's statement,
 * and the customer search has its own. RememberedPrice reads x_khdjb directly and gives 0 while
 * the setting is off.
 */
#include "bills/rules/Lookups.h"

#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/Dialect.h"

namespace {

void openGoods(TDemoDM& dm, const QString& text) {
    dm.qdcsp.setSql(
        QStringLiteral("select *, %1 as spxh_order from x_spmcb where spmc like :spmc escape '\\' "
                       "or pyzjh like :pyzjh escape '\\' or xhgg like :xhgg escape '\\' "
                       " order by spxh_order, iid")
            .arg(KeyOrderAfterFilter(dm, QStringLiteral("spxh_key"))));
    // Anywhere: typed a1 gives %a1%, bound to name, code and spec alike.
    const QString value = LikeValue(text, LikePattern::Anywhere);
    for (const char* name : {"spmc", "pyzjh", "xhgg"})
        dm.qdcsp.bind(QLatin1String(name), value);
    dm.qdcsp.open();
}

void openRemarks(TDemoDM& dm, const QString& text) {
    // PinyinListOrder supplies both the selected expression and the order term, so the statement
    // sorts remarks by it before iid.
    const Dialect::OrderTerm remark =
        PinyinListOrder(dm, QStringLiteral("bzsm"), QStringLiteral("bzsm_order"));
    dm.qdcbz.setSql(
        QStringLiteral("select *, %1 from x_bzsmb where bzsm like :bzsm escape '\\'  or pyzjh like "
                       ":pyzjh escape '\\' order by %2, iid ")
            .arg(remark.select, remark.order));
    const QString value = LikeValue(text, LikePattern::Anywhere);
    dm.qdcbz.bind(QStringLiteral("bzsm"), value);
    dm.qdcbz.bind(QStringLiteral("pyzjh"), value);
    dm.qdcbz.open();
}

void openCustomers(TDemoDM& dm, const QString& sql, const QString& value) {
    dm.qdckh.setSql(sql);
    dm.qdckh.bind(QStringLiteral("khmc"), value);
    dm.qdckh.bind(QStringLiteral("pyzjh"), value);
    dm.qdckh.open();
}

} // namespace

Matches MatchesOf(SqlDataSet& dataSet) {
    // Two fetched rows are enough to tell one match from many: 1 fetched gives One, 2 gives Many
    // even when thousands match.
    const int fetched = dataSet.fetchAtLeast(2);
    if (fetched == 0) {
        // An empty result is closed, so HasCurrentRow reports false for it afterwards.
        dataSet.close();
        return Matches::None;
    }
    return fetched == 1 ? Matches::One : Matches::Many;
}

QString LikeValue(const QString& text, LikePattern pattern) {
    const QString literal = Dialect::likeLiteral(text) + QLatin1Char('%');
    // Prefix keeps the escaped text plus %; Anywhere puts a further % in front.
    return pattern == LikePattern::Prefix ? literal : QLatin1Char('%') + literal;
}

QString BillHeaderCustomerSql(const TDemoDM& dm) {
    return QStringLiteral(
               "select *, %1 as khmc_order from x_khmcb where khmc like :khmc escape '\\' or pyzjh "
               "like :pyzjh escape '\\' order by khmc_order, iid")
        .arg(KeyOrderAfterFilter(dm, QStringLiteral("khmc_key")));
}

Matches LookupCustomer(TDemoDM& dm, const CustomerLookup& lookup) {
    openCustomers(dm, lookup.sql, LikeValue(lookup.text, lookup.pattern));
    return MatchesOf(dm.qdckh);
}

void SearchCustomers(TDemoDM& dm, const QString& text) {
    openCustomers(
        dm,
        QStringLiteral("select * from x_khmcb where khmc like :khmc escape '\\' or pyzjh like :pyzjh "
                       "escape '\\' order by iid "),
        LikeValue(text, LikePattern::Prefix));
}

Matches LookupGoods(TDemoDM& dm, const QString& text) {
    openGoods(dm, text);
    return MatchesOf(dm.qdcsp);
}

void SearchGoods(TDemoDM& dm, const QString& text) {
    openGoods(dm, text);
}

Matches LookupRemarks(TDemoDM& dm, const QString& text) {
    openRemarks(dm, text);
    return MatchesOf(dm.qdcbz);
}

void SearchRemarks(TDemoDM& dm, const QString& text) {
    openRemarks(dm, text);
}

double RememberedPrice(const TDemoDM& dm, const TGlobal& settings, const QString& customer,
                       const QString& goods, const QString& spec) {
    // With the setting off, 0 is returned without touching the database.
    if (!settings.rememberPrice())
        return 0;
    Query q = RuleQuery(
        dm, QStringLiteral("select * from x_khdjb where khmc= :khmc and spmc= :spmc and xhgg= :xhgg "));
    q.bind(QStringLiteral("khmc"), Text(customer));
    q.bind(QStringLiteral("spmc"), Text(goods));
    q.bind(QStringLiteral("xhgg"), Text(spec));
    q.open();
    // Reads xsdj of the row the opened query stands on, the first match when several are stored.
    return q.number(QStringLiteral("xsdj"));
}

bool HasCurrentRow(const SqlDataSet& dataSet) {
    return dataSet.isOpen() && dataSet.currentRow() >= 0;
}
