// Customers, goods, payment methods and table numbers: the rules on the database, each write's
// all-or-nothing behaviour under an injected failure, literal search texts and odd typed texts.
#include "MasterDataFixture.h"
#include "bills/rules/Customers.h"
#include "bills/rules/Goods.h"
#include "bills/rules/PaymentMethods.h"
#include "bills/rules/TableNumbers.h"
#include "platform/data/AppError.h"
#include "platform/data/Money.h"
#include "platform/data/TextLimit.h"

#include <QTest>

namespace {

// "a|b|c|d" as the row's fields; "<null>" stores NULL.
void insertRow(const QString& table, const QStringList& columns, const QString& row) {
    // Fields are matched to columns by position, so each row must carry at least one field per
    // column; any extra fields are ignored.
    const QStringList values = row.split(QLatin1Char('|'));
    // Each column gets a named placeholder with the same name, so values are bound by name rather
    // than by order.
    QStringList marks;
    for (const QString& c : columns)
        marks << QLatin1Char(':') + c;
    Query q(TDemoDM::democnn);
    // For example, table x_khmcb with columns khmc and pyzjh gives "insert into
    // x_khmcb(khmc,pyzjh) values(:khmc,:pyzjh)".
    q.setSql(QStringLiteral("insert into %1(%2) values(%3)").arg(table, columns.join(','), marks.join(',')));
    for (int i = 0; i < columns.size(); ++i)
        q.bind(columns[i], values[i] == QLatin1String("<null>") ? QVariant() : QVariant(values[i]));
    q.exec();
}

// Each row needs four fields. AppGlobals::fillSortKeys runs once, after the whole batch is
// inserted.
void insertCustomers(const QStringList& rows) {
    for (const QString& r : rows)
        insertRow(QStringLiteral("x_khmcb"), {"khmc", "pyzjh", "khdh", "khdz"}, r);
    AppGlobals::fillSortKeys();
}

// Each row needs five fields, with the price bound as text. As with customers, fillSortKeys runs
// once after the batch.
void insertGoods(const QStringList& rows) {
    for (const QString& r : rows)
        insertRow(QStringLiteral("x_spmcb"), {"spmc", "pyzjh", "xhgg", "dw", "dj"}, r);
    AppGlobals::fillSortKeys();
}

// Walks the dataset from row 0 up and returns the field as text. A NULL value becomes an empty
// string, which is why a row with a NULL name shows up as "" in the expected search results.
QStringList column(SqlDataSet& ds, const QString& field) {
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row)
        out << ds.valueAt(row, field).toString();
    return out;
}

// Returns the first value of the query, or a null QString when no row matches. The tests use it to
// compare ids before and after a write.
QString iidOf(const QString& sql) {
    const QStringList r = MasterDataFixture::rows(sql);
    return r.isEmpty() ? QString() : r.first();
}

// Covers quotes, the LIKE wildcards % and _, a backslash, text shaped like SQL, a text exactly
// kTextLimit characters long made of one repeated character, and characters beyond the Basic
// Multilingual Plane, which QString holds as surrogate pairs.
const QStringList OddTexts = {QStringLiteral("O'Brien \"引号\""),
                              QStringLiteral("100%"),
                              QStringLiteral("a_b"),
                              QStringLiteral("a\\b"),
                              QStringLiteral("x'); delete from x_khmcb; --"),
                              QString(kTextLimit, QChar(0x957f)),
                              QStringLiteral("😀顾客"),
                              QStringLiteral("𠀀𪚥")};

} // namespace

// Each test function and each data row gets a new MasterDataFixture from init, and cleanup drops
// it, so no rows or injected failures carry over between cases.
class TestMasterDataRules : public QObject {
    Q_OBJECT
    std::unique_ptr<MasterDataFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<MasterDataFixture>(); }
    void cleanup() { f.reset(); }

    // The stored rows are inserted first, the entry goes to SaveCustomer, and expected is the
    // whole table afterwards. An empty refusal means the save was accepted. When the name is
    // already stored, only non-empty phone and address values replace the stored ones, and the
    // stored mnemonic is never replaced.
    void saveCustomer_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("entry"); // name, initials, phone, address
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("new name") << QStringList{} << QStringList{"张三", "zs", "138", "北京"}
                                  << QStringList{"张三|zs|138|北京"} << "";
        QTest::newRow("new name, empty boxes stored empty")
            << QStringList{} << QStringList{"张三", "", "", ""} << QStringList{"张三|||"} << "";
        QTest::newRow("stored name: phone and address, mnemonic kept")
            << QStringList{"张三|zs|1|甲"} << QStringList{"张三", "xx", "2", "乙"}
            << QStringList{"张三|zs|2|乙"} << "";
        QTest::newRow("stored name: empty boxes blank nothing")
            << QStringList{"张三|zs|1|甲"} << QStringList{"张三", "", "", ""} << QStringList{"张三|zs|1|甲"}
            << "";
        QTest::newRow("stored name: phone alone")
            << QStringList{"张三|zs|1|甲"} << QStringList{"张三", "zs", "2", ""}
            << QStringList{"张三|zs|2|甲"} << "";
        // Names are matched whole, so "张三" does not match "张三丰". A second row is added, and its
        // empty address box is stored empty.
        QTest::newRow("name matched exactly")
            << QStringList{"张三丰|zsf|1|甲"} << QStringList{"张三", "zs", "2", ""}
            << QStringList{"张三丰|zsf|1|甲", "张三|zs|2|"} << "";
        QTest::newRow("empty name refused") << QStringList{"张三|zs|1|甲"} << QStringList{"", "zs", "2", "乙"}
                                            << QStringList{"张三|zs|1|甲"} << "客户名称不能为空！";
        QTest::newRow("blank name refused")
            << QStringList{"张三|zs|1|甲"} << QStringList{"   ", "", "2", "乙"} << QStringList{"张三|zs|1|甲"}
            << "客户名称不能为空！";
        // The typed name is trimmed before matching, so "华联超市 " updates the stored row instead of
        // adding one.
        QTest::newRow("trailing blank is the stored name")
            << QStringList{"华联超市|hlcs|1|甲"} << QStringList{"华联超市 ", "hlcs", "2", ""}
            << QStringList{"华联超市|hlcs|2|甲"} << "";
    }
    void saveCustomer() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, entry);
        QFETCH(QStringList, expected);
        QFETCH(QString, refusal);
        insertCustomers(stored);
        // The entry fields are passed by position: name, initials, phone, address.
        QCOMPARE(SaveCustomer(*f->dm, {entry[0], entry[1], entry[2], entry[3]}), refusal);
        QCOMPARE(MasterDataFixture::customers(), expected);
    }

    // Unlike SaveCustomer, UpdateCustomer writes every value, including empty ones, to the row
    // with that iid. Renaming to a name already stored is accepted and leaves two "李四" rows. A
    // refused update leaves both rows untouched.
    void updateCustomerWritesEveryValue() {
        insertCustomers({"张三|zs|1|甲", "李四|ls|2|乙"});
        const QString iid = iidOf("select iid from x_khmcb where khmc='张三'");
        QCOMPARE(UpdateCustomer(*f->dm, iid, {"李四", "ls", "", ""}), QString());
        QCOMPARE(MasterDataFixture::customers(), (QStringList{"李四|ls||", "李四|ls|2|乙"}));
        QCOMPARE(UpdateCustomer(*f->dm, iid, {"", "x", "9", "丙"}), CustomerNameRequired);
        QCOMPARE(MasterDataFixture::customers(), (QStringList{"李四|ls||", "李四|ls|2|乙"}));
    }

    void searchCustomers_data() {
        QTest::addColumn<QStringList>("stored"); // name|initials
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const QStringList people = {"张三|zs", "李四|ls", "王三|ws"};
        QTest::newRow("anywhere in the name") << people << "三" << QStringList{"张三", "王三"};
        QTest::newRow("mnemonic") << people << "s" << QStringList{"张三", "李四", "王三"};
        QTest::newRow("mnemonic, other case") << people << "ZS" << QStringList{"张三"};
        QTest::newRow("none") << people << "赵" << QStringList{};
        QTest::newRow("percent is literal") << QStringList{"100%|", "1000|"} << "100%" << QStringList{"100%"};
        QTest::newRow("underscore is literal") << QStringList{"a_b|", "axb|"} << "_" << QStringList{"a_b"};
        QTest::newRow("backslash is literal") << QStringList{"a\\b|", "ab|"} << "\\" << QStringList{"a\\b"};
        QTest::newRow("empty text: rows with a name or a mnemonic")
            << QStringList{"张三|zs", "<null>|<null>", "<null>|ww", "李四|<null>"} << ""
            << QStringList{"张三", "", "李四"};
    }
    void searchCustomers() {
        QFETCH(QStringList, stored);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        for (const QString& r : stored)
            insertRow(QStringLiteral("x_khmcb"), {"khmc", "pyzjh"}, r);
        OpenCustomerSearch(*f->dm, text);
        QCOMPARE(column(f->dm->qkh2, QStringLiteral("khmc")), found);
        // OpenCustomers loads every stored row into the same qkh2 dataset, including the rows the
        // search left out.
        OpenCustomers(*f->dm);
        QCOMPARE(f->dm->qkh2.recordCount(), stored.size());
    }

    // A goods row is matched by name and code together. Only the stored row with an empty model is
    // replaced, and rows with a model stay. When only model rows exist, one row without a model is
    // added.
    void saveGoods_data() {
        QTest::addColumn<QStringList>("stored"); // name|code|model|unit|price
        QTest::addColumn<QStringList>("entry");  // name, code, unit, price
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("new") << QStringList{} << QStringList{"可乐", "kl", "瓶", "3.5"}
                             << QStringList{"可乐|kl||瓶|3.5"} << "";
        QTest::newRow("same name, other code: a second row")
            << QStringList{"可乐|kl||瓶|3"} << QStringList{"可乐", "kl2", "瓶", "4"}
            << QStringList{"可乐|kl||瓶|3", "可乐|kl2||瓶|4"} << "";
        QTest::newRow("same name and code: replaced")
            << QStringList{"可乐|kl||瓶|3"} << QStringList{"可乐", "kl", "箱", "40"}
            << QStringList{"可乐|kl||箱|40"} << "";
        QTest::newRow("imported models stay")
            << QStringList{"可乐|kl|330ml|瓶|3", "可乐|kl|500ml|瓶|4", "可乐|kl||瓶|3"}
            << QStringList{"可乐", "kl", "瓶", "5"}
            << QStringList{"可乐|kl|330ml|瓶|3", "可乐|kl|500ml|瓶|4", "可乐|kl||瓶|5"} << "";
        QTest::newRow("only imported models: one plain row added")
            << QStringList{"可乐|kl|330ml|瓶|3"} << QStringList{"可乐", "kl", "瓶", "5"}
            << QStringList{"可乐|kl|330ml|瓶|3", "可乐|kl||瓶|5"} << "";
        // An empty price box is stored as 0.
        QTest::newRow("empty price is 0")
            << QStringList{} << QStringList{"水", "s", "瓶", ""} << QStringList{"水|s||瓶|0"} << "";
        // 9999999999.99 is accepted. One cent more, 10000000000, is refused in badPrice with
        // AmountBoundMessage.
        QTest::newRow("largest price") << QStringList{} << QStringList{"船", "c", "条", "9999999999.99"}
                                       << QStringList{"船|c||条|9999999999.99"} << "";
        // The floating-point tail is not stored; the row keeps 0.3.
        QTest::newRow("noise dropped") << QStringList{} << QStringList{"糖", "t", "包", "0.30000000000000004"}
                                       << QStringList{"糖|t||包|0.3"} << "";
        QTest::newRow("name trimmed")
            << QStringList{"可乐|kl||瓶|3"} << QStringList{" 可乐 ", "kl", "瓶", "4"}
            << QStringList{"可乐|kl||瓶|4"} << "";
        QTest::newRow("blank name refused")
            << QStringList{} << QStringList{"  ", "kl", "瓶", "5"} << QStringList{} << "名称不能为空！";
        QTest::newRow("empty name refused")
            << QStringList{"可乐|kl||瓶|3"} << QStringList{"", "kl", "瓶", "5"}
            << QStringList{"可乐|kl||瓶|3"} << "名称不能为空！";
    }
    void saveGoods() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, entry);
        QFETCH(QStringList, expected);
        QFETCH(QString, refusal);
        insertGoods(stored);
        // The fifth field, the model, is always empty here, and every row this call adds shows an
        // empty model.
        QCOMPARE(SaveGoods(*f->dm, {entry[0], entry[1], entry[2], entry[3], QString()}), refusal);
        QStringList rows = MasterDataFixture::goods();
        // Both lists are sorted, so the check does not depend on row order. A replaced row is a
        // new row, and its position may differ.
        rows.sort();
        expected.sort();
        QCOMPARE(rows, expected);
    }

    // Replacing goods adds a new row with a new iid instead of changing the old row.
    void replacedGoodsRowGetsANewId() {
        insertGoods({"可乐|kl||瓶|3"});
        const QString before = iidOf("select iid from x_spmcb");
        SaveGoods(*f->dm, {"可乐", "kl", "瓶", "4", ""});
        QVERIFY(iidOf("select iid from x_spmcb") != before);
    }

    // The first group cannot be read as a number: a decimal comma, fullwidth digits, a lone or
    // doubled minus sign, a unit suffix, inf, nan, and 1e400, which is beyond double range. Each
    // gets a message that quotes the text. The second group parses but lies outside the allowed
    // amount and gets AmountBoundMessage instead.
    void badPrice_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        for (const char* p : {"abc", "1,5", "１２", "-", "--1", "12元", "inf", "nan", "1e400"})
            QTest::newRow(p) << QString::fromUtf8(p)
                             << QStringLiteral("'%1'不是有效的数值").arg(QString::fromUtf8(p));
        for (const char* p : {"1e17", "10000000000", "-123456789012345678901234567890"})
            QTest::newRow(p) << QString::fromUtf8(p) << AmountBoundMessage(QString::fromUtf8(p));
    }
    // Both SaveGoods and UpdateGoods must throw ConversionError with the same message. Neither
    // call may change any row, which is checked against the snapshot at the end.
    void badPrice() {
        QFETCH(QString, price);
        QFETCH(QString, message);
        insertGoods({"可乐|kl||瓶|3", "茶|c|大|壶|8"});
        const QStringList before = MasterDataFixture::goods();
        try {
            SaveGoods(*f->dm, {"可乐", "kl", "瓶", price, ""});
            // This line is reached only if no exception was thrown.
            QFAIL("the box save took the price");
        } catch (const ConversionError& e) {
            QCOMPARE(e.text(), message);
        }
        const QString iid = iidOf("select iid from x_spmcb where spmc='茶'");
        try {
            UpdateGoods(*f->dm, iid, {"茶", "c", "壶", price, "大"});
            QFAIL("the dialog update took the price");
        } catch (const ConversionError& e) {
            QCOMPARE(e.text(), message);
        }
        QCOMPARE(MasterDataFixture::goods(), before);
    }

    // UpdateGoods writes the name, code, unit and price of the row with that iid and keeps its
    // model "330ml", while the 500ml row stays as it was. A refused update returns
    // GoodsNameRequired and changes nothing.
    void updateGoodsKeepsTheModel() {
        insertGoods({"可乐|kl|330ml|瓶|3", "可乐|kl|500ml|瓶|4"});
        const QString iid = iidOf("select iid from x_spmcb where xhgg='330ml'");
        QCOMPARE(UpdateGoods(*f->dm, iid, {"可乐听装", "klt", "听", "2.5", "330ml"}), QString());
        QCOMPARE(MasterDataFixture::goods(),
                 (QStringList{"可乐听装|klt|330ml|听|2.5", "可乐|kl|500ml|瓶|4"}));
        QCOMPARE(UpdateGoods(*f->dm, iid, {"", "klt", "听", "2.5", "330ml"}), GoodsNameRequired);
        QCOMPARE(MasterDataFixture::goods(),
                 (QStringList{"可乐听装|klt|330ml|听|2.5", "可乐|kl|500ml|瓶|4"}));
    }

    // Names and codes match only as prefixes, so "三" finds nothing. "kl" finds the code "kl01",
    // and codes match regardless of case. Wildcards match only themselves. An empty text lists
    // every row.
    void searchGoods_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("name prefix") << "张" << QStringList{"张三饼", "张三饼"};
        QTest::newRow("not inside the name") << "三" << QStringList{};
        QTest::newRow("code prefix") << "kl" << QStringList{"可乐"};
        QTest::newRow("code, other case") << "KL" << QStringList{"可乐"};
        QTest::newRow("percent is literal") << "100%" << QStringList{"100%果汁"};
        QTest::newRow("underscore is literal") << "a_" << QStringList{"a_b"};
        QTest::newRow("empty text: every row, by name and model")
            << "" << QStringList{"100%果汁", "1000果汁", "可乐", "张三饼", "张三饼", "a_b", "axb"};
    }
    void searchGoods() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        insertGoods({"张三饼|zsb|大|个|1", "可乐|kl01||瓶|3", "张三饼|zsb|小|个|1", "100%果汁|gz||瓶|5",
                     "1000果汁|gz2||瓶|5", "a_b|||个|1", "axb|||个|1"});
        OpenGoodsSearch(*f->dm, text);
        QCOMPARE(column(f->dm->qsp, QStringLiteral("spmc")), found);
        if (text.isEmpty())
            QCOMPARE(column(f->dm->qsp, QStringLiteral("xhgg")).mid(3, 2), (QStringList{"大", "小"}));
    }

    // The duplicate "现金" is kept, so names are not unique. The list is not in insertion order:
    // "微信" comes first. Row 1 is one of the two "现金" rows, and deleting by its iid removes only
    // that row.
    void paymentMethods() {
        for (const char* name : {"现金", "微信", "现金", "支付宝"})
            AddPaymentMethod(*f->dm, QString::fromUtf8(name));
        QCOMPARE(PaymentMethodNames(*f->dm), (QStringList{"微信", "现金", "现金", "支付宝"}));
        OpenPaymentMethods(*f->dm);
        QCOMPARE(column(f->dm->qfk, QStringLiteral("skfs")), (QStringList{"微信", "现金", "现金", "支付宝"}));
        f->dm->qfk.setCurrentRow(1);
        DeletePaymentMethod(*f->dm, f->dm->qfk.value(QStringLiteral("iid")));
        QCOMPARE(PaymentMethodNames(*f->dm), (QStringList{"微信", "现金", "支付宝"}));
    }

    // Saving "2" a second time replaces the row under a new iid instead of adding a duplicate. The
    // numbers are ordered as text, so "10" comes before "2".
    void tableNumbers() {
        for (const char* number : {"2", "10", "A1"})
            SaveTableNumber(*f->dm, QString::fromUtf8(number));
        const QString before = iidOf("select iid from x_zbhb where zbh='2'");
        SaveTableNumber(*f->dm, QStringLiteral("2"));
        QCOMPARE(TableNumbers(*f->dm), (QStringList{"10", "2", "A1"}));
        QVERIFY(iidOf("select iid from x_zbhb where zbh='2'") != before);
        OpenTableNumbers(*f->dm);
        QCOMPARE(column(f->dm->qzhcx, QStringLiteral("zbh")), (QStringList{"10", "2", "A1"}));
        // The current row after OpenTableNumbers is the first, "10", as the remaining list shows.
        DeleteTableNumber(*f->dm, f->dm->qzhcx.value(QStringLiteral("iid")));
        QCOMPARE(TableNumbers(*f->dm), (QStringList{"2", "A1"}));
    }

    // A write the database refuses leaves the tables as they were.
    void failedWritesLeaveTheTables() {
        // The rows are stored first, and only then are writes to the three tables set to fail.
        insertGoods({"可乐|kl||瓶|3"});
        insertCustomers({"张三|zs|1|甲"});
        SaveTableNumber(*f->dm, QStringLiteral("8"));
        for (const char* table : {"x_spmcb", "x_khmcb", "x_zbhb"})
            f->failWritesTo(QString::fromLatin1(table));
        // The snapshots are read after failures are injected, so reads still work while writes
        // fail.
        const QStringList goods = MasterDataFixture::goods();
        const QStringList customers = MasterDataFixture::customers();
        QVERIFY_THROWS_EXCEPTION(DbError, SaveGoods(*f->dm, {"可乐", "kl", "箱", "30", ""}));
        // One save hits a stored name and the other a new name, so both the update path and the
        // insert path must throw.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveCustomer(*f->dm, {"张三", "zs", "2", "乙"}));
        QVERIFY_THROWS_EXCEPTION(DbError, SaveCustomer(*f->dm, {"李四", "ls", "3", "丙"}));
        // Re-saving "8" replaces the stored row, as the tableNumbers test shows. After the
        // failure, "8" must still be listed, so no half of the replacement may remain.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveTableNumber(*f->dm, QStringLiteral("8")));
        QCOMPARE(MasterDataFixture::goods(), goods);
        QCOMPARE(MasterDataFixture::customers(), customers);
        QCOMPARE(TableNumbers(*f->dm), QStringList{"8"});
    }

    // Odd typed texts are stored and found as typed, and change nothing else.
    void oddTexts_data() {
        // Each data row's tag is its first 12 characters.
        QTest::addColumn<QString>("text");
        for (const QString& t : OddTexts)
            QTest::newRow(qPrintable(t.left(12))) << t;
    }
    void oddTexts() {
        QFETCH(QString, text);
        insertCustomers({"平常|pc|1|甲"});
        insertGoods({"平常|pc||个|1"});
        // The same text goes into every box, with the price fixed at "1".
        QCOMPARE(SaveCustomer(*f->dm, {text, text, text, text}), QString());
        QCOMPARE(SaveGoods(*f->dm, {text, text, text, "1", ""}), QString());
        AddPaymentMethod(*f->dm, text);
        SaveTableNumber(*f->dm, text);
        const QString row = QStringList{text, text, text, text}.join('|');
        // The odd row is added next to the plain row, which is unchanged. This also shows the
        // SQL-shaped text deleted nothing.
        QCOMPARE(MasterDataFixture::customers(), (QStringList{"平常|pc|1|甲", row}));
        QCOMPARE(MasterDataFixture::goods(),
                 (QStringList{"平常|pc||个|1", QStringList{text, text, "", text, "1"}.join('|')}));
        QCOMPARE(PaymentMethodNames(*f->dm), QStringList{text});
        QCOMPARE(TableNumbers(*f->dm), QStringList{text});
        // Only the odd row must be found, not "平常". For "100%" and "a_b", this shows the wildcards
        // are matched literally.
        OpenCustomerSearch(*f->dm, text);
        QCOMPARE(column(f->dm->qkh2, QStringLiteral("khmc")), QStringList{text});
        OpenGoodsSearch(*f->dm, text);
        QCOMPARE(column(f->dm->qsp, QStringLiteral("spmc")), QStringList{text});
    }
};

// The test runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestMasterDataRules)
#include "tst_masterdata_rules.moc"
