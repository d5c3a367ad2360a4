// The lists a grid reads in batches, each opened by the rule that opens it, over many rows whose order
// columns are all equal and that no longer lie in key order: read to the end, every row shows once, ties
// in the order of their key (the same on both databases), on every reading.
#include "AppGlobals.h"
#include "bills/rules/BillQueries.h"
#include "bills/rules/BillSummaries.h"
#include "bills/rules/Customers.h"
#include "bills/rules/Goods.h"
#include "bills/rules/Lookups.h"
#include "bills/rules/PaymentMethods.h"
#include "bills/rules/QueryConditions.h"
#include "bills/rules/Remarks.h"
#include "bills/rules/TableNumbers.h"
#include "finance/rules/Statement.h"
#include "finance/rules/SummaryTexts.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {

constexpr int Rows = 5000;
constexpr int Readings = 40;

// A table's rows for the test: the values every row gets.
struct Fill {
    QString table;
    QString columns;
    QString values;
};

const Fill Remarks{"x_bzsmb", "bzsm,pyzjh", "'加急','jj'"};
const Fill Goods{"x_spmcb", "spmc,xhgg,dw,dj,pyzjh", "'苹果','大','斤',5,'pg'"};
const Fill Customers{"x_khmcb", "khmc,pyzjh", "'张三','zs'"};
const Fill Lines{"x_djmxb", "djh,khmc,drq,spmc,xhgg,sl,je,zkhje",
                 "'20240507000001','张三','2024-05-07','苹果','大',1,2,2"};

// The rows of one list and how the program opens it, on which of the data module's datasets.
struct ListCase {
    const char* name;
    Fill fill;
    std::function<void(TDemoDM&)> open;
    SqlDataSet TDemoDM::*list;
};

const QString Day = QStringLiteral("2024-05-07");

QueryConditions dayConditions() {
    QueryConditions c;
    c.from = c.to = Day;
    return c;
}

const QList<ListCase>& listCases() {
    static const QList<ListCase> cases{
        {"remarks", Remarks, [](TDemoDM& dm) { OpenRemarkList(dm); }, &TDemoDM::qbzcx},
        {"remark picker", Remarks, [](TDemoDM& dm) { SearchRemarks(dm, QStringLiteral("加")); },
         &TDemoDM::qdcbz},
        {"goods", Goods, [](TDemoDM& dm) { OpenGoods(dm); }, &TDemoDM::qsp},
        {"goods search", Goods, [](TDemoDM& dm) { OpenGoodsSearch(dm, QStringLiteral("苹")); },
         &TDemoDM::qsp},
        {"goods picker", Goods, [](TDemoDM& dm) { SearchGoods(dm, QStringLiteral("苹")); }, &TDemoDM::qdcsp},
        {"customer look-up", Customers,
         [](TDemoDM& dm) {
             LookupCustomer(dm, {QStringLiteral("张"), LikePattern::Prefix, BillHeaderCustomerSql(dm)});
         },
         &TDemoDM::qdckh},
        {"customer picker", Customers, [](TDemoDM& dm) { SearchCustomers(dm, QStringLiteral("zs")); },
         &TDemoDM::qdckh},
        {"statement customer", Customers,
         [](TDemoDM& dm) {
             LookupCustomer(dm, {QStringLiteral("张"), LikePattern::Anywhere, StatementCustomerSql(dm)});
         },
         &TDemoDM::qdckh},
        {"customers", Customers, [](TDemoDM& dm) { OpenCustomerSearch(dm, QStringLiteral("张")); },
         &TDemoDM::qkh2},
        {"payment methods",
         {"x_skfsb", "skfs", "'现金'"},
         [](TDemoDM& dm) { OpenPaymentMethods(dm); },
         &TDemoDM::qfk},
        {"table numbers",
         {"x_zbhb", "zbh", "'8号'"},
         [](TDemoDM& dm) { OpenTableNumbers(dm); },
         &TDemoDM::qzhcx},
        {"summary texts",
         {"x_zyb", "zymc", "'货款'"},
         [](TDemoDM& dm) { SearchSummaryTexts(dm, QStringLiteral("货")); },
         &TDemoDM::qzy},
        {"bill summary",
         {"x_djhzb", "djh,khmc,drq,skfs,zsl,zje,zkhje", "'20240507000001','张三','2024-05-07','现金',1,2,2"},
         [](TDemoDM& dm) { OpenBillSummary(dm, dayConditions()); },
         &TDemoDM::qdjhz},
        {"bill lines by number", Lines,
         [](TDemoDM& dm) {
             OpenDetailLines(dm, BuildConditions(dm, dayConditions()), DetailOrder::ByNumber);
         },
         &TDemoDM::qdjcx},
        {"bill lines by goods", Lines,
         [](TDemoDM& dm) { OpenDetailLines(dm, BuildConditions(dm, dayConditions()), DetailOrder::ByGoods); },
         &TDemoDM::qdjcx},
        {"statement",
         {"x_cwmxb", "khbh,khmc,drq,pxdrq,djh,spmc,sl,dj,je,yfkje,qkje",
          "'张三','张三','2024-05-07','2024-05-07','20240507000001','苹果',1,2,2,0,2"},
         [](TDemoDM& dm) {
             // The rows show while the work tables hold the statement that is shown.
             AppGlobals::exec(QStringLiteral("insert into x_cwhzb(khmc) values('张三')"));
             dm.qcwhzbd.setSql(StatementRowsSql());
             dm.qcwhzbd.bind(QStringLiteral("iid"), CurrentStatementId(dm));
             dm.qcwhzbd.open();
         },
         &TDemoDM::qcwhzbd},
    };
    return cases;
}

// Reads the list to its end batch by batch, as a grid scrolling down does, and returns the keys shown.
QList<qint64> keysToEnd(SqlDataSet& list) {
    while (list.canFetchMore())
        list.fetchMore();
    QList<qint64> keys;
    for (int row = 0; row < list.rowCount(); ++row)
        keys << list.valueAt(row, QStringLiteral("iid")).toLongLong();
    return keys;
}

// What is wrong with the keys shown against the keys stored (ascending), or nothing.
QString fault(const QList<qint64>& shown, const QList<qint64>& stored) {
    QSet<qint64> seen;
    int twice = 0;
    for (qint64 key : shown)
        twice += seen.contains(key) ? 1 : (seen.insert(key), 0);
    int missing = 0;
    for (qint64 key : stored)
        missing += seen.contains(key) ? 0 : 1;
    if (twice || missing || shown.size() != stored.size())
        return QStringLiteral("%1 rows shown of %2: %3 twice, %4 missing")
            .arg(shown.size())
            .arg(stored.size())
            .arg(twice)
            .arg(missing);
    const auto outOfOrder = std::is_sorted_until(shown.cbegin(), shown.cend());
    if (outOfOrder != shown.cend())
        return QStringLiteral("ties not in key order from row %1").arg(outOfOrder - shown.cbegin());
    return {};
}

} // namespace

class TestListOrder : public QObject {
    Q_OBJECT
    std::unique_ptr<AppGlobals> f;

private Q_SLOTS:
    void init() { f = std::make_unique<AppGlobals>(); }
    void cleanup() { f.reset(); }

    void equalOrderKeysShowEachRowOnce_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < listCases().size(); ++i)
            QTest::newRow(listCases()[i].name) << i;
    }

    void equalOrderKeysShowEachRowOnce() {
        QFETCH(int, index);
        const ListCase& c = listCases()[index];
        const Fill& fill = c.fill;
        AppGlobals::exec(
            QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                           "insert into %2(%3) select %4 from n")
                .arg(Rows)
                .arg(fill.table, fill.columns, fill.values));
        // Every third row corrected afterwards: the server writes its new version elsewhere, so the rows
        // no longer lie in the order of their keys.
        const QString firstColumn = fill.columns.section(QLatin1Char(','), 0, 0);
        AppGlobals::exec(
            QStringLiteral("update %1 set %2=%2 where iid %3 = 0").arg(fill.table, firstColumn, "% 3"));
        AppGlobals::fillSortKeys();
        if (f->db->kind() == Dialect::Kind::Postgres)
            AppGlobals::exec(QStringLiteral("analyze ") + fill.table);
        QList<qint64> stored;
        for (const QString& key : AppGlobals::sqlRows(
                 QStringLiteral("select iid from %1 order by iid").arg(fill.table), QLatin1Char('|')))
            stored << key.toLongLong();
        QCOMPARE(stored.size(), Rows);

        for (int reading = 1; reading <= Readings; ++reading) {
            c.open(*f->dm);
            const QString wrong = fault(keysToEnd((*f->dm).*c.list), stored);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("reading %1: %2").arg(reading).arg(wrong)));
        }
    }

    // A missing name reads as an empty one: blank rows first, in the order of their keys, on both databases.
    void missingNamesComeFirst_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < listCases().size(); ++i) {
            const QString name = QLatin1String(listCases()[i].name);
            if (name == QStringLiteral("remarks") || name == QStringLiteral("payment methods") ||
                name == QStringLiteral("table numbers"))
                QTest::newRow(listCases()[i].name) << i;
        }
    }

    void missingNamesComeFirst() {
        QFETCH(int, index);
        const ListCase& c = listCases()[index];
        const QString column = c.fill.columns.section(QLatin1Char(','), 0, 0);
        for (const char* name : {"'张'", "null", "'阿'", "''"})
            AppGlobals::exec(QStringLiteral("insert into %1(%2) values(%3)")
                                 .arg(c.fill.table, column, QString::fromUtf8(name)));
        QList<qint64> stored;
        for (const QString& key : AppGlobals::sqlRows(
                 QStringLiteral("select iid from %1 order by iid").arg(c.fill.table), QLatin1Char('|')))
            stored << key.toLongLong();
        c.open(*f->dm);
        QCOMPARE(keysToEnd((*f->dm).*c.list), (QList<qint64>{stored[1], stored[3], stored[2], stored[0]}));
    }
};

QTEST_GUILESS_MAIN(TestListOrder)
#include "tst_listorder.moc"
