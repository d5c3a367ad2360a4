// The pinyin sort key on both databases: ordering rows by the stored key gives exactly the order of the
// database's own pinyin collation, for single names and for name-then-model pairs, ties and NULL included.
#include "TestDb.h"
#include "platform/data/PinyinKey.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Connection that init opens through TestDb and that all queries use.
const QString kConnection = QStringLiteral("pinyinkey");

// Names a shop types, and texts the collation holds equal though they differ: ignorable characters
// inside and beyond the basic plane, a decomposed accent.
QVariantList names() {
    // 47 entries, including one null string and one empty string. 张三 appears twice, so the id
    // tie-break is exercised.
    return {
        QStringLiteral("张三"),        QStringLiteral("李四"),     QStringLiteral("王五"),
        QStringLiteral("阿"),          QStringLiteral("啊"),       QStringLiteral("长"),
        QStringLiteral("長"),          QStringLiteral("重庆"),     QStringLiteral("张"),
        QStringLiteral("张三丰"),      QStringLiteral("張三"),     QStringLiteral("行"),
        QStringLiteral("〇"),          QStringLiteral("abc"),      QStringLiteral("ABC"),
        QStringLiteral("Abc"),         QStringLiteral("a"),        QStringLiteral("b"),
        QStringLiteral("Z"),           QStringLiteral("Ａ"),       QStringLiteral("ａ"),
        QStringLiteral("1"),           QStringLiteral("10"),       QStringLiteral("2"),
        QStringLiteral("１"),          QStringLiteral(""),         QVariant(QMetaType(QMetaType::QString)),
        QStringLiteral(" 张三"),       QStringLiteral("张三 "),    QStringLiteral("A张"),
        QStringLiteral("张A"),         QStringLiteral("·"),        QStringLiteral("-"),
        QStringLiteral("("),           QStringLiteral("😀"),        QStringLiteral("甲"),
        QStringLiteral("甲\u0001"),    QStringLiteral("甲\u0002"), QStringLiteral("x\uFEFF"),
        QStringLiteral("x\U000E0001"), QStringLiteral("x"),        QStringLiteral("e\u0301"),
        QStringLiteral("\u00e9"),      QStringLiteral("可乐"),     QStringLiteral("可乐 500ml"),
        QStringLiteral("可乐500ml"),   QStringLiteral("张三")};
}

// Fails the test with the database error when the prepared statement does not run.
void exec(QSqlQuery& q) {
    if (!q.exec())
        QFAIL(qPrintable(q.lastError().text()));
}

} // namespace

class TestPinyinKey : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyOrderIsTheCollationOrder_data();
    void keyOrderIsTheCollationOrder();

private:
    // Ids in the order of the statement.
    QList<int> ids(const QString& sql);

    std::unique_ptr<TestDb> m_db;
};

void TestPinyinKey::init() {
    // init runs before each data row, so each row gets a new TestDb and table, and cleanup drops
    // them.
    m_db = std::make_unique<TestDb>();
    m_db->openConnection(kConnection);
    // Only the Postgres branch sets the pinyin collation on columns a and b; the other branch
    // creates plain text columns. In both, k holds the key bytes.
    const bool server = m_db->kind() == Dialect::Kind::Postgres;
    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    if (!q.exec(server ? QStringLiteral("create temporary table names (id integer, a text collate pinyin, "
                                        "b text collate pinyin, k bytea)")
                       : QStringLiteral("create temporary table names (id integer, a text, b text, k blob)")))
        QFAIL(qPrintable(q.lastError().text()));
}

void TestPinyinKey::cleanup() {
    m_db.reset();
}

QList<int> TestPinyinKey::ids(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    // Uses qFatal because QFAIL cannot return from a function that returns a value.
    if (!q.exec(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    QList<int> out;
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

void TestPinyinKey::keyOrderIsTheCollationOrder_data() {
    QTest::addColumn<bool>("pairs");
    QTest::newRow("names") << false;
    QTest::newRow("name then model") << true;
}

void TestPinyinKey::keyOrderIsTheCollationOrder() {
    QFETCH(bool, pairs);
    const Dialect::Kind kind = m_db->kind();
    const QVariantList all = names();
    // Pairs: every name with a few models, among them NULL, empty and ties.
    const QVariantList models = pairs ? QVariantList{QVariant(QMetaType(QMetaType::QString)),
                                                     QStringLiteral(""),
                                                     QStringLiteral("大号"),
                                                     QStringLiteral("小号"),
                                                     QStringLiteral("甲\u0001"),
                                                     QStringLiteral("甲"),
                                                     QStringLiteral("A")}
                                      : QVariantList{QVariant(QMetaType(QMetaType::QString))};
    // One prepared insert is reused for every row.
    QSqlQuery insert(QSqlDatabase::database(kConnection, false));
    insert.prepare(QStringLiteral("insert into names (id, a, b, k) values (?, ?, ?, ?)"));
    // id ends at the number of rows inserted: 47 names, or 47 × 7 = 329 in pairs mode.
    int id = 0;
    for (const QVariant& name : all) {
        for (const QVariant& model : models) {
            insert.bindValue(0, ++id);
            insert.bindValue(1, name);
            insert.bindValue(2, model);
            // In pairs mode the key covers name and model together, so this one column must order
            // like sorting by a and then by b.
            insert.bindValue(3, pinyinSortKey(pairs ? QVariantList{name, model} : QVariantList{name}, kind));
            exec(insert);
        }
    }
    // The id breaks ties of equal texts alike on both sides.
    const QString byCollation = pairs ? QStringLiteral("select id from names order by %1, %2, id")
                                            .arg(Dialect::pinyinOrder(QStringLiteral("a"), kind),
                                                 Dialect::pinyinOrder(QStringLiteral("b"), kind))
                                      : QStringLiteral("select id from names order by %1, id")
                                            .arg(Dialect::pinyinOrder(QStringLiteral("a"), kind));
    // The collation order, as the database gives it through Dialect::pinyinOrder.
    const QList<int> expected = ids(byCollation);
    // Every inserted row comes back exactly once.
    QCOMPARE(expected.size(), id);
    // Ordering by the key, with the same id tie-break, must give the same id sequence.
    QCOMPARE(ids(QStringLiteral("select id from names order by k, id")), expected);
}

QTEST_MAIN(TestPinyinKey)
#include "tst_pinyinkey.moc"
