// One length limit for every free-text field: a longer text is refused by the rules with a message naming
// the field, on both databases alike; texts at the limit are stored and indexed by both.
#include "AppGlobals.h"
#include "bills/rules/BillLines.h"
#include "bills/rules/Customers.h"
#include "bills/rules/Goods.h"
#include "finance/rules/Receipts.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/TextLimit.h"
#include "queue/rules/Topics.h"
#include "queue/rules/WaitingList.h"

#include <QTest>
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
    void init() {
        m_app = std::make_unique<AppGlobals>();
        m_app->settings->setDeskId(QStringLiteral("desk-a"));
        m_app->settings->setRememberPrice(true);
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 30, 15)));
    }
    void cleanup() {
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
        const QString longText = variedChinese(900);
        const QString name = QStringLiteral("张三");
        try {
            if (where == QLatin1String("entry"))
                RegisterEntry(*DemoDM, longText, QStringLiteral("工作报告"), Today, QStringLiteral("12"));
            else if (where == QLatin1String("entry topic"))
                RegisterEntry(*DemoDM, name, longText, Today, QStringLiteral("12"));
            else if (where == QLatin1String("topic"))
                AddTopic(*DemoDM, longText);
            else if (where == QLatin1String("customer"))
                SaveCustomer(*DemoDM, {longText, QStringLiteral("zs"), {}, {}});
            else if (where == QLatin1String("goods"))
                SaveGoods(*DemoDM,
                          {longText, QStringLiteral("sp"), QStringLiteral("个"), QStringLiteral("1"), {}});
            else if (where == QLatin1String("line customer"))
                AddLine(*DemoDM, *m_app->settings, line(longText, QStringLiteral("苹果")));
            else if (where == QLatin1String("line goods"))
                AddLine(*DemoDM, *m_app->settings, line(name, longText));
            else if (where == QLatin1String("receipt customer"))
                SaveReceipt(*DemoDM,
                            {QStringLiteral("预付款"), QStringLiteral("100"), Today, longText, {}, {}},
                            QStringLiteral("005"));
            else
                SaveReceipt(*DemoDM, {longText, QStringLiteral("100"), Today, name, {}, {}},
                            QStringLiteral("005"));
            QFAIL("a text of 900 characters was stored");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), field + QStringLiteral("不能超过200个字"));
        }
        QCOMPARE(AppGlobals::sqlRows(QStringLiteral("select count(*) from %1").arg(table), QLatin1Char('/')),
                 QStringList{QStringLiteral("0")});
    }

    // The widest index over free text holds customer, goods and model together: three texts at the limit.
    void textsAtTheLimitAreStoredAndIndexed() {
        const QString customer = variedChinese(kTextLimit, 1);
        const QString goods = variedChinese(kTextLimit, 2);
        const QString spec = variedChinese(kTextLimit, 3);
        AddLine(*DemoDM, *m_app->settings, line(customer, goods, spec));
        const QString topic = variedChinese(kTextLimit, 4);
        const QString entry = variedChinese(kTextLimit, 5);
        RegisterEntry(*DemoDM, entry, topic, Today, QStringLiteral("12"));

        QCOMPARE(
            AppGlobals::sqlRows(QStringLiteral("select khmc, spmc, xhgg from x_khdjb"), QLatin1Char('|')),
            QStringList{customer + QLatin1Char('|') + goods + QLatin1Char('|') + spec});
        QCOMPARE(AppGlobals::sqlRows(QStringLiteral("select xm, dqyt from x_waitb"), QLatin1Char('|')),
                 QStringList{entry + QLatin1Char('|') + topic});
    }

private:
    std::unique_ptr<AppGlobals> m_app;
};

QTEST_MAIN(TestTextLimit)
#include "tst_textlimit.moc"
