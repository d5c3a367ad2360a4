// The queue page driven by keys as a keyboard sends them (each with the window system's time, a press
// before its release, a release that may reach no window of the program): the login by Enter, the call
// keys, the special call and the entry edit, each acting on the first press; PageDown held through the
// waiting list.
#include "Controls.h"
#include "KeyScript.h"
#include "MainWindowLogin.h"
#include "QueueFixture.h"
#include "StatementWatch.h"
#include "app/dl.h"
#include "platform/grid/ListGrid.h"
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

    // PageDown held through rows the list has read once sends nothing to the database, on either:
    // each page comes from the rows kept. Reading the list again is seen, so the watch sees.
    void heldPageDownThroughReadRowsSendsNothing() {
        constexpr int Rows = 2000; // several batches past the first
        AppGlobals::exec(
            QStringLiteral("insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) select '第' || i || "
                           "'位', '%1', '%1 09:00:00', '否', '议题' || (i % 50), 'z' || (i % 50), "
                           "i % 50 from (with recursive n(i) as (select 1 union all select i + 1 "
                           "from n where i < %2) select i from n) as s")
                .arg(QueueFixture::Today)
                .arg(Rows));
        window = LogInMainWindow(*f->dm, *f->settings);
        QVERIFY(window->session().loginOk);
        window->resize(1024, 768);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* grid = control<ListGrid>(panel(), QStringLiteral("DBGrid13"));
        grid->setFocus();
        // Repeats of a held key, each painted before the next, from the current row to the last.
        const auto holdPageDown = [grid] {
            for (int press = 0; press < Rows && grid->currentIndex().row() < Rows - 1; ++press) {
                QTest::simulateEvent(grid, true, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
                QApplication::processEvents();
                grid->viewport()->repaint();
            }
        };
        holdPageDown(); // every row read once
        QCOMPARE(grid->currentIndex().row(), Rows - 1);

        const StatementWatch watch(TDemoDM::democnn);
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex().row(), 0);
        holdPageDown();
        QCOMPARE(grid->currentIndex().row(), Rows - 1);
        QCOMPARE(grid->model()->index(Rows - 1, 2).data().toString(), QStringLiteral("第1999位"));
        QCOMPARE(watch.sent(), QStringList());
        control<QPushButton>(panel(), QStringLiteral("BitBtn74"))->click(); // 刷新当日数据
        QVERIFY(!watch.sent().isEmpty());
    }
};

int main(int argc, char** argv) {
    SafeApplication app(argc, argv);
    TestQueueKeys test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_queuekeys.moc"
