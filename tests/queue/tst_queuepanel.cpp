// The queue page driven through its controls in the logged-in main window: registering, the call keys,
// the queue jump, the moves and deletes through the popup menus, and a lost database connection.
#include "Controls.h"
#include "DialogPoll.h"
#include "MainWindowLogin.h"
#include "QueueFixture.h"
#include "app/dl.h"
#include "platform/data/AppError.h"
#include "platform/grid/ListGrid.h"
#include "queue/QueuePanel.h"
#include "queue/movets.h"
#include "queue/tfgl.h"
#include "queue/xgxmz.h"
#include "shell/main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

// Each test gets a fresh fixture and a logged-in main window from init(), and cleanup() tears them
// down again. Here f owns the fixture, window owns the main window, and panel points into the
// window's child tree.
class TestQueuePanel : public QObject {
    Q_OBJECT
    std::unique_ptr<QueueFixture> f;
    // Built from the fixture's data module and settings, so cleanup() destroys it before the
    // fixture.
    std::unique_ptr<TFormmain> window;
    // Not owned: found by object name in init() and no longer valid once window is reset.
    QueuePanel* panel = nullptr;

    // Key clicks are sent to the window itself, so it is activated and waited for first. A failed
    // QVERIFY here returns from this helper only; the failure is still recorded for the test.
    void press(Qt::Key key) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), key);
    }

    // Goes through the same path as a user: topic in the combo's edit text, content in the entry
    // box, then the register button. Any refusal shows up in f->boxes, where the tests compare the
    // messages the panel showed.
    void registerEntry(const QString& topic, const QString& text) {
        control<QComboBox>(panel, QStringLiteral("cbyt"))->setEditText(topic);
        control<QLineEdit>(panel, QStringLiteral("Edit50"))->setText(text);
        control<QPushButton>(panel, QStringLiteral("BitBtn71"))->click();
    }

    // Mouse events of an item view are handled by its viewport, so the click is aimed at the
    // centre of the cell's visual rectangle in viewport coordinates, in column 1 of the row.
    void clickRow(int row) {
        ListGrid* grid = control<ListGrid>(panel, QStringLiteral("DBGrid13"));
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Reads the table rather than the grid, so it also sees rows the panel has not reloaded. One
    // topic is listed per distinct topic and position pair, in position order, for example "B,C,D"
    // after A was called from A,B,C,D.
    QString waitingTopics() {
        QStringList topics;
        for (const QStringList& r :
             QueueFixture::rows("select distinct dqyt, pxid from x_waitb order by pxid"))
            topics << r.first();
        return topics.join(',');
    }

private Q_SLOTS:
    // The login must succeed and the window must be exposed before any key or mouse event is sent.
    // The boxes are cleared so that messages shown before the test starts are not compared.
    void init() {
        f = std::make_unique<QueueFixture>();
        window = LogInMainWindow(*f->dm, *f->settings);
        QVERIFY(window->session().loginOk);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        panel = control<QueuePanel>(window.get(), QStringLiteral("QueuePanel"));
        f->boxes.clear();
    }

    // Dialog polls registered by the test are stopped before the window they look for is
    // destroyed; then the window goes, and the fixture last.
    void cleanup() {
        stopDialogPolls(this);
        window.reset();
        f.reset();
    }

    // Enter in the entry box registers. With the content empty it is refused with a single
    // message. Typing "  zhang " then stores the trimmed text padded to the width, clears the
    // entry box and keeps the topic.
    void registerWithEnter() {
        control<QComboBox>(panel, QStringLiteral("cbyt"))->setEditText(QStringLiteral("议题甲"));
        control<QLineEdit>(panel, QStringLiteral("Edit50"))->setFocus();
        QTest::keyClick(control<QLineEdit>(panel, QStringLiteral("Edit50")), Qt::Key_Return);
        QCOMPARE(f->boxes, QStringList{"请输入姓名！"});
        QTest::keyClicks(control<QLineEdit>(panel, QStringLiteral("Edit50")), QStringLiteral("  zhang "));
        QTest::keyClick(control<QLineEdit>(panel, QStringLiteral("Edit50")), Qt::Key_Return);
        // "zhang" is 5 wide, so 7 spaces pad it to the width of 12. It gets group number 00001 at
        // position 1.
        QCOMPARE(QueueFixture::entries(), QStringList{"议题甲/zhang" + QString(7, ' ') + "/00001/1"});
        QCOMPARE(control<QLineEdit>(panel, QStringLiteral("Edit50"))->text(), QString());
        QCOMPARE(control<QComboBox>(panel, QStringLiteral("cbyt"))->currentText(),
                 QStringLiteral("议题甲")); // kept for the next entry
        // The grid's dataset is reloaded with the new row.
        QCOMPARE(f->dm->qwcx.recordCount(), 1);
        QCOMPARE(control<ListGrid>(panel, QStringLiteral("DBGrid13"))->model()->index(0, 0).data().toString(),
                 QStringLiteral("1"));
    }

    // A megabyte pasted into the topic and the entry boxes, and a key typed after it, stays whole and is
    // refused with the field's message; nothing registers. Texts at the limit register.
    void longPastesAreRefused() {
        // Ctrl+V and the typed key go to the focused box only while the window is active.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QString pasted;
        // Builds 1,048,576 characters, each U+4E00 plus (i*37 mod 0x5000), so all of them lie in
        // U+4E00..U+9DFF.
        for (int i = 0; i < 1024 * 1024; ++i)
            pasted += QChar(0x4E00 + i * 37 % 0x5000);
        // The topic is typed into the combo's own line edit, so both boxes can be driven the same
        // way.
        const QList<QLineEdit*> boxes{control<QComboBox>(panel, QStringLiteral("cbyt"))->lineEdit(),
                                      control<QLineEdit>(panel, QStringLiteral("Edit50"))};
        QApplication::clipboard()->setText(pasted);
        for (QLineEdit* box : boxes) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClicks(box, QStringLiteral("x"));
            // Neither box cuts the paste: the whole megabyte plus the typed "x" is kept, and the
            // length is checked only when registering.
            QCOMPARE(box->text(), pasted + QStringLiteral("x"));
        }
        // Enter in the entry box submits both fields. Only one message is shown, the one about the
        // 200-character limit, and no row is written.
        QTest::keyClick(boxes.last(), Qt::Key_Return);
        QCOMPARE(f->boxes, QStringList{"登记内容不能超过200个字"});
        QCOMPARE(QueueFixture::rows("select dqyt, xm from x_waitb"), QList<QStringList>{});

        // Exactly 200 characters: Ctrl+A selects the megabyte so that the paste replaces it.
        QApplication::clipboard()->setText(pasted.left(200));
        for (QLineEdit* box : boxes) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        QTest::keyClick(boxes.last(), Qt::Key_Return);
        // Both columns hold the 200 characters unchanged. Each of them counts as two wide, so 400
        // is far past the width of 12 and padding adds nothing.
        QCOMPARE(QueueFixture::rows("select dqyt, xm from x_waitb"),
                 (QList<QStringList>{{pasted.left(200), pasted.left(200)}}));
    }

    // The tab order runs from the content to the topic combo and on to the date field. QTRY_VERIFY
    // waits because focus changes can arrive through the event loop.
    void tabFromTheContentGoesToTheTopic() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        control<QLineEdit>(panel, QStringLiteral("Edit50"))->setFocus();
        QTest::keyClick(control<QLineEdit>(panel, QStringLiteral("Edit50")), Qt::Key_Tab);
        // The combo itself reports focus while its line edit holds it.
        QTRY_VERIFY(control<QComboBox>(panel, QStringLiteral("cbyt"))->hasFocus());
        // The second Tab is sent to whatever holds focus now, which is the combo's line edit
        // rather than the combo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(control<DateField>(panel, QStringLiteral("Edit55"))->hasFocus());
    }

    // Each registration fills one more field, so each refusal names the next empty one. Content is
    // checked first, then the topic, then the date, and each attempt adds one message.
    void emptyFieldsAreRefusedInOrder() {
        // The date is cleared so that the third attempt fails on the date alone.
        control<DateField>(panel, QStringLiteral("Edit55"))->clear();
        registerEntry(QString(), QString());
        registerEntry(QString(), QStringLiteral("x"));
        registerEntry(QStringLiteral("T"), QStringLiteral("x"));
        QCOMPARE(f->boxes, (QStringList{"登记内容不能为空！", "议题不能为空！", "所在日期不能为空！"}));
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb"), QStringLiteral("0"));
    }

    // 2024-02-30 has the form of a date but no such day exists.
    void dateThatIsNoDateShowsTheErrorAndWritesNothing() {
        control<DateField>(panel, QStringLiteral("Edit55"))->setText(QStringLiteral("2024-02-30"));
        control<QComboBox>(panel, QStringLiteral("cbyt"))->setEditText(QStringLiteral("T"));
        control<QLineEdit>(panel, QStringLiteral("Edit50"))->setText(QStringLiteral(" x "));
        // Called directly rather than through click(), so the ConversionError reaches the test
        // instead of the event loop.
        QVERIFY_THROWS_EXCEPTION(ConversionError, panel->BitBtn71Click());
        // The content is trimmed in the box before the date fails: " x " now reads "x".
        QCOMPARE(control<QLineEdit>(panel, QStringLiteral("Edit50"))->text(), QStringLiteral("x"));
        // Neither the entry table nor the group table gets a row.
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb"), QStringLiteral("0"));
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitbhz"), QStringLiteral("0"));
    }

    // The suffix is appended to the called topic in status panel 2. Panel 4 shows the next waiting
    // topic followed by "工作报告".
    void f2Twice() {
        f->settings->setCurrentTopicSuffix(QStringLiteral("入场"));
        registerEntry(QStringLiteral("A"), QStringLiteral("a1"));
        registerEntry(QStringLiteral("B"), QStringLiteral("b1"));
        // A different page is made current to show that F2 is handled by the main window, not only
        // on the queue page.
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(
                control<QWidget>(window.get(), QStringLiteral("TabSheet9"))); // the keys work from any page
        press(Qt::Key_F2);
        // The first F2 calls A, the first waiting topic. The number box shows the plain topic
        // while the status panel shows it with the suffix.
        QCOMPARE(control<QLineEdit>(panel, QStringLiteral("epdhm"))->text(), QStringLiteral("A"));
        QCOMPARE(panel->statusPanelText(2), QStringLiteral("A入场"));
        QCOMPARE(panel->statusPanelText(4), QStringLiteral("B工作报告"));
        press(Qt::Key_F2);
        // The second F2 calls B; with nothing left, panel 4 is blank.
        QCOMPARE(panel->statusPanelText(2), QStringLiteral("B入场"));
        QCOMPARE(panel->statusPanelText(4), QString());
        // One history row per called entry: a1 and b1.
        QCOMPARE(QueueFixture::scalar("select count(*) from x_pdhmb"), QStringLiteral("2"));
        // A third F2 finds nothing waiting. It shows the refusal and adds no announcement, so
        // x_yyb still holds the two from the calls.
        press(Qt::Key_F2);
        QCOMPARE(f->boxes, QStringList{"没有待呼叫的内容，请先登记！"});
        QCOMPARE(QueueFixture::scalar("select count(*) from x_yyb"), QStringLiteral("2"));
    }

    // A held key sends auto-repeated presses: only the first press calls.
    void heldCallKeysCallOnce() {
        // Four topics, so that the first F2 leaves three waiting.
        for (const char* topic : {"A", "B", "C", "D"})
            registerEntry(QString::fromLatin1(topic), QStringLiteral("x"));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4}) {
            // One real press, five presses flagged as auto-repeat, then the release, first for F2
            // and then for F4.
            QTest::keyPress(window.get(), key);
            for (int i = 0; i < 5; ++i)
                QTest::simulateEvent(window.get(), true, key, Qt::NoModifier, QString(), true);
            QTest::keyRelease(window.get(), key);
        }
        // F2 called A once and no more: three topics remain.
        QCOMPARE(waitingTopics(), QStringLiteral("B,C,D"));
        // Two announcements: the call of A, and the one recall by F4. The repeated presses wrote
        // nothing.
        QCOMPARE(QueueFixture::rows("select nr from x_yyb order by iid"),
                 (QList<QStringList>{{"请A"}, {"请A"}}));
    }

    // The list on screen is stale when another desk called its last topic: F2 calls nothing.
    void f2WithAStaleListCallsNothing() {
        // The grid still shows A after both tables are emptied behind the panel's back.
        registerEntry(QStringLiteral("A"), QStringLiteral("a1"));
        QueueFixture::rows("delete from x_waitb");
        QueueFixture::rows("delete from x_waitbhz");
        // F2 checks the database, not the stale grid. It refuses, writes no announcement and
        // reloads the grid, which is now empty.
        press(Qt::Key_F2);
        QCOMPARE(f->boxes, QStringList{"没有待呼叫的内容，请先登记！"});
        QCOMPARE(QueueFixture::scalar("select count(*) from x_yyb"), QStringLiteral("0"));
        QCOMPARE(f->dm->qwcx.recordCount(), 0);
    }

    // onDialog is set up before the button that opens the dialog, so the handler is in place when
    // the dialog appears. The handler picks C as the next topic and confirms with Enter.
    void queueJumpThenF5() {
        for (const char* topic : {"A", "B", "C"})
            registerEntry(QString::fromLatin1(topic), QStringLiteral("x"));
        onDialog<TFormtfgl>(this, [](TFormtfgl* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("插队设置下一个议题"));
            // The jump dialog starts with no topic chosen.
            QCOMPARE(control<QComboBox>(d, QStringLiteral("cbyt"))->currentText(), QString());
            control<QComboBox>(d, QStringLiteral("cbyt"))->setCurrentText(QStringLiteral("C"));
            QTest::keyClick(control<QComboBox>(d, QStringLiteral("cbyt")), Qt::Key_Return);
        });
        control<QPushButton>(panel, QStringLiteral("BitBtn87"))->click();
        // After a queue jump, the in-order call button is disabled and panel 4 names the jump
        // topic.
        QVERIFY(!control<QPushButton>(panel, QStringLiteral("BitBtn58"))->isEnabled());
        QCOMPARE(panel->statusPanelText(4), QStringLiteral("C工作报告"));
        // A fresh TGlobal reads the settings file, so this shows that the pending flag was saved,
        // not only held in memory.
        QVERIFY(TGlobal(f->settings->iniFileName()).specialCallPending());

        // F2 is refused while a jump is pending.
        press(Qt::Key_F2);
        QCOMPARE(f->boxes, QStringList{"您有设置插队议题，请先点击“特呼”"});
        QString offered;
        // Records what the F5 dialog offers: its title, every item in order and the preselected
        // one. Enter then calls the preselected topic.
        onDialog<TFormtfgl>(this, [&offered](TFormtfgl* d) {
            QStringList items;
            for (int i = 0; i < control<QComboBox>(d, QStringLiteral("cbyt"))->count(); ++i)
                items << control<QComboBox>(d, QStringLiteral("cbyt"))->itemText(i);
            offered = d->windowTitle() + ':' + items.join(',') + ':' +
                      control<QComboBox>(d, QStringLiteral("cbyt"))->currentText();
            QTest::keyClick(control<QComboBox>(d, QStringLiteral("cbyt")), Qt::Key_Return);
        });
        press(Qt::Key_F5);
        // The dialog lists all waiting topics A,B,C and preselects C, the jump topic.
        QCOMPARE(offered, QStringLiteral("插队议题特呼:A,B,C:C"));
        // Calling C clears the pending flag in the file and enables the in-order button again.
        QCOMPARE(waitingTopics(), QStringLiteral("A,B"));
        QVERIFY(control<QPushButton>(panel, QStringLiteral("BitBtn58"))->isEnabled());
        QVERIFY(!TGlobal(f->settings->iniFileName()).specialCallPending());

        // "恢复按顺序呼叫有效" enables the call in order without calling.
        onDialog<TFormtfgl>(this, [](TFormtfgl* d) {
            // A second jump to B, made only to disable the in-order button once more.
            control<QComboBox>(d, QStringLiteral("cbyt"))->setEditText(QStringLiteral("B"));
            QTest::keyClick(control<QComboBox>(d, QStringLiteral("cbyt")), Qt::Key_Return);
        });
        control<QPushButton>(panel, QStringLiteral("BitBtn87"))->click();
        QVERIFY(!control<QPushButton>(panel, QStringLiteral("BitBtn58"))->isEnabled());
        // The N15 action enables the button again without calling: A and B are still waiting.
        control<QAction>(window.get(), QStringLiteral("N15"))->trigger();
        QVERIFY(control<QPushButton>(panel, QStringLiteral("BitBtn58"))->isEnabled());
        QCOMPARE(waitingTopics(), QStringLiteral("A,B"));
    }

    // The F5 dialog with its topic blanked refuses with the topic message and writes no
    // announcement.
    void emptyTopicInTheDialogIsRefused() {
        onDialog<TFormtfgl>(this, [](TFormtfgl* d) {
            control<QComboBox>(d, QStringLiteral("cbyt"))->setEditText(QString());
            QTest::keyClick(control<QComboBox>(d, QStringLiteral("cbyt")), Qt::Key_Return);
        });
        press(Qt::Key_F5);
        QCOMPARE(f->boxes, QStringList{"议题不能为空！"});
        QCOMPARE(QueueFixture::scalar("select count(*) from x_yyb"), QStringLiteral("0"));
    }

    // F4 before any call in order is refused with a message.
    void recall() {
        press(Qt::Key_F4);
        QCOMPARE(f->boxes, QStringList{"请先顺序呼叫后，再点重呼！"});
        registerEntry(QStringLiteral("A"), QStringLiteral("a1"));
        press(Qt::Key_F2);
        press(Qt::Key_F4);
        // The recall repeats the announcement of A but adds no history row: x_pdhmb still has the
        // one row from F2.
        QCOMPARE(QueueFixture::rows("select nr from x_yyb order by iid"),
                 (QList<QStringList>{{"请A"}, {"请A"}}));
        QCOMPARE(QueueFixture::scalar("select count(*) from x_pdhmb"), QStringLiteral("1"));
        QCOMPARE(panel->statusPanelText(2), QStringLiteral("A"));
    }

    // Row 1 is B's entry. Clicking it stores that row's iid in the session, and the edit button
    // opens the dialog on it.
    void editThroughTheDialog() {
        registerEntry(QStringLiteral("A"), QStringLiteral("a1"));
        registerEntry(QStringLiteral("B"), QStringLiteral("b1"));
        clickRow(1);
        QCOMPARE(window->session().selectedRowId,
                 QueueFixture::scalar("select iid from x_waitb where dqyt='B'").toInt());
        onDialog<TFormxgxmz>(this, [](TFormxgxmz* d) {
            // The dialog shows the stored padded text: "b1" is 2 wide, plus 10 spaces makes 12.
            QCOMPARE(control<QLineEdit>(d, QStringLiteral("Edit50"))->text(),
                     QStringLiteral("b1") + QString(10, ' '));
            QCOMPARE(control<QLineEdit>(d, QStringLiteral("Edit55"))->text(), QueueFixture::Today);
            // The old content starts selected: typing replaces it, Tab goes on to the topic, Enter confirms.
            QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>(d, QStringLiteral("Edit50")));
            QCOMPARE(control<QLineEdit>(d, QStringLiteral("Edit50"))->selectedText(),
                     control<QLineEdit>(d, QStringLiteral("Edit50"))->text());
            // Typing replaces the selected old content; the leading and trailing spaces are
            // trimmed on saving.
            QTest::keyClicks(control<QLineEdit>(d, QStringLiteral("Edit50")), QStringLiteral(" wang "));
            control<QComboBox>(d, QStringLiteral("cbyt"))->setEditText(QStringLiteral("C"));
            QTest::keyClick(control<QLineEdit>(d, QStringLiteral("Edit50")), Qt::Key_Return);
        });
        control<QPushButton>(panel, QStringLiteral("BitBtn72"))->click();
        // The edited entry keeps B's group number 00002 and position 2 under its new topic C.
        // "wang" is 4 wide, so 8 spaces pad it to 12.
        QCOMPARE(QueueFixture::entries().last(), QStringLiteral("C/wang") + QString(8, ' ') + "/00002/2");
        QCOMPARE(f->dm->qwcx.text("dqyt"), QStringLiteral("C")); // back on the edited row
    }

    // Row 2 is C. The N20 action moves the selected group forward by the count typed in the
    // dialog.
    void moveThroughThePopupMenu() {
        for (const char* topic : {"A", "B", "C"})
            registerEntry(QString::fromLatin1(topic), QStringLiteral("x"));
        clickRow(2);
        QCOMPARE(f->dm->qwcx.text("dqyt"), QStringLiteral("C"));
        onDialog<TFormmovets>(this, [](TFormmovets* d) {
            QCOMPARE(control<QLabel>(d, QStringLiteral("Label1"))->text(), QStringLiteral("前移位数"));
            control<QLineEdit>(d, QStringLiteral("Edit1"))->selectAll();
            // Only the digit of "a-2x" reaches the box, so the count is 2.
            QTest::keyClicks(control<QLineEdit>(d, QStringLiteral("Edit1")),
                             QStringLiteral("a-2x")); // the key filter keeps the digit
            QCOMPARE(control<QLineEdit>(d, QStringLiteral("Edit1"))->text(), QStringLiteral("2"));
            QTest::keyClick(control<QLineEdit>(d, QStringLiteral("Edit1")), Qt::Key_Return);
        });
        control<QMenu>(panel, QStringLiteral("popmov"))
            ->findChild<QAction*>(QStringLiteral("N20"))
            ->trigger();
        // C moves two places up, to the front, and the stored next topic follows the new first
        // group. No message is shown.
        QCOMPARE(waitingTopics(), QStringLiteral("C,A,B"));
        QCOMPARE(QueueFixture::scalar("select xyt from x_xytb"), QStringLiteral("C"));
        QVERIFY(f->boxes.isEmpty());

        // Row 0 is now C, already first, so the N16 one-step move forward is refused.
        clickRow(0);
        control<QMenu>(panel, QStringLiteral("popmov"))
            ->findChild<QAction*>(QStringLiteral("N16"))
            ->trigger();
        QCOMPARE(f->boxes, QStringList{"已经在最前面，无法再往前移。"});
        // N22 moves backward by a count; an empty count is refused with a message.
        onDialog<TFormmovets>(this, [](TFormmovets* d) {
            control<QLineEdit>(d, QStringLiteral("Edit1"))->clear();
            QTest::keyClick(control<QLineEdit>(d, QStringLiteral("Edit1")), Qt::Key_Return);
        });
        control<QMenu>(panel, QStringLiteral("popmov"))
            ->findChild<QAction*>(QStringLiteral("N22"))
            ->trigger();
        QCOMPARE(f->boxes.last(), QStringLiteral("后移位数不能为空!"));
        // The preset "1" starts selected: typing "3" gives 3, not 13.
        onDialog<TFormmovets>(this, [](TFormmovets* d) {
            QTRY_COMPARE(d->focusWidget(), control<QLineEdit>(d, QStringLiteral("Edit1")));
            QTest::keyClicks(control<QLineEdit>(d, QStringLiteral("Edit1")), QStringLiteral("3"));
            QCOMPARE(control<QLineEdit>(d, QStringLiteral("Edit1"))->text(), QStringLiteral("3"));
            QTest::keyClick(control<QLineEdit>(d, QStringLiteral("Edit1")), Qt::Key_Escape);
        });
        control<QMenu>(panel, QStringLiteral("popmov"))
            ->findChild<QAction*>(QStringLiteral("N22"))
            ->trigger();
        QCOMPARE(waitingTopics(), QStringLiteral("C,A,B"));
    }

    void deleteThroughThePopupMenu() {
        // With an empty list none of the deletes does anything.
        control<QMenu>(panel, QStringLiteral("popdel"))
            ->findChild<QAction*>(QStringLiteral("N14"))
            ->trigger();
        QVERIFY(f->boxes.isEmpty());
        registerEntry(QStringLiteral("A"), QStringLiteral("a1"));
        registerEntry(QStringLiteral("B"), QStringLiteral("b1"));
        clickRow(1);
        // The delete button pops up the menu. It is hidden again before its actions are triggered
        // directly.
        control<QPushButton>(panel, QStringLiteral("BitBtn73"))->click();
        QVERIFY(control<QMenu>(panel, QStringLiteral("popdel"))->isVisible());
        control<QMenu>(panel, QStringLiteral("popdel"))->hide();
        // f->answer is the reply given to the confirmation. With false the row stays.
        f->answer = false;
        control<QMenu>(panel, QStringLiteral("popdel"))
            ->findChild<QAction*>(QStringLiteral("MenuItem1"))
            ->trigger();
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb"), QStringLiteral("2"));
        f->answer = true;
        control<QMenu>(panel, QStringLiteral("popdel"))
            ->findChild<QAction*>(QStringLiteral("MenuItem1"))
            ->trigger();
        // A question is recorded as "询问|" followed by its text, which ends with the stored name:
        // "b1" padded by 10 spaces.
        QCOMPARE(f->boxes.last(),
                 QStringLiteral("询问|您确定要删除你选择的这一行记录吗？姓名为：b1") + QString(10, ' '));
        // Deleting b1, the last entry of B, also removes B's group row.
        QCOMPARE(QueueFixture::groups(), QStringList{"A/00001/1"});
        // MenuItem3 asks once more and then deletes every waiting entry of the day.
        control<QMenu>(panel, QStringLiteral("popdel"))
            ->findChild<QAction*>(QStringLiteral("MenuItem3"))
            ->trigger();
        QCOMPARE(f->boxes.last(), QStringLiteral("询问|您确定要删除当日的所有待呼叫记录吗？"));
        QCOMPARE(QueueFixture::scalar("select count(*) from x_waitb"), QStringLiteral("0"));
    }

    // The call after a lost connection: the probe reopens it. When the server cannot be reached the
    // reopening fails silently and the call reports the database error; once the server is reachable
    // again the next call works. (The server of the shared test run is not stopped: the settings are
    // pointed at a port where nothing listens instead.)
    void lostConnection() {
        // Two topics, so the successful call afterwards shows which one it took.
        registerEntry(QStringLiteral("A"), QStringLiteral("a1"));
        registerEntry(QStringLiteral("B"), QStringLiteral("b1"));
        // A copy of the working settings, restored after the failure.
        const TGlobal good = *f->settings;
        // Unreachable: the embedded file is missing, or nothing listens on the port.
        if (f->db->kind() == Dialect::Kind::Sqlite)
            f->settings->setDbFile(QStringLiteral("gone/qkvDemo.db"));
        else
            f->settings->setDbPort(QStringLiteral("1"));
        // After the disconnect, N7Click has to reopen the connection before it can call.
        f->dm->Disconnect();
        // Reopening fails against the unreachable database. The call throws a DbError and the
        // connection stays closed.
        QVERIFY_THROWS_EXCEPTION(DbError, panel->N7Click());
        QVERIFY(!f->dm->IsConnected());

        *f->settings = good;
        // With the good settings back, the same action reconnects and calls A, leaving B waiting.
        panel->N7Click();
        QVERIFY(f->dm->IsConnected());
        QCOMPARE(panel->statusPanelText(2), QStringLiteral("A"));
        QCOMPARE(waitingTopics(), QStringLiteral("B"));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets of the main window need.
QTEST_MAIN(TestQueuePanel)
#include "tst_queuepanel.moc"
