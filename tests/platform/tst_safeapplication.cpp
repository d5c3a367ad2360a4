// The event boundary: an error raised by a handler is shown in a message box and the program goes on;
// a held Enter or function key acts once, whatever the window system marks; a dialog that closes hands
// the keyboard back to the control that opened it.
#include "platform/data/AppError.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SafeApplication.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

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

    // Key events as the window system sends them, none marked as a repeat unless "+" says so: "P1000"
    // a press at 1000 ms, "R1660" a release; "A" before the time is another key, "S" F7 (when the key
    // is Enter). Enter is taken by an edit, F7 by a shortcut of the window.
    void heldKeyActsOnce_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("acts");
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_F7)}) {
            const char* k = key == Qt::Key_F7 ? "F7" : "Enter";
            QTest::addRow("%s held: release and press of one time", k)
                << key << "P1000 R1660 P1660 R1700 P1700 R1740 P1740 R1900" << 1;
            QTest::addRow("%s held: marked repeats", k) << key << "P1000 P+1660 P+1700 R1900" << 1;
            QTest::addRow("%s pressed twice", k) << key << "P1000 R1100 P1500 R1600" << 2;
            QTest::addRow("%s made by the program", k) << key << "P0 R0 P0 R0" << 2;
        }
        // After a dialog: presses, no release between them (the shortcut check cannot tell them).
        QTest::newRow("Enter held: presses without release")
            << int(Qt::Key_Return) << "P1000 P1660 P1700 R1900" << 1;
        QTest::newRow("Enter released elsewhere, another key")
            << int(Qt::Key_Return) << "P1000 AP1500 AR1550 P1600" << 2;
        // A release no window of ours received (the dialog closed on the press): the next press acts
        // after a pause, or after a key that reached a shortcut.
        QTest::newRow("Enter released nowhere, pressed after a pause")
            << int(Qt::Key_Return) << "P1000 P2500 R2501" << 2;
        QTest::newRow("Enter released nowhere, scanner taps a second apart")
            << int(Qt::Key_Return) << "P1000 P2000 P3000 R3001" << 3;
        QTest::newRow("Enter released nowhere, F7 to its shortcut")
            << int(Qt::Key_Return) << "P1000 SP1300 SR1350 P1500 R1550" << 3;
        QTest::newRow("F7 released nowhere, pressed after a pause")
            << int(Qt::Key_F7) << "P1000 P2500 R2501" << 2;
    }
    void heldKeyActsOnce() {
        QFETCH(int, key);
        QFETCH(QString, events);
        QFETCH(int, acts);
        QWidget window;
        auto* edit = new QLineEdit(&window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(edit);
        int acted = 0;
        connect(edit, &QLineEdit::returnPressed, this, [&] { ++acted; });
        auto* shortcut = new QShortcut(Qt::Key_F7, &window);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [&] { ++acted; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        for (QString event : events.split(' ')) {
            const bool other = event.startsWith('A');
            const bool shortcutKey = event.startsWith('S');
            const int code = other ? Qt::Key_A : shortcutKey ? Qt::Key_F7 : key;
            const QString text = other ? "a" : code == Qt::Key_Return ? "\r" : QString();
            event.remove(0, other || shortcutKey ? 1 : 0);
            const bool press = event.startsWith('P');
            const bool marked = event.at(1) == '+';
            const ulong time = event.mid(marked ? 2 : 1).toULong();
            if (press && qt_sendShortcutOverrideEvent(edit, time, code, Qt::NoModifier, text, marked))
                continue; // the shortcut took it
            QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, code, Qt::NoModifier, text, marked);
            e.setTimestamp(time);
            QApplication::sendEvent(edit, &e);
        }
        QCOMPARE(acted, acts);
    }

    // The dialog is closed by Enter; the keyboard comes back to the window, where the control that
    // opened it has the focus, or, when that control went meanwhile, the window's first control.
    void dialogHandsTheKeyboardBack_data() {
        QTest::addColumn<bool>("openerGoes");
        QTest::newRow("to the control that opened it") << false;
        QTest::newRow("to the window when the control went") << true;
    }
    void dialogHandsTheKeyboardBack() {
        QFETCH(bool, openerGoes);
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* opener = new QPushButton(QStringLiteral("修改"), &window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(first);
        window.layout()->addWidget(opener);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        opener->setFocus();
        bool shown = false;
        connect(opener, &QPushButton::clicked, this, [&] {
            QDialog dialog(&window);
            auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
            connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
            QTimer::singleShot(0, &dialog, [&] {
                shown = QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; });
                if (openerGoes)
                    opener->hide();
                ok->setFocus();
                QTest::keyClick(ok, Qt::Key_Return);
            });
            dialog.exec();
        });
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(shown);
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), openerGoes ? static_cast<QWidget*>(first) : opener);
    }
};

int main(int argc, char** argv) {
    SafeApplication app(argc, argv);
    TestSafeApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_safeapplication.moc"
