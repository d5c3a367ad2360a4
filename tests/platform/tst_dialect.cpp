// "Starts with the typed text" on both databases, run against stored names in a pinyin-sorted column:
// Latin letters in either case, full-width letters, Chinese, and symbols that mean something in a
// pattern taken as themselves.
#include "TestDb.h"
#include "platform/data/Dialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kConnection = QStringLiteral("dialect");

const QStringList kNames{
    QStringLiteral("Abc店"),  QStringLiteral("abd店"), QStringLiteral("ABX"), QStringLiteral("xab"),
    QStringLiteral("Ａｂｃ"), QStringLiteral("ａＢ"),  QStringLiteral("a%b"), QStringLiteral("a_b"),
    QStringLiteral("axb"),    QStringLiteral("a\\b"),  QStringLiteral("a.b"), QStringLiteral("a*b"),
    QStringLiteral("a[b"),    QStringLiteral("a(b"),   QStringLiteral("a b"), QStringLiteral("张三"),
    QStringLiteral("张四"),   QStringLiteral("李张"),  QStringLiteral("a1"),  QStringLiteral("A1b")};

} // namespace

class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void prefixMatch_data();
    void prefixMatch();

private:
    std::unique_ptr<TestDb> m_db;
};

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
    QTest::addColumn<QStringList>("foundOnSqlite");

    const auto row = [](const char* name, const QString& typed, const QStringList& found) {
        QTest::newRow(name) << typed << found << found;
    };
    const QStringList abPlain{"Abc店", "abd店", "ABX"};
    row("lower case", "ab", abPlain);
    row("upper case", "AB", abPlain);
    row("mixed case", "aB", abPlain);
    row("letter and digit", "a1", {"a1", "A1b"});
    // The embedded database folds the case of plain letters only.
    QTest::newRow("full-width lower") << "ａ" << QStringList{"Ａｂｃ", "ａＢ"} << QStringList{"ａＢ"};
    QTest::newRow("full-width mixed") << "Ａｂ" << QStringList{"Ａｂｃ", "ａＢ"} << QStringList{"Ａｂｃ"};
    QTest::newRow("full-width upper") << "ＡＢ" << QStringList{"Ａｂｃ", "ａＢ"} << QStringList{};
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
    row("not at the start", "b", {});
}

void TestDialect::prefixMatch() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QFETCH(QStringList, foundOnSqlite);
    if (m_db->kind() == Dialect::Kind::Sqlite)
        found = foundOnSqlite;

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

QTEST_MAIN(TestDialect)
#include "tst_dialect.moc"
