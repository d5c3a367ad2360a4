// Desks sharing one database: a list shown on one desk never blocks another desk's write.
#include "AppGlobals.h"
#include "platform/data/AppError.h"
#include "platform/data/Statement.h"

#include <QTest>
#include <sqlite3.h>

class TestDesks : public QObject {
    Q_OBJECT

    std::unique_ptr<AppGlobals> g;

    bool sqlite() const { return g->db->kind() == Dialect::Kind::Sqlite; }

private slots:
    void init() { g = std::make_unique<AppGlobals>(); }
    void cleanup() { g.reset(); }

    // A list of more rows than one fetch, shown unscrolled, keeps its statement open: another desk
    // registers without waiting, and a plain SQLite reader reads the file meanwhile.
    void aShownListDoesNotBlockAnotherDesk() {
        AppGlobals::exec(
            QStringLiteral("insert into x_waitb(xm,drq,dqyt,zt) select 'e' || i, '2024-05-07', '议题', "
                           "'等待' from (with recursive n(i) as (select 1 union all select i+1 from n "
                           "where i<1000) select i from n) t"));
        DemoDM->qwcx.setSql(QStringLiteral("select * from x_waitb order by iid"));
        DemoDM->qwcx.open();
        QVERIFY(DemoDM->qwcx.canFetchMore());

        QSqlDatabase other = g->db->openConnection(QStringLiteral("desk2"));
        runSql(other,
               sqlite() ? QStringLiteral("pragma busy_timeout=0") : QStringLiteral("set lock_timeout=1"));
        QVERIFY(other.transaction());
        runSql(other, QStringLiteral(
                          "insert into x_waitb(xm,drq,dqyt,zt) values('new','2024-05-07','议题','等待')"));
        QVERIFY2(other.commit(), qPrintable(other.lastError().text()));

        if (sqlite()) {
            sqlite3* tool = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(g->db->params().database).constData(), &tool,
                                     SQLITE_OPEN_READONLY, nullptr),
                     SQLITE_OK);
            sqlite3_busy_timeout(tool, 0);
            QCOMPARE(sqlite3_exec(tool, "select count(*) from x_waitb", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(tool);
        }
        // The shown list reads on and ends with the rows it started with.
        QCOMPARE(DemoDM->qwcx.recordCount(), 1000);
    }
};

QTEST_GUILESS_MAIN(TestDesks)
#include "tst_desks.moc"
