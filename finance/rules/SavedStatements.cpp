/*
 * Keeps saved copies of statements: rows in x_cwmxb_bak and headers in x_cwhzb_bak, tied together
 * only by customer number, period start and period end. SaveStatement copies the work tables
 * x_cwmxb and x_cwhzb under the x_cwmxb lock, after checking that the header still carries the id
 * the window showed. The history side opens qckhzcx on saved headers and qckmxcx on the rows of
 * qckhzcx's current header, so OpenSavedRows must run again whenever that current header moves. A
 * correction writes one saved row; a delete removes a header's key from both tables.
 */
#include "finance/rules/SavedStatements.h"

#include "app/rules/DataMod.h"
#include "app/rules/RuleQuery.h"
#include "finance/rules/Statement.h"
#include "platform/data/Convert.h"
#include "platform/data/Money.h"
#include "platform/data/TextLimit.h"
#include "platform/data/Transaction.h"

#include <optional>

namespace {

// The three values that link a header to its rows, in the work tables and in the saved ones alike.
struct StatementKey {
    QString customer, start, end;
};

// The customer and period of a header row.
std::optional<StatementKey> keyOf(const TDemoDM& dm, const QString& table, const QVariant& iid) {
    // The table name is put into the text, so only the fixed names the callers pass reach it; an
    // iid with no row gives nullopt.
    Query q = RuleQuery(dm, QStringLiteral("select khbh,ksrq,jsrq from %1 where iid= :iid").arg(table));
    q.bind(QStringLiteral("iid"), iid);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return StatementKey{q.text(QStringLiteral("khbh")), q.text(QStringLiteral("ksrq")),
                        q.text(QStringLiteral("jsrq"))};
}

QString storedRemark(const TDemoDM& dm, const QVariant& iid) {
    Query q = RuleQuery(dm, QStringLiteral("select bzsm from x_cwmxb_bak where iid= :iid"));
    q.bind(QStringLiteral("iid"), iid);
    q.open();
    // Gives CheckEditedTextLength the remark already stored, to set against the edited one.
    return q.text(QStringLiteral("bzsm"));
}

void bindKey(Query& q, const StatementKey& key) {
    q.bind(QStringLiteral("khbh"), key.customer);
    q.bind(QStringLiteral("ksrq"), key.start);
    q.bind(QStringLiteral("jsrq"), key.end);
}

void deleteSaved(TDemoDM& dm, const StatementKey& key) {
    // Deleting by key rather than by iid removes every saved copy with this customer and period,
    // so a new save replaces the earlier one instead of adding a second beside it.
    for (const char* table : {"x_cwmxb_bak", "x_cwhzb_bak"}) {
        Query del =
            RuleQuery(dm, QStringLiteral("delete from %1 where khbh= :khbh and ksrq= :ksrq and jsrq= :jsrq")
                              .arg(QLatin1String(table)));
        bindKey(del, key);
        del.exec();
    }
}

QVariant amountValue(const QString& text) {
    // A blank amount is stored as null, not 0, so the row shows empty, as AmountText shows a null.
    return text.trimmed().isEmpty() ? NullNumber() : QVariant(ReadRounded(text));
}

} // namespace

bool SaveStatement(TDemoDM& dm, qint64 statementId) {
    Transaction transaction(dm.connectionName());
    // This is the same lock BuildStatement and ClearStatement take, so no build or clear can
    // replace the work tables between the id check and the copy.
    LockTable(dm, QStringLiteral("x_cwmxb"));
    const std::optional<StatementKey> key = keyOf(dm, QStringLiteral("x_cwhzb"), statementId);
    // A header that is gone, or is no longer the newest, means another desk has rebuilt or
    // cleared; this returns before any write.
    if (!key || CurrentStatementId(dm) != statementId)
        return false;
    deleteSaved(dm, *key);
    // Rows are inserted in pxdrq, iid order, the order StatementRowsSql shows them in.
    RuleQuery(dm, QStringLiteral(
                      "insert into "
                      "x_cwmxb_bak(khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,bzsm,ksrq,jsrq)"
                      " select khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,bzsm,ksrq,jsrq"
                      " from x_cwmxb order by pxdrq, iid"))
        .exec();
    // Only the shown header is copied; zdjh is written empty whatever the work header holds.
    Query header = RuleQuery(
        dm, QStringLiteral(
                "insert into "
                "x_cwhzb_bak(khbh,khmc,lxr,lxdh,czhm,ksrq,jsrq,sqje,bqxsje,bqfkje,bqjyje,dzrq,zdr,zdjh,bzsm)"
                " select khbh,khmc,lxr,lxdh,czhm,ksrq,jsrq,sqje,bqxsje,bqfkje,bqjyje,dzrq,zdr,'',bzsm"
                " from x_cwhzb where iid= :iid"));
    header.bind(QStringLiteral("iid"), statementId);
    header.exec();
    transaction.commit();
    return true;
}

QString HistoryRefusal(const QString& start, const QString& end) {
    if (start.isEmpty())
        return QStringLiteral("账期开始日期不能为空！");
    if (end.isEmpty())
        return QStringLiteral("截止日期不能为空！");
    return {};
}

void OpenSavedHeaders(TDemoDM& dm, const QString& customer, const QString& start, const QString& end) {
    const QString from = Convert::normalDateText(start);
    const QString to = Convert::normalDateText(end);
    // Only the period's start is compared, so a saved period that starts in the range is listed
    // whatever its end.
    dm.qckhzcx.setSql(QStringLiteral("select * from x_cwhzb_bak where khmc like :khmc escape '\\' "
                                     " and ksrq>= :rq0  and ksrq<= :rq1  order by iid "));
    // The typed text has its LIKE wildcards escaped and may match anywhere in the name; an empty
    // text matches every non-null name.
    dm.qckhzcx.bind(QStringLiteral("khmc"),
                    QStringLiteral("%") + Dialect::likeLiteral(customer) + QStringLiteral("%"));
    dm.qckhzcx.bind(QStringLiteral("rq0"), from);
    dm.qckhzcx.bind(QStringLiteral("rq1"), to);
    dm.qckhzcx.open();
    OpenSavedRows(dm);
}

void OpenSavedRows(TDemoDM& dm) {
    // Closed first, so with no header row the rows grid shows nothing rather than the previous
    // header's rows.
    dm.qckmxcx.close();
    if (!dm.qckhzcx.isOpen() || dm.qckhzcx.currentRow() < 0)
        return;
    dm.qckmxcx.setSql(QStringLiteral(
        "select * from x_cwmxb_bak where khbh= :khbh and ksrq= :ksrq and jsrq= :jsrq order by iid "));
    dm.qckmxcx.bind(QStringLiteral("khbh"), dm.qckhzcx.text(QStringLiteral("khbh")));
    dm.qckmxcx.bind(QStringLiteral("ksrq"), dm.qckhzcx.text(QStringLiteral("ksrq")));
    dm.qckmxcx.bind(QStringLiteral("jsrq"), dm.qckhzcx.text(QStringLiteral("jsrq")));
    dm.qckmxcx.open();
}

QString AmountText(const QVariant& amount) {
    return amount.isNull() ? QString() : Convert::generalText(amount.toDouble());
}

void UpdateSavedRow(TDemoDM& dm, const QVariant& iid, const SavedRowEdit& edit) {
    CheckEditedTextLength(QStringLiteral("备注"), edit.bzsm, storedRemark(dm, iid));
    const QVariant je = amountValue(edit.je), yfkje = amountValue(edit.yfkje), qkje = amountValue(edit.qkje);
    Query up = RuleQuery(dm, QStringLiteral("update x_cwmxb_bak set je= :je,yfkje= :yfkje,qkje= :qkje,"
                                            "bzsm= :bzsm where iid= :iid"));
    up.bind(QStringLiteral("je"), je);
    up.bind(QStringLiteral("yfkje"), yfkje);
    up.bind(QStringLiteral("qkje"), qkje);
    // A null remark is stored as an empty string, not as null.
    up.bind(QStringLiteral("bzsm"), edit.bzsm.isNull() ? QStringLiteral("") : edit.bzsm);
    up.bind(QStringLiteral("iid"), iid);
    up.exec();
}

void DeleteSavedStatement(TDemoDM& dm, const QVariant& headerIid) {
    Transaction transaction(dm.connectionName());
    // A header already deleted, for example by another desk, gives no key and nothing is deleted;
    // the commit still runs.
    const std::optional<StatementKey> key = keyOf(dm, QStringLiteral("x_cwhzb_bak"), headerIid);
    if (key)
        deleteSaved(dm, *key);
    transaction.commit();
}
