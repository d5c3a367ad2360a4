// One length limit for every free-text field: a longer text is refused by the rules with a message naming
// the field, on both databases alike; texts at the limit are stored and indexed by both.
#include "AppGlobals.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/Customers.h"
#include "bills/rules/Goods.h"
#include "finance/rules/Receipts.h"
#include "finance/rules/SavedStatements.h"
#include "finance/rules/Statement.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/TextLimit.h"
#include "queue/rules/Topics.h"
#include "queue/rules/WaitingList.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {

const QString Today = QStringLiteral("2024-05-07");

// Chinese characters that do not repeat, so that no database can compress them: 3 bytes each in UTF-8.
QString variedChinese(int count, int start = 0) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(0x4E00 + (start + i * 37) % 0x5000);
    return text;
}

// count characters of one script, varied likewise: plain letters (1 byte each in UTF-8), Chinese (3),
// emoji and rare Chinese characters outside the BMP (4 bytes, two UTF-16 units); "letters+emoji" is
// letters ending in one emoji.
QString variedText(const QString& script, int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        char32_t c = 0;
        if (script == QLatin1String("letters") || (script == QLatin1String("letters+emoji") && i < count - 1))
            c = U'a' + char32_t(i * 7 % 26);
        else if (script == QLatin1String("chinese"))
            c = 0x4E00 + char32_t(i * 37 % 0x5000);
        else if (script == QLatin1String("emoji") || script == QLatin1String("letters+emoji"))
            c = 0x1F300 + char32_t(i * 7 % 0x250);
        else
            c = 0x20000 + char32_t(i * 37 % 0xA6D0);
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

LineEntry line(const QString& customer, const QString& goods, const QString& spec = QString()) {
    LineEntry e;
    e.date = Today;
    e.number = QStringLiteral("20240507000001");
    e.customer = customer;
    e.goods = goods;
    e.spec = spec;
    e.price = QStringLiteral("10");
    e.quantity = QStringLiteral("1");
    e.amount = QStringLiteral("10");
    return e;
}

} // namespace

class TestTextLimit : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row, so each row gets its own AppGlobals, and with it its own
    // settings and data manager.
    void init() {
        m_app = std::make_unique<AppGlobals>();
        m_app->settings->setDeskId(QStringLiteral("desk-a"));
        m_app->settings->setRememberPrice(true);
        // Fixes the clock at 2024-05-07 09:30:15 so that anything the rules stamp with "now" falls
        // on the same day as Today and the bill line dates.
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 30, 15)));
    }
    void cleanup() {
        // Clears the fixed time before the globals are destroyed, so the override never outlives
        // the row that set it.
        Convert::setFixedNow({});
        m_app.reset();
    }

    // About 900 varied characters (2,700 bytes): one database stored them, the other refused the index row.
    void longTextsAreRefused_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("table");
        QTest::newRow("entry") << "entry"
                               << "登记内容"
                               << "x_waitb";
        QTest::newRow("topic of an entry") << "entry topic"
                                           << "议题"
                                           << "x_waitb";
        QTest::newRow("topic list") << "topic"
                                    << "议题"
                                    << "x_dqytb";
        QTest::newRow("customer") << "customer"
                                  << "客户名称"
                                  << "x_khmcb";
        QTest::newRow("goods") << "goods"
                               << "商品名称"
                               << "x_spmcb";
        QTest::newRow("bill line customer") << "line customer"
                                            << "客户名称"
                                            << "x_djmxlsb";
        QTest::newRow("bill line goods") << "line goods"
                                         << "商品名称"
                                         << "x_djmxlsb";
        QTest::newRow("receipt customer") << "receipt customer"
                                          << "客户名称"
                                          << "x_hkb";
        QTest::newRow("receipt summary") << "receipt summary"
                                         << "摘要"
                                         << "x_hkb";
    }
    void longTextsAreRefused() {
        QFETCH(QString, where);
        QFETCH(QString, field);
        QFETCH(QString, table);
        // Nine hundred characters is far over kTextLimit. Three UTF-8 bytes each gives 2,700
        // bytes.
        const QString longText = variedChinese(900);
        const QString name = QStringLiteral("张三");
        try {
            // Only the field under test gets longText. Every other argument is short and valid, so
            // the refusal can only be about that field.
            if (where == QLatin1String("entry"))
                RegisterEntry(*m_app->dm, longText, QStringLiteral("工作报告"), Today, QStringLiteral("12"));
            else if (where == QLatin1String("entry topic"))
                RegisterEntry(*m_app->dm, name, longText, Today, QStringLiteral("12"));
            else if (where == QLatin1String("topic"))
                AddTopic(*m_app->dm, longText);
            else if (where == QLatin1String("customer"))
                SaveCustomer(*m_app->dm, {longText, QStringLiteral("zs"), {}, {}});
            else if (where == QLatin1String("goods"))
                SaveGoods(*m_app->dm,
                          {longText, QStringLiteral("sp"), QStringLiteral("个"), QStringLiteral("1"), {}});
            else if (where == QLatin1String("line customer"))
                AddLine(*m_app->dm, *m_app->settings, line(longText, QStringLiteral("苹果")));
            else if (where == QLatin1String("line goods"))
                AddLine(*m_app->dm, *m_app->settings, line(name, longText));
            else if (where == QLatin1String("receipt customer"))
                SaveReceipt(*m_app->dm,
                            {QStringLiteral("预付款"), QStringLiteral("100"), Today, longText, {}, {}},
                            QStringLiteral("005"));
            else
                SaveReceipt(*m_app->dm, {longText, QStringLiteral("100"), Today, name, {}, {}},
                            QStringLiteral("005"));
            // Reached only when no AppError was thrown, meaning the long text got through.
            QFAIL("a text of 900 characters was stored");
        } catch (const AppError& e) {
            // The message must be exactly the field name followed by the fixed suffix. A refusal
            // for some other reason, or naming another field, fails here.
            QCOMPARE(e.text(), field + QStringLiteral("不能超过200个字"));
        }
        // The count query has one column, so the separator makes no difference. A result of "0"
        // shows the refused call left no partial row behind.
        QCOMPARE(AppGlobals::sqlRows(QStringLiteral("select count(*) from %1").arg(table), QLatin1Char('/')),
                 QStringList{QStringLiteral("0")});
    }

    // A text stored longer than the limit (by an earlier version or another tool) is written back as it is
    // when the edit left it unchanged; changed, it is refused with its field's message and stays stored.
    void storedLongTextSavedBack_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored"); // the select that reads the text back
        QTest::addColumn<bool>("changed");
        const QList<QStringList> rules{{"customer", "客户名称", "select khmc from x_khmcb"},
                                       {"goods", "商品名称", "select spmc from x_spmcb"},
                                       {"meeting name", "会议名称", "select fymc from x_fymcb"}};
        for (const QStringList& r : rules) {
            QTest::addRow("%s, unchanged", qPrintable(r[0])) << r[0] << r[1] << r[2] << false;
            QTest::addRow("%s, changed", qPrintable(r[0])) << r[0] << r[1] << r[2] << true;
        }
    }
    void storedLongTextSavedBack() {
        QFETCH(QString, where);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(bool, changed);
        // 250 characters is over the limit, so the text can only get in by raw SQL. The changed
        // variant has 251 characters and differs from what is stored.
        const QString longText = variedChinese(250);
        const QString saved = changed ? longText + QStringLiteral("x") : longText;
        TDemoDM& dm = *m_app->dm;
        // Reads the newest row's iid as text. This identifies the row just inserted by raw SQL
        // when it is the highest one.
        const auto lastId = [](const QString& table) {
            return AppGlobals::sqlRows(QStringLiteral("select max(iid) from %1").arg(table),
                                       QLatin1Char('|'))[0];
        };
        QString refusal;
        try {
            if (where == QLatin1String("customer")) {
                // Raw SQL bypasses the rules, which would refuse 250 characters. The varied
                // Chinese text contains no quote, so splicing it into the literal keeps the
                // statement valid.
                AppGlobals::exec(
                    QStringLiteral("insert into x_khmcb(khmc,pyzjh,khdh,khdz) values('%1','zs','','')")
                        .arg(longText));
                // An empty string means the update was accepted. When the text was changed the
                // call throws instead, so this comparison is skipped and the catch records the
                // message.
                QCOMPARE(UpdateCustomer(dm, lastId(QStringLiteral("x_khmcb")),
                                        {saved, QStringLiteral("zs"), {}, {}}),
                         QString());
            } else if (where == QLatin1String("goods")) {
                AppGlobals::exec(
                    QStringLiteral("insert into x_spmcb(spmc,pyzjh,dw,dj,xhgg) values('%1','sp','个',1,'')")
                        .arg(longText));
                QCOMPARE(
                    UpdateGoods(dm, lastId(QStringLiteral("x_spmcb")),
                                {saved, QStringLiteral("sp"), QStringLiteral("个"), QStringLiteral("2"), {}}),
                    QString());
            } else {
                // Sets fymc on every row of x_fymcb, so whichever row SaveMeetingName uses starts
                // with the long text.
                AppGlobals::exec(QStringLiteral("update x_fymcb set fymc='%1'").arg(longText));
                SaveMeetingName(dm, saved);
            }
        } catch (const AppError& e) {
            refusal = e.text();
        }
        // Unchanged saves must pass silently. Changed saves must be refused with this field's
        // message.
        QCOMPARE(refusal, changed ? field + QStringLiteral("不能超过200个字") : QString());
        // In both cases the stored value must still be the original 250 characters: written back
        // as is, or left untouched by the refusal.
        QCOMPARE(AppGlobals::sqlRows(stored, QLatin1Char('|')), QStringList{longText});
    }

    // The limit counts characters as its message does, whatever their UTF-8 or UTF-16 size: every rule
    // stores a text of 200 and refuses one of 201, with the same message on both databases.
    void limitCountsCharacters_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("count");
        for (const char* script : {"letters", "chinese", "emoji", "rare chinese", "letters+emoji"}) {
            // Testing kTextLimit and kTextLimit + 1 puts each script exactly on both sides of the
            // boundary. For example, 200 emoji are 800 UTF-8 bytes and 400 UTF-16 units, yet must
            // still be accepted.
            for (const int count : {kTextLimit, kTextLimit + 1})
                QTest::addRow("%s, %d", script, count) << QString::fromLatin1(script) << count;
        }
    }
    void limitCountsCharacters() {
        QFETCH(QString, script);
        QFETCH(int, count);
        const QString text = variedText(script, count);
        // name labels failure messages, field is the expected message prefix, and run performs the
        // save for one rule.
        struct Rule {
            const char* name;
            const char* field;
            const char* stored; // the select that reads the text back
            std::function<void()> run;
        };
        TDemoDM& dm = *m_app->dm;
        const QString name = QStringLiteral("张三");
        // All rules run on the same text within one row. The lambdas capture text, dm and name by
        // reference, which stay alive for the whole loop.
        const Rule rules[] = {
            {"customer", "客户名称", "select khmc from x_khmcb",
             [&] {
                 SaveCustomer(dm, {text, QStringLiteral("zs"), {}, {}});
             }},
            {"goods", "商品名称", "select spmc from x_spmcb",
             [&] {
                 SaveGoods(dm, {text, QStringLiteral("sp"), QStringLiteral("个"), QStringLiteral("1"), {}});
             }},
            {"bill line", "客户名称", "select khmc from x_djmxlsb",
             [&] { AddLine(dm, *m_app->settings, line(text, QStringLiteral("苹果"))); }},
            {"receipt", "客户名称", "select khmc from x_hkb",
             [&] {
                 SaveReceipt(dm, {QStringLiteral("预付款"), QStringLiteral("100"), Today, text, {}, {}},
                             QStringLiteral("005"));
             }},
            {"topic", "议题", "select dqyt from x_dqytb", [&] { AddTopic(dm, text); }},
            {"entry", "登记内容", "select xm from x_waitb",
             [&] { RegisterEntry(dm, text, QStringLiteral("工作报告"), Today, QStringLiteral("12")); }},
            {"statement", "客户名称", "select khmc from x_cwhzb_bak",
             [&] {
                 // The customer text reaches x_cwhzb_bak only after SaveStatement. Both steps are
                 // therefore part of the rule.
                 const qint64 id = BuildStatement(dm, {text, Today, Today}, name);
                 QVERIFY(SaveStatement(dm, id));
             }},
        };
        // Each rule catches its own AppError, so a refusal by one rule does not stop the others
        // from being checked.
        for (const Rule& rule : rules) {
            const QString field = QString::fromUtf8(rule.field);
            QString refusal;
            try {
                rule.run();
            } catch (const AppError& e) {
                refusal = e.text();
            }
            const QStringList stored =
                AppGlobals::sqlRows(QString::fromLatin1(rule.stored), QLatin1Char('|'));
            // At the limit the text must be accepted and read back as the only row. One character
            // over, it must be refused with this field's message and the table must stay empty.
            if (count <= kTextLimit) {
                QVERIFY2(refusal.isEmpty(),
                         qPrintable(QLatin1String(rule.name) + QStringLiteral(": ") + refusal));
                QVERIFY2(stored == QStringList{text}, rule.name);
            } else {
                QVERIFY2(refusal == field + QStringLiteral("不能超过200个字"),
                         qPrintable(QLatin1String(rule.name) + QStringLiteral(": ") + refusal));
                QVERIFY2(stored.isEmpty(), rule.name);
            }
        }
    }

    // The widest index over free text holds customer, goods and model together: three texts at the limit,
    // also of characters that take four bytes; the goods' sort key holds name and model (the line added
    // the goods too, as the program remembers them).
    void textsAtTheLimitAreStoredAndIndexed_data() {
        // Only scripts of three or four UTF-8 bytes per character are used here, since these make
        // the index rows widest.
        QTest::addColumn<QString>("script");
        for (const char* script : {"chinese", "emoji", "rare chinese"})
            QTest::newRow(script) << QString::fromLatin1(script);
    }
    void textsAtTheLimitAreStoredAndIndexed() {
        QFETCH(QString, script);
        // Builds kTextLimit + start characters and drops the first start of them. Each character
        // depends only on its position, so the dropped part equals variedText(script, start), and
        // dropping by its size() counts UTF-16 units without splitting a surrogate pair. For
        // example, emoji with start 2 gives 202 emoji in 404 units; mid(4) leaves exactly 200.
        const auto atLimit = [&script](int start) {
            return variedText(script, kTextLimit + start).mid(variedText(script, start).size());
        };
        // Distinct starts shift the sequence, so customer, goods, spec, topic, entry and code are
        // six different texts of 200 characters each.
        const QString customer = atLimit(1);
        const QString goods = atLimit(2);
        const QString spec = atLimit(3);
        // One line carries three texts at the limit together, matching the combined index over
        // customer, goods and model.
        AddLine(*m_app->dm, *m_app->settings, line(customer, goods, spec));
        const QString topic = atLimit(4);
        const QString entry = atLimit(5);
        RegisterEntry(*m_app->dm, entry, topic, Today, QStringLiteral("12"));
        const QString code = atLimit(6);
        // The goods are saved with a 200-character code and no model first. The update below then
        // adds the model, so name and model reach the sort key together.
        QCOMPARE(SaveGoods(*m_app->dm, {goods, code, QStringLiteral("个"), QStringLiteral("1"), {}}),
                 QString());
        const QString goodsId =
            AppGlobals::sqlRows(QStringLiteral("select max(iid) from x_spmcb"), QLatin1Char('|'))[0];
        // An empty string means the update on the newest goods row was accepted.
        QCOMPARE(
            UpdateGoods(*m_app->dm, goodsId, {goods, code, QStringLiteral("个"), QStringLiteral("1"), spec}),
            QString());

        // x_khdjb must hold exactly one row, with all three texts intact.
        QCOMPARE(
            AppGlobals::sqlRows(QStringLiteral("select khmc, spmc, xhgg from x_khdjb"), QLatin1Char('|')),
            QStringList{customer + QLatin1Char('|') + goods + QLatin1Char('|') + spec});
        QCOMPARE(AppGlobals::sqlRows(QStringLiteral("select xm, dqyt from x_waitb"), QLatin1Char('|')),
                 QStringList{entry + QLatin1Char('|') + topic});
        // contains is used rather than equality because x_spmcb may also hold the row that AddLine
        // made for the same goods.
        QVERIFY(AppGlobals::sqlRows(QStringLiteral("select spmc, pyzjh, xhgg from x_spmcb"), QLatin1Char('|'))
                    .contains(goods + QLatin1Char('|') + code + QLatin1Char('|') + spec));
    }

private:
    // Owned by the test, created in init and destroyed in cleanup for every data row.
    std::unique_ptr<AppGlobals> m_app;
};

// Provides main(), which runs every private slot, with init and cleanup around each data row.
QTEST_MAIN(TestTextLimit)
#include "tst_textlimit.moc"
