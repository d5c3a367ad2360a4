// Handlers connected through the guard: they get the signal's arguments when they take them, run without
// them when they do not, and an error they raise is shown while later signals still reach them.
#include "platform/data/AppError.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>
#include <QTest>

class Receiver : public QObject {
    Q_OBJECT
public:
    void withText(const QString& text) {
        texts << text;
        if (text == QStringLiteral("坏"))
            throw ConversionError(QStringLiteral("'坏'不是有效的数字"));
    }
    void withoutArguments() { ++plainCalls; }

    QStringList texts;
    int plainCalls = 0;
};

class TestGuarded : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handlersGetTheArgumentsTheyTakeAndErrorsAreShown() {
        QStringList shown;
        Msg::setHandler([&](Msg::Kind, const QString&, const QString& text) {
            shown << text;
            return true;
        });
        QLineEdit edit;
        Receiver receiver;
        connectGuarded(&edit, &QLineEdit::textChanged, &receiver, &Receiver::withText);
        connectGuarded(&edit, &QLineEdit::textChanged, &receiver, &Receiver::withoutArguments);
        connectGuarded(&edit, &QLineEdit::textChanged, &receiver,
                       [](Receiver* r) { r->texts << QStringLiteral("lambda"); });

        edit.setText(QStringLiteral("坏"));
        edit.setText(QStringLiteral("好"));

        QCOMPARE(receiver.texts, (QStringList{"坏", "lambda", "好", "lambda"}));
        QCOMPARE(receiver.plainCalls, 2);
        QCOMPARE(shown, QStringList{"'坏'不是有效的数字"});
        Msg::setHandler({});
    }
};

QTEST_MAIN(TestGuarded)
#include "tst_guarded.moc"
