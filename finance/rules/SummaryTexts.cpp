/*
 * Queries and maintains the remembered receipt summary texts in x_zyb. The look-ups run on the
 * shared dataset dm.qzy, which the caller then reads and shows; deleting and remembering use their
 * own one-off statements.
 */
#include "finance/rules/SummaryTexts.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"

namespace {

// Both searches share this select. Names are sorted by the order term that PinyinListOrder builds,
// then by iid. Matching uses LIKE with backslash as the escape, so LikeValue's pattern alone
// decides between prefix and anywhere.
void openTexts(TDemoDM& dm, const QString& text, LikePattern pattern) {
    const Dialect::OrderTerm name = PinyinListOrder(dm, QStringLiteral("zymc"), QStringLiteral("zymc_order"));
    dm.qzy.setSql(
        QStringLiteral("select *, %1 from x_zyb where zymc like :zymc escape '\\' order by %2, iid ")
            .arg(name.select, name.order));
    dm.qzy.bind(QStringLiteral("zymc"), LikeValue(text, pattern));
    dm.qzy.open();
}

} // namespace

Matches LookupSummaryTexts(TDemoDM& dm, const QString& text) {
    openTexts(dm, text, LikePattern::Prefix);
    return MatchesOf(dm.qzy);
}

void SearchSummaryTexts(TDemoDM& dm, const QString& text) {
    openTexts(dm, text, LikePattern::Anywhere);
}

void DeleteSummaryText(TDemoDM& dm, qint64 iid) {
    Query q = RuleQuery(dm, QStringLiteral("delete from x_zyb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

void RememberSummaryText(TDemoDM& dm, const QString& text) {
    if (text.isEmpty())
        return;
    // Checks for the exact text and inserts it in one statement. The same text is bound under two
    // names, one for each placeholder.
    Query q = RuleQuery(dm, QStringLiteral("insert into x_zyb(zymc) select :zymc where not exists "
                                           "(select 1 from x_zyb where zymc= :known)"));
    q.bind(QStringLiteral("zymc"), text);
    q.bind(QStringLiteral("known"), text);
    q.exec();
}
