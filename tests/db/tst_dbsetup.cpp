// The database set-up on the kind of database MR_TEST_DB names: tables, required rows, refusals,
// the shared bill-line counter, pinyin order, LIKE without case and odd texts.
#include "TestDb.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "db/DbSetup.h"
#include "db/PostgresServer.h"
#include "platform/data/AppError.h"
#include "platform/data/Query.h"
#include "platform/security/PasswordHash.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>
#include <memory>

namespace {

// Every helper in this file runs its SQL on the connection with this name, which init opens afresh
// for each test.
const QString kConnection = QStringLiteral("tst");

// The tables set-up has to create. tablesAndRequiredRows counts a table as present when the
// connection reports at least one column for it.
const QStringList kTables = {
    QStringLiteral("zgxxb"),   QStringLiteral("x_waitb"),     QStringLiteral("x_waitbhz"),
    QStringLiteral("x_dqytb"), QStringLiteral("x_pdhmb"),     QStringLiteral("x_yyb"),
    QStringLiteral("x_dlzb"),  QStringLiteral("x_xytb"),      QStringLiteral("x_fymcb"),
    QStringLiteral("lbb"),     QStringLiteral("x_djmxlsb"),   QStringLiteral("x_djmxb"),
    QStringLiteral("x_khdjb"), QStringLiteral("x_bzsmb"),     QStringLiteral("x_djhzb"),
    QStringLiteral("tb_khb"),  QStringLiteral("tb_mxb"),      QStringLiteral("x_khmcb"),
    QStringLiteral("x_spmcb"), QStringLiteral("x_skfsb"),     QStringLiteral("x_zbhb"),
    QStringLiteral("x_hkb"),   QStringLiteral("x_zyb"),       QStringLiteral("x_cwmxb"),
    QStringLiteral("x_cwhzb"), QStringLiteral("x_cwmxb_bak"), QStringLiteral("x_cwhzb_bak"),
};

// Returns an unrun Query on the test connection with its SQL already set, so the caller only binds
// values and then calls exec or open.
Query query(const QString& sql) {
    Query q(kConnection);
    q.setSql(sql);
    return q;
}

// Opens the query and reads the integer column "n" of the current row, so every SQL passed here
// must give its single value the alias n.
int count(const QString& sql) {
    Query q = query(sql);
    q.open();
    return int(q.integer(QStringLiteral("n")));
}

// Collects the field's text from each row in result order, starting from the first row. It returns
// an empty list when there are no rows.
QStringList column(Query& q, const QString& field) {
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(field);
    return out;
}

// Reads the column names from the driver's record for the table. A table that does not exist gives
// an empty list, and tablesAndRequiredRows relies on that.
QStringList fieldNames(const QString& table) {
    const QSqlRecord r = QSqlDatabase::database(kConnection).record(table);
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

// The highest iid over both line tables together, so a new id can be checked against every id that
// is still stored on either table.
int maxLineId() {
    return count(QStringLiteral(
        "select max(iid) as n from (select iid from x_djmxlsb union all select iid from x_djmxb) t"));
}

// Inserts a line without an iid so the database assigns one, then returns the highest iid in
// x_djmxlsb as that line's id. The fixed sl, dj and drq values are checked again after the copy
// round trip in sharedLineCounter.
int addWorkLine(const QString& djh, const QString& spmc) {
    Query q = query(
        QStringLiteral("insert into x_djmxlsb(djh,spmc,sl,dj,je,drq) values(:djh,:spmc,:sl,:dj,:je,:drq)"));
    q.bind(QStringLiteral("djh"), djh);
    q.bind(QStringLiteral("spmc"), spmc);
    q.bind(QStringLiteral("sl"), 1.5);
    q.bind(QStringLiteral("dj"), 2.25);
    q.bind(QStringLiteral("je"), 3.38);
    q.bind(QStringLiteral("drq"), QStringLiteral("2024-03-01"));
    q.exec();
    return count(QStringLiteral("select max(iid) as n from x_djmxlsb"));
}

// A second database next to the test's own: a file in its folder, or a new name on its server.
ConnectionParams siblingParams(const TestDb& db) {
    // On a server a fresh UUID becomes part of the name, so repeated or parallel runs never meet
    // an earlier sibling. Id128 leaves out braces and hyphens.
    ConnectionParams p = db.params();
    if (db.kind() == Dialect::Kind::Sqlite)
        p.database = db.folder() + QStringLiteral("/other.db");
    else
        p.database = QStringLiteral("mrtest_") + QUuid::createUuid().toString(QUuid::Id128);
    return p;
}

// An empty schema means the built-in schema for the database kind. Anything else is passed to
// set-up in its place, as failedSetupLeavesNothing does with a script path.
void create(const TestDb& db, const ConnectionParams& p, const QString& password,
            const QString& schema = {}) {
    if (db.kind() == Dialect::Kind::Sqlite)
        DbSetup::createSqlite(p.database, password, schema.isEmpty() ? DbSetup::kSqliteSchema : schema);
    else
        DbSetup::createPostgres(p, password, schema.isEmpty() ? DbSetup::kPostgresSchema : schema);
}

// For SQLite the database exists when its file exists; for a server it is looked up by name there.
bool databaseExists(const TestDb& db, const ConnectionParams& p) {
    if (db.kind() == Dialect::Kind::Sqlite)
        return QFileInfo::exists(p.database);
    return PostgresServer(p).exists(p.database);
}

// Undoes create for the sibling database: the file is deleted, or the server drops the named
// database.
void removeDatabase(const TestDb& db, const ConnectionParams& p) {
    if (db.kind() == Dialect::Kind::Sqlite)
        QFile::remove(p.database);
    else
        PostgresServer(p).drop(p.database);
}

} // namespace

// Each test gets its own TestDb from init, and cleanup destroys it. destructorRemovesTheDatabase
// shows that destruction also removes the database, so rows inserted in one test do not reach the
// next.
class TestDbSetup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;

private slots:
    void init() {
        db = std::make_unique<TestDb>();
        // Opened before any test body runs, because query, count and fieldNames all look the
        // connection up by kConnection.
        db->openConnection(kConnection);
    }
    void cleanup() { db.reset(); }

    // The work table must have exactly the saved table's columns plus desk and made. Sorting both
    // lists first makes the comparison ignore column order.
    void tablesAndRequiredRows() {
        for (const QString& table : kTables)
            QVERIFY2(!fieldNames(table).isEmpty(), qPrintable(table));
        // Lines are copied between these two by name; the work lines also carry their desk and the time
        // they were made (a column added by a later layout follows them there).
        QStringList saved = fieldNames(QStringLiteral("x_djmxb"))
                            << QStringLiteral("desk") << QStringLiteral("made");
        QStringList work = fieldNames(QStringLiteral("x_djmxlsb"));
        saved.sort();
        work.sort();
        QCOMPARE(saved, work);

        // Together with the next count, this proves x_dlzb holds a single row and that this row
        // has ksbh '1'.
        QCOMPARE(count(QStringLiteral("select count(*) as n from x_dlzb where ksbh='1'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) as n from x_dlzb")), 1);
        for (const char* table : {"x_xytb", "x_fymcb", "lbb"})
            QCOMPARE(count(QStringLiteral("select count(*) as n from %1").arg(QLatin1String(table))), 1);

        // Set-up must leave exactly one operator row, the administrator reached by py '005', with
        // an iid assigned by the database.
        Query q = query(QStringLiteral("select * from zgxxb"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text(QStringLiteral("py")), QStringLiteral("005"));
        QCOMPARE(q.text(QStringLiteral("zgxm")), QStringLiteral("系统管理员"));
        QCOMPARE(q.text(QStringLiteral("bz")), QStringLiteral("管理员"));
        QCOMPARE(q.text(QStringLiteral("qxmc")), QStringLiteral("所有|"));
        QVERIFY(q.integer(QStringLiteral("iid")) > 0);
    }

    // The first update has a condition but the second has none, so the x_xytb update reaches every
    // row. The cross join below returns one row only when each table holds exactly one.
    void singleRowsTakeTheCallsUpdates() {
        // The calls update these rows without a condition; the update must reach exactly one row.
        Query q = query(QStringLiteral("update x_dlzb set hang1= :t1 , drq= :rq where ksbh= :t9"));
        q.bind(QStringLiteral("t1"), QStringLiteral("议题甲"));
        q.bind(QStringLiteral("rq"), QStringLiteral("2024-03-01"));
        q.bind(QStringLiteral("t9"), QStringLiteral("1"));
        q.exec();
        q.setSql(QStringLiteral("update x_xytb set xyt= :t0 "));
        q.bind(QStringLiteral("t0"), QStringLiteral("议题乙"));
        q.exec();
        q.setSql(QStringLiteral("select * from x_dlzb, x_xytb"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text(QStringLiteral("hang1")), QStringLiteral("议题甲"));
        QCOMPARE(q.text(QStringLiteral("drq")), QStringLiteral("2024-03-01"));
        QCOMPARE(q.text(QStringLiteral("xyt")), QStringLiteral("议题乙"));
    }

    // The stored mm value must be in hash form and verify only against the set-up password "1",
    // not against "2".
    void adminPasswordIsHashed() {
        Query q = query(QStringLiteral("select mm from zgxxb where py= :py "));
        q.bind(QStringLiteral("py"), QStringLiteral("005"));
        q.open();
        const QString stored = q.text(QStringLiteral("mm"));
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("1")));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("2")));
    }

    // A row is added before the refused set-up, so the counts afterwards show that the failed
    // attempt neither wiped nor reseeded the existing database.
    void secondSetupIsRefused() {
        Query q = query(QStringLiteral("insert into x_dqytb(dqyt) values(:dqyt)"));
        q.bind(QStringLiteral("dqyt"), QStringLiteral("留下"));
        q.exec();

        // Running set-up again on the test's own database must throw DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, create(*db, db->params(), QStringLiteral("x")));

        QCOMPARE(count(QStringLiteral("select count(*) as n from x_dqytb where dqyt='留下'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) as n from zgxxb")), 1);
    }

    // The script's first statement is valid and its second is not, so the sibling database would
    // be left behind unless the failure removes it. The second attempt names a script that does
    // not exist.
    void failedSetupLeavesNothing() {
        const QString broken = db->folder() + QStringLiteral("/broken.sql");
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE first_one (x text);\nCREATE TABLE (;\n");
        f.close();
        const ConnectionParams other = siblingParams(*db);

        QVERIFY_THROWS_EXCEPTION(DbError, create(*db, other, QStringLiteral("1"), broken));
        QVERIFY(!databaseExists(*db, other));
        QVERIFY_THROWS_EXCEPTION(
            DbError, create(*db, other, QStringLiteral("1"), db->folder() + QStringLiteral("/none.sql")));
        QVERIFY(!databaseExists(*db, other));
    }

    // Example: if a is 1 and the second line gets 2, both lines are then deleted from x_djmxlsb,
    // yet b must still be at least 3. The counter must not fall back once those rows are gone.
    void sharedLineCounter() {
        // A bill entered, saved, a new bill begun, the first bill brought back: the copies keep their
        // ids, and every id handed out afterwards, on either table, is above all of them.
        const int a = addWorkLine(QStringLiteral("A"), QStringLiteral("甲"));
        addWorkLine(QStringLiteral("A"), QStringLiteral("乙"));
        // The saved table's column list omits desk and made, so the same list can copy lines in
        // both directions. Because it includes iid, the copies keep their ids.
        const QString columns = fieldNames(QStringLiteral("x_djmxb")).join(QLatin1Char(','));
        query(QStringLiteral("insert into x_djmxb(%1) select %1 from x_djmxlsb ").arg(columns)).exec();
        QCOMPARE(count(QStringLiteral("select count(*) as n from x_djmxb where iid=%1").arg(a)), 1);
        query(QStringLiteral("delete from x_djmxlsb ")).exec();

        const int b = addWorkLine(QStringLiteral("B"), QStringLiteral("丙"));
        QVERIFY(b > a + 1);
        // This line goes into the saved table without an iid. Its id must also come out above b,
        // which shows both tables draw ids from one counter.
        query(QStringLiteral("insert into x_djmxb(djh,spmc) values('C','丁')")).exec();
        const int c = count(QStringLiteral("select max(iid) as n from x_djmxb"));
        QCOMPARE(c, maxLineId());
        QVERIFY(c > b);

        query(QStringLiteral("delete from x_djmxlsb ")).exec();
        // Bill A's saved lines go back into the work table with their old ids. The next work line
        // d must still come out above c, the highest id handed out so far.
        Query back =
            query(QStringLiteral(" insert into x_djmxlsb(%1) select %1 from x_djmxb where djh= :djh ")
                      .arg(columns));
        back.bind(QStringLiteral("djh"), QStringLiteral("A"));
        back.exec();
        const int d = addWorkLine(QStringLiteral("A"), QStringLiteral("戊"));
        QVERIFY(d > c);
        QCOMPARE(d, maxLineId());

        Query copied = query(QStringLiteral("select * from x_djmxlsb where iid=%1").arg(a));
        copied.open();
        QCOMPARE(copied.text(QStringLiteral("spmc")), QStringLiteral("甲"));
        QCOMPARE(copied.number(QStringLiteral("sl")), 1.5);
        QCOMPARE(copied.number(QStringLiteral("dj")), 2.25);
        QCOMPARE(copied.text(QStringLiteral("drq")), QStringLiteral("2024-03-01"));
    }

    // Each row names a table and a text column that set-up must allow to be ordered by pinyin.
    void pinyinOrder_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::newRow("customers") << "x_khmcb"
                                   << "khmc";
        QTest::newRow("goods") << "x_spmcb"
                               << "spmc";
        QTest::newRow("topics") << "x_dqytb"
                                << "dqyt";
        QTest::newRow("entries") << "x_waitb"
                                 << "xm";
        QTest::newRow("operators") << "zgxxb"
                                   << "zgxm";
        QTest::newRow("remarks") << "x_bzsmb"
                                 << "bzsm";
        QTest::newRow("payment methods") << "x_skfsb"
                                         << "skfs";
        QTest::newRow("summaries") << "x_zyb"
                                   << "zymc";
        QTest::newRow("bill lines") << "x_djmxb"
                                    << "khmc";
        QTest::newRow("bill headers") << "x_djhzb"
                                      << "khmc";
        QTest::newRow("receipts") << "x_hkb"
                                  << "khmc";
        QTest::newRow("statement rows") << "x_cwmxb"
                                        << "khmc";
    }
    void pinyinOrder() {
        QFETCH(QString, table);
        QFETCH(QString, field);
        // The table is emptied first so rows created by set-up, such as the administrator in
        // zgxxb, do not mix into the expected order.
        query(QStringLiteral("delete from %1").arg(table)).exec();
        // The names are inserted out of order so that a plain insertion-order or code-point result
        // cannot pass by chance.
        for (const char* name : {"张", "王", "阿", "李"}) {
            Query q = query(QStringLiteral("insert into %1(%2) values(:v)").arg(table, field));
            q.bind(QStringLiteral("v"), QString::fromUtf8(name));
            q.exec();
        }
        // Dialect builds the ORDER BY expression for the database kind. It is then used as is in
        // both queries below.
        const QString order = Dialect::pinyinOrder(field, db->kind());
        Query q = query(QStringLiteral("select %2 from %1 order by %3").arg(table, field, order));
        q.open();
        QCOMPARE(column(q, field), QStringList({"阿", "李", "王", "张"}));
        // Repeats the pinyin ordering together with DISTINCT and a bound exclusion, so the order
        // expression is also checked when the result is made distinct.
        q.setSql(
            QStringLiteral("select distinct %2 from %1 where %2 <> :v order by %3").arg(table, field, order));
        q.bind(QStringLiteral("v"), QStringLiteral("李"));
        q.open();
        QCOMPARE(column(q, field), QStringList({"阿", "王", "张"}));
    }

    // Each pattern is matched against both the name and the stored initials, so "zs%" can find 张三
    // only through its initials "ZS", matched without regard to case.
    void likeIgnoresCase_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("lower finds upper") << "abc%" << QStringList{"ABC公司"};
        QTest::newRow("upper finds lower") << "%XYZ%" << QStringList{"小xyz店"};
        QTest::newRow("chinese prefix") << "张%" << QStringList{"张三"};
        QTest::newRow("initials") << "zs%" << QStringList{"张三"};
        // A pattern that fits neither column must give an empty list, not an error.
        QTest::newRow("no match") << "q%" << QStringList{};
    }
    void likeIgnoresCase() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        const QList<QPair<QString, QString>> customers = {
            {QStringLiteral("ABC公司"), QStringLiteral("abcgs")},
            {QStringLiteral("小xyz店"), QStringLiteral("xxyzd")},
            {QStringLiteral("张三"), QStringLiteral("ZS")},
        };
        for (const auto& [name, initials] : customers) {
            Query q = query(QStringLiteral("insert into x_khmcb(khmc,pyzjh) values(:khmc,:pyzjh)"));
            q.bind(QStringLiteral("khmc"), name);
            q.bind(QStringLiteral("pyzjh"), initials);
            q.exec();
        }
        Query q = query(QStringLiteral(
            "select * from x_khmcb where khmc like :khmc or pyzjh like :pyzjh order by khmc "));
        q.bind(QStringLiteral("khmc"), pattern);
        q.bind(QStringLiteral("pyzjh"), pattern);
        q.open();
        QCOMPARE(column(q, QStringLiteral("khmc")), expected);
    }

    // Texts that are awkward to store or compare: quotes and backslashes, LIKE wildcards, text
    // that reads as SQL, a 10000-character run, emoji with a skin-tone modifier, control
    // characters and blanks only.
    void oddTextsRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("it's \"quoted\" '' \\");
        QTest::newRow("wildcards") << QStringLiteral("100% _x_ [a]");
        QTest::newRow("sql") << QStringLiteral("'); delete from x_bzsmb; --");
        // Ten thousand copies of U+4E2D, to check that long text is neither cut off nor refused.
        QTest::newRow("long") << QString(10000, QChar(0x4e2d));
        QTest::newRow("emoji") << QStringLiteral("会议😀👍🏽");
        QTest::newRow("lines") << QStringLiteral("a\nb\tc\r\n");
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void oddTextsRoundTrip() {
        QFETCH(QString, text);
        // A neighbour that differs only by an ignorable character: '=' must still tell them apart.
        for (const QString& v : {text, text + QChar(0x200B)}) {
            Query q = query(QStringLiteral("insert into x_bzsmb(bzsm) values(:bzsm)"));
            q.bind(QStringLiteral("bzsm"), v);
            q.exec();
        }
        Query q = query(QStringLiteral("select * from x_bzsmb where bzsm= :bzsm "));
        q.bind(QStringLiteral("bzsm"), text);
        q.open();
        // Exactly one row must match. A collation that ignored the zero-width space would also
        // return the neighbour.
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text(QStringLiteral("bzsm")), text);
    }

    void settingsReachTheDatabase() {
        // The settings file path lies in a folder that does not exist, so everything the
        // connection uses must come from applyTo rather than from a file on disk.
        TGlobal settings(QStringLiteral("/nonexistent-folder/meetingroom.ini"));
        db->applyTo(settings);
        // The program folder must be the test database's folder with a trailing slash.
        QCOMPARE(settings.programFolder(), db->folder() + QLatin1Char('/'));
        {
            // The inner block ends the TDemoDM's lifetime before the checks that follow it.
            TDemoDM dm;
            dm.Connect(settings.serverName(), settings);
            QVERIFY(dm.IsConnectionOk());
            dm.qcx.setSql(QStringLiteral("select * from zgxxb where py= :py "));
            dm.qcx.bind(QStringLiteral("py"), QStringLiteral("005"));
            dm.qcx.open();
            QCOMPARE(dm.qcx.recordCount(), 1);
        }
        // With SQLite the settings point at a qkvDemo.db file inside the test folder.
        if (db->kind() == Dialect::Kind::Sqlite)
            QCOMPARE(db->params().database, db->folder() + QStringLiteral("/qkvDemo.db"));
    }

    void destructorRemovesTheDatabase() {
        // The parameters and the folder are copied out before reset, because the TestDb is gone
        // after it.
        const ConnectionParams p = db->params();
        const QString folder = db->folder();
        db.reset();
        QVERIFY(!QFileInfo::exists(folder));
        // Only the server driver leaves something behind outside the folder, so only then is the
        // server asked whether the database is still there.
        if (p.driver == QLatin1String("QPSQL"))
            QVERIFY(!PostgresServer(p).exists(p.database));
    }

    // The set-up program is found through MR_PROGRAM_DIR. Exit code 0 means created, 1 means the
    // target already exists and the error output contains 已存在, and 2 means the arguments were
    // wrong and the usage text is printed.
    void commandLine() {
        const QString program =
            qEnvironmentVariable("MR_PROGRAM_DIR") + QStringLiteral("/meetingroom-dbsetup");
        const ConnectionParams other = siblingParams(*db);
        QStringList args;
        if (db->kind() == Dialect::Kind::Sqlite)
            args = {QStringLiteral("sqlite"), other.database};
        else
            args = {QStringLiteral("postgres"),
                    other.host,
                    QString::number(other.port),
                    other.database,
                    other.user,
                    other.password};
        // The administrator password has a space and non-ASCII characters, to check that it
        // arrives as one argument and is hashed intact.
        args << QStringLiteral("--password") << QStringLiteral("机密 pw");

        QProcess run;
        run.start(program, args);
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        {
            const QString name = QStringLiteral("cli");
            Query q(name);
            openConnection(other, name);
            q.setSql(QStringLiteral("select mm from zgxxb where py='005'"));
            q.open();
            QVERIFY(PasswordHash::verify(q.text(QStringLiteral("mm")), QStringLiteral("机密 pw")));
            q.close();
            QSqlDatabase::database(name, false).close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cli"));

        // The same arguments again: the database now exists, so the program must refuse it.
        run.start(program, args);
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY(QString::fromUtf8(run.readAllStandardError()).contains(QStringLiteral("已存在")));
        removeDatabase(*db, other);

        // Only the kind is given, without a file, so the program must stop at the usage check with
        // exit code 2.
        run.start(program, {QStringLiteral("sqlite")});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 2);
        QVERIFY(QString::fromUtf8(run.readAllStandardError())
                    .contains(QStringLiteral("meetingroom-dbsetup sqlite FILE")));
    }

    // The server password comes from the command line, PGPASSWORD or the standard input.
    void serverPasswordSources_data() {
        // Each row enables exactly one of the three password sources.
        QTest::addColumn<bool>("asArgument");
        QTest::addColumn<bool>("asEnvironment");
        QTest::addColumn<bool>("onInput");
        QTest::newRow("argument") << true << false << false;
        QTest::newRow("PGPASSWORD") << false << true << false;
        QTest::newRow("prompt") << false << false << true;
    }
    void serverPasswordSources() {
        // Only the server form of the program takes a server password, so other kinds of database
        // skip this test.
        if (db->kind() != Dialect::Kind::Postgres)
            QSKIP("a server database only");
        QFETCH(bool, asArgument);
        QFETCH(bool, asEnvironment);
        QFETCH(bool, onInput);
        const ConnectionParams other = siblingParams(*db);
        QStringList args = {QStringLiteral("postgres"), other.host, QString::number(other.port),
                            other.database, other.user};
        if (asArgument)
            args << other.password;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // PGPASSWORD is removed from the inherited environment so that only the source this row
        // chooses can supply the password.
        env.remove(QStringLiteral("PGPASSWORD"));
        if (asEnvironment)
            env.insert(QStringLiteral("PGPASSWORD"), other.password);
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(qEnvironmentVariable("MR_PROGRAM_DIR") + QStringLiteral("/meetingroom-dbsetup"), args);
        // The process must have started before anything is written to its standard input.
        QVERIFY(run.waitForStarted());
        if (onInput)
            run.write(other.password.toUtf8() + "\n");
        // Closing the write channel ends the input, so a program waiting for a password without
        // one gets end of input instead of hanging until the timeout.
        run.closeWriteChannel();
        QVERIFY(run.waitForFinished(60000));
        // The guard drops the sibling database even when a later check fails and leaves the test
        // early.
        const auto drop = qScopeGuard([&] { removeDatabase(*db, other); });
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        QVERIFY2(run.exitCode() == 0, qPrintable(errors));
        QVERIFY(databaseExists(*db, other));
        // The prompt must appear on the error output exactly when the password came on the
        // standard input, and never when the argument or PGPASSWORD supplied it.
        QCOMPARE(errors.contains(QStringLiteral("server password")), onInput); // asked only when needed
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestDbSetup)
#include "tst_dbsetup.moc"
