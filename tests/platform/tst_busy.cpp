// The busy state (work on the GUI thread under BusyWork, or on a thread of its own under a busy bar) drops
// what the operator does, never what closes a window: a popup open when the work starts is closed by the
// modal bar, and the operator's close of a window waits for the work's end.
#include "Watchdog.h"
#include "platform/ui/BusyThread.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/CopyProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

using namespace std::chrono_literals;

namespace {

// A window with a combo box and an edit whose completion list opens as the operator types.
struct Form {
    QWidget window;
    QComboBox* combo = new QComboBox(&window);
    QLineEdit* edit = new QLineEdit(&window);

    Form() {
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        edit->setCompleter(
            new QCompleter(QStringList{QStringLiteral("logo.bmp"), QStringLiteral("logo.png")}, edit));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(edit);
    }

    // Opens the named popup as the operator does and returns it.
    QWidget* openPopup(const QString& kind) {
        if (kind == QLatin1String("combo list")) {
            combo->setFocus();
            combo->showPopup();
        } else {
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("lo"));
        }
        return QApplication::activePopupWidget();
    }
};

// The close the window system sends when the operator closes a window, as it reaches the program.
bool closeByWindowSystem(QWidget* widget) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::sendEvent(widget->windowHandle(), &close);
    return close.isAccepted();
}

} // namespace

class TestBusy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The work starts while a popup is open (the Enter that chose a file in a completion list, a combo's
    // list): the busy bar that shows closes the popup and the work ends. It once looped for ever, the
    // popup's close dropped and sent again.
    void popupOpenWhenTheWorkStarts_data() {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<bool>("onThread");
        for (const char* popup : {"combo list", "completion list"}) {
            QTest::addRow("%s, work on a thread", popup) << QString::fromLatin1(popup) << true;
            QTest::addRow("%s, work on the GUI thread", popup) << QString::fromLatin1(popup) << false;
        }
    }
    void popupOpenWhenTheWorkStarts() {
        QFETCH(QString, popup);
        QFETCH(bool, onThread);
        Form form;
        form.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QPointer<QWidget> open = form.openPopup(popup);
        QVERIFY(open);
        QVERIFY(open->isVisible());
        bool worked = false;
        {
            const Watchdog watchdog("the busy work started with a popup open", 20s);
            if (onThread) {
                RunBusyThread(&form.window, QStringLiteral("请稍候"), [&worked] {
                    QThread::msleep(50);
                    worked = true;
                });
            } else {
                BusyWork busy;
                QDialog bar(&form.window);
                bar.setWindowModality(Qt::WindowModal);
                bar.show();
                busy.progress();
                worked = true;
            }
        }
        QVERIFY(worked);
        QVERIFY(!open || !open->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    // A popup the program closes while it works is closed; a key the operator presses is dropped.
    void programClosesWhileKeysAreDropped() {
        Form form;
        form.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QWidget* open = form.openPopup(QStringLiteral("combo list"));
        QVERIFY(open);
        {
            BusyWork busy;
            QVERIFY(open->close());
            QVERIFY(!open->isVisible());
            form.edit->setFocus();
            QTest::keyClicks(form.edit, QStringLiteral("x"));
        }
        QCOMPARE(form.edit->text(), QString());
    }

    // The operator's close of a window (its title bar, Alt+F4) is refused while the work runs and acts
    // afterwards.
    void operatorsCloseWaitsForTheEnd() {
        Form form;
        form.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        {
            BusyWork busy;
            QVERIFY(!closeByWindowSystem(&form.window));
            QVERIFY(form.window.isVisible());
        }
        QVERIFY(closeByWindowSystem(&form.window));
        QVERIFY(!form.window.isVisible());
    }

    // A copy's progress bar stays on screen until the copy ends: the Esc the operator presses meanwhile
    // does not hide it while the copy goes on.
    void copyProgressStaysUntilTheCopyEnds() {
        Form form;
        form.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        QPointer<QProgressDialog> bar;
        {
            CopyProgress progress(&form.window, QStringLiteral("数据备份"),
                                  QStringLiteral("正在备份数据，请稍候……"), 0);
            const auto tell = progress.callback();
            tell(1, 3);
            bar = form.window.findChild<QProgressDialog*>();
            QVERIFY(bar && bar->isVisible());
            QTest::keyClick(bar, Qt::Key_Escape);
            tell(2, 3);
            QVERIFY(bar->isVisible());
            tell(3, 3);
        }
        QVERIFY(bar.isNull());
    }
};

QTEST_MAIN(TestBusy)
#include "tst_busy.moc"
