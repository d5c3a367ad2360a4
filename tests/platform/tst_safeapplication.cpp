// The event boundary: an error raised by a handler is shown in a message box and the program goes on.
#include "platform/data/AppError.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SafeApplication.h"

#include <QPushButton>
#include <QTest>

class TestSafeApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handlerErrorsAreShownAndTheProgramGoesOn_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("database error") << 0 << "无法连接到服务器";
        QTest::newRow("conversion error") << 1 << "'abc'不是有效的日期";
        QTest::newRow("other exception") << 2 << "unexpected failure";
    }
    void handlerErrorsAreShownAndTheProgramGoesOn() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QList<QPair<Msg::Kind, QString>> boxes;
        Msg::setHandler([&](Msg::Kind k, const QString&, const QString& text) {
            boxes.append({k, text});
            return true;
        });
        int clicks = 0;
        QPushButton button;
        connect(&button, &QPushButton::clicked, this, [&] {
            ++clicks;
            if (kind == 0)
                throw DbError(shown);
            if (kind == 1)
                throw ConversionError(shown);
            throw std::runtime_error(shown.toStdString());
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().first, Msg::Kind::Error);
        QCOMPARE(boxes.first().second, shown);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(boxes.size(), 2);
        Msg::setHandler({});
    }
};

int main(int argc, char** argv) {
    SafeApplication app(argc, argv);
    TestSafeApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_safeapplication.moc"
