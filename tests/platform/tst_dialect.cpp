// "Starts with the typed text" and LIKE anywhere in the text on both databases, run against stored names
// in a pinyin-sorted column: Latin letters in either case, full-width and Greek letters, Chinese, and
// symbols that mean something in a pattern taken as themselves. Both databases find the same names.
#include "TestDb.h"
#include "platform/data/Dialect.h"
#include "platform/data/Statement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// This connection is opened once in initTestCase and used by every row of both tests.
const QString kConnection = QStringLiteral("dialect");

// The names are inserted in this order, and both queries order by iid, so each expected list keeps
// this order. Each pattern-symbol name differs from "axb" only in its middle character.
const QStringList kNames{
    QStringLiteral("Abc店"),  QStringLiteral("abd店"), QStringLiteral("ABX"), QStringLiteral("xab"),
    QStringLiteral("Ａｂｃ"), QStringLiteral("ａＢ"),  QStringLiteral("a%b"), QStringLiteral("a_b"),
    QStringLiteral("axb"),    QStringLiteral("a\\b"),  QStringLiteral("a.b"), QStringLiteral("a*b"),
    QStringLiteral("a[b"),    QStringLiteral("a(b"),   QStringLiteral("a b"), QStringLiteral("张三"),
    QStringLiteral("张四"),   QStringLiteral("李张"),  QStringLiteral("a1"),  QStringLiteral("A1b"),
    QStringLiteral("Ωμέγα"),  QStringLiteral("店ｚ")};

} // namespace

class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void prefixMatch_data();
    void prefixMatch();
    void likeAnywhere_data();
    void likeAnywhere();

private:
    std::unique_ptr<TestDb> m_db;
};

// The names go in through one prepared statement with a positional bind, and any insert that fails
// prints the driver's error.
void TestDialect::initTestCase() {
    m_db = std::make_unique<TestDb>();
    QSqlQuery q(m_db->openConnection(kConnection));
    QVERIFY(q.prepare(QStringLiteral("insert into x_khmcb(khmc) values(?)")));
    for (const QString& name : kNames) {
        q.addBindValue(name);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

void TestDialect::cleanupTestCase() {
    m_db.reset();
}

void TestDialect::prefixMatch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");

    const auto row = [](const char* name, const QString& typed, const QStringList& found) {
        QTest::newRow(name) << typed << found;
    };
    // Typing "ab" in any case finds these three names. "xab" has ab only later in the name, and
    // "Ａｂｃ" uses full-width letters, so neither is found.
    const QStringList abPlain{"Abc店", "abd店", "ABX"};
    row("lower case", "ab", abPlain);
    row("upper case", "AB", abPlain);
    row("mixed case", "aB", abPlain);
    row("letter and digit", "a1", {"a1", "A1b"});
    // A full-width letter finds only full-width names, whatever their case, and never the plain
    // Latin ones.
    row("full-width lower", "ａ", {"Ａｂｃ", "ａＢ"});
    row("full-width mixed", "Ａｂ", {"Ａｂｃ", "ａＢ"});
    row("full-width upper", "ＡＢ", {"Ａｂｃ", "ａＢ"});
    row("greek lower", "ωΜ", {"Ωμέγα"});
    // Each symbol must match only itself. Taken as a wildcard, "a%" or "a_" would also find "axb"
    // and the other a?b names.
    row("percent", "a%", {"a%b"});
    row("underscore", "a_", {"a_b"});
    row("backslash", "a\\", {"a\\b"});
    row("dot", "a.", {"a.b"});
    row("star", "a*", {"a*b"});
    row("bracket", "a[", {"a[b"});
    row("parenthesis", "a(", {"a(b"});
    row("space", "a ", {"a b"});
    row("chinese", "张", {"张三", "张四"});
    row("chinese, two characters", "张三", {"张三"});
    // "b" finds nothing, although "abd店" and "xab" contain it.
    row("not at the start", "b", {});
}

// prefixMatch gives the condition with the placeholder named "p", and prefixValue gives the value
// bound to ":p". Both take the database kind, so they must be made for the same database.
void TestDialect::prefixMatch() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);

    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    QVERIFY(
        q.prepare(QStringLiteral("select khmc from x_khmcb where %1 order by iid")
                      .arg(Dialect::prefixMatch(QStringLiteral("khmc"), QStringLiteral("p"), m_db->kind()))));
    q.bindValue(QStringLiteral(":p"), Dialect::prefixValue(typed, m_db->kind()));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    QCOMPARE(names, found);
}

// "like '%text%'" as the program's statements say it (Statement rewrites LIKE for the server).
void TestDialect::likeAnywhere_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("full-width lower") << "ｚ" << QStringList{"店ｚ"};
    QTest::newRow("full-width upper") << "Ｚ" << QStringList{"店ｚ"};
    QTest::newRow("plain is not full-width") << "z" << QStringList{};
    QTest::newRow("full-width, either case") << "ｂ" << QStringList{"Ａｂｃ", "ａＢ"};
    QTest::newRow("plain, either case") << "X" << QStringList{"ABX", "xab", "axb"};
    QTest::newRow("greek, either case") << "ΜΈ" << QStringList{"Ωμέγα"};
    QTest::newRow("chinese") << "张" << QStringList{"张三", "张四", "李张"};
    QTest::newRow("underscore") << "_" << QStringList{"a_b"};
}

void TestDialect::likeAnywhere() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    Statement like;
    like.setSql(QStringLiteral("select khmc from x_khmcb where khmc like :p escape '\\' order by iid"));
    // likeLiteral turns the typed text into literal pattern text, and the '%' signs added around
    // it stay wildcards. So "_" finds only "a_b", using the escape '\\' clause that the statement
    // declares.
    like.bind(QStringLiteral("p"), QLatin1Char('%') + Dialect::likeLiteral(typed) + QLatin1Char('%'));
    QSqlQuery q = like.run(kConnection, true);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    QCOMPARE(names, found);
}

QTEST_MAIN(TestDialect)
#include "tst_dialect.moc"
