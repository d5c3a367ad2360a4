// The queue page driven by keys as a keyboard sends them (each with the window system's time, a press
// before its release, a release that may reach no window of the program): the login by Enter, the call
// keys, the special call and the entry edit, each acting on the first press.
#include "Controls.h"
#include "KeyScript.h"
#include "MainWindowLogin.h"
#include "QueueFixture.h"
#include "app/dl.h"
#include "platform/ui/SafeApplication.h"
#include "queue/QueuePanel.h"
#include "queue/tfgl.h"
#include "queue/xgxmz.h"
#include "shell/main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

class TestQueueKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<QueueFixture> f;
    std::unique_ptr<TFormmain> window;

    QueuePanel* panel() const { return control<QueuePanel>(window.get(), QStringLiteral("QueuePanel")); }

    void registerEntry(const QString& topic, const QString& text) {
        control<QComboBox>(panel(), QStringLiteral("cbyt"))->setEditText(topic);
        control<QLineEdit>(panel(), QStringLiteral("Edit50"))->setText(text);
        control<QPushButton>(panel(), QStringLiteral("BitBtn71"))->click();
    }

    template <class Dialog> static bool isUp() {
        return qobject_cast<Dialog*>(QApplication::activeWindow()) != nullptr;
    }

private Q_SLOTS:
    void init() { f = std::make_unique<QueueFixture>(); }

    void cleanup() {
        window.reset();
        f.reset();
    }

    // The login closes on the Enter press, so its release reaches no window; F2 and F5 go to
    // shortcuts. The Enter in 插队议题特呼 after them is a new press and calls the topic it offers.
    void loginByEnterThenF2F5Enter() {
        window = std::make_unique<TFormmain>(*f->dm, *f->settings);
        KeyScript keys;
        keys.waitFor([this] { return LoginDialog(window.get()) && isUp<TFormdl>(); })
            .then([this] {
                TFormdl* login = LoginDialog(window.get());
                control<QLineEdit>(login, QStringLiteral("combobox1"))->setText(QStringLiteral("005"));
                control<QLineEdit>(login, QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
                control<QLineEdit>(login, QStringLiteral("Edit1"))->setFocus();
            })
            .press(Qt::Key_Return, 10000)
            .waitFor([this] { return window->session().loginOk && !QApplication::activeModalWidget(); })
            .then([this] {
                if (!QApplication::activeWindow()) // the window manager's part, where there is one
                    QApplication::setActiveWindow(window.get());
                registerEntry(QStringLiteral("A"), QStringLiteral("a1"));
                registerEntry(QStringLiteral("B"), QStringLiteral("b1"));
                registerEntry(QStringLiteral("C"), QStringLiteral("c1"));
            })
            .tap(Qt::Key_F2, 11500, 90)
            .press(Qt::Key_F5, 12500)
            .waitFor([] { return isUp<TFormtfgl>(); })
            .release(Qt::Key_F5, 12590)
            .tap(Qt::Key_Return, 14000, 80);
        window->show();
        QVERIFY(keys.run());
        QVERIFY(window->session().loginOk);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(panel()->statusPanelText(2), QStringLiteral("B"));
        QCOMPARE(QueueFixture::rows("select dqyt from x_pdhmb order by iid"),
                 (QList<QStringList>{{"A"}, {"B"}}));
        QCOMPARE(f->boxes, QStringList());
    }

    // 修改 pressed with Enter, 确定 with Enter: the keyboard is back in the window and F2 calls at once.
    void editThenF2Calls() {
        window = LogInMainWindow(*f->dm, *f->settings);
        QVERIFY(window->session().loginOk);
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        registerEntry(QStringLiteral("A"), QStringLiteral("a1"));
        control<QPushButton>(panel(), QStringLiteral("BitBtn72"))->setFocus();
        KeyScript keys;
        keys.press(Qt::Key_Return, 20000)
            .waitFor([] { return isUp<TFormxgxmz>(); })
            .release(Qt::Key_Return, 20080)
            .then([] { QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("wang")); })
            .tap(Qt::Key_Return, 21000, 80)
            .waitFor([] { return !QApplication::activeModalWidget(); })
            .tap(Qt::Key_F2, 22000, 80);
        QVERIFY(keys.run());
        QCOMPARE(QueueFixture::entries(), QStringList());
        QCOMPARE(QueueFixture::rows("select dqyt, trim(pdhm) from x_pdhmb"),
                 (QList<QStringList>{{"A", "wang"}}));
        QCOMPARE(panel()->statusPanelText(2), QStringLiteral("A"));
    }
};

int main(int argc, char** argv) {
    SafeApplication app(argc, argv);
    TestQueueKeys test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_queuekeys.moc"
