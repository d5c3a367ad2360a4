// Operators and rights: the rights test and the super-operator test as rules, the operator rules on
// the database, and the operators box on the master-data page driven offscreen as 005 and as another
// operator.
#include "AppGlobals.h"
#include "Controls.h"
#include "MainWindowLogin.h"
#include "app/OperatorsBox.h"
#include "app/RightsCheck.h"
#include "app/dl.h"
#include "app/mmxg.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/LoginRules.h"
#include "app/rules/Operators.h"
#include "app/rules/Rights.h"
#include "app/rules/Session.h"
#include "app/rules/temp.h"
#include "app/xgqx.h"
#include "app/xgxm.h"
#include "bills/BillEntryPanel.h"
#include "platform/grid/ListGrid.h"
#include "platform/security/PasswordHash.h"
#include "platform/ui/MessageBox.h"
#include "shell/main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// An operator row in the fields the tests compare: number, name, type and rights text; the
// password is checked apart through storedPassword.
struct Operator {
    QString py, zgxm, bz, qxmc;
    bool operator==(const Operator&) const = default;
};

// QTest finds this by argument lookup, so a failed QCOMPARE on Operator lists prints each row as
// its four fields joined by commas.
char* toString(const Operator& o) {
    return QTest::toString(QStringList{o.py, o.zgxm, o.bz, o.qxmc}.join(QLatin1Char(',')));
}

// The operators as stored, in row order.
QList<Operator> operators() {
    // Ordered by iid, so rows come in insertion order and the seeded super operator comes first.
    Query q(TDemoDM::democnn);
    q.setSql(QStringLiteral("select * from zgxxb order by iid "));
    q.open();
    QList<Operator> rows;
    for (; !q.eof(); q.next())
        rows << Operator{q.text("py"), q.text("zgxm"), q.text("bz"), q.text("qxmc")};
    return rows;
}

// Reads mm for one number; tests use it to see that a saved password is stored as a hash.
QString storedPassword(const QString& number) {
    Query q(TDemoDM::democnn);
    q.setSql(QStringLiteral("select mm from zgxxb where py= :py "));
    q.bind("py", number);
    q.open();
    return q.text("mm");
}

// A row as an old database holds it: the password in the clear (the login hashes it on first use).
void insertOperator(const QString& py, const QString& name, const QString& rights) {
    // Type is always 操作员 and the password "pw", which startAs uses to log these operators in.
    Query q(TDemoDM::democnn);
    q.setSql(
        QStringLiteral("insert into zgxxb (py, zgxm, bz, mm, qxmc) values (:py, :zgxm, :bz, :mm, :qxmc) "));
    q.bind("py", py);
    q.bind("zgxm", name);
    q.bind("bz", QStringLiteral("操作员"));
    q.bind("mm", QStringLiteral("pw"));
    q.bind("qxmc", rights);
    q.exec();
}

// The super operator each test expects to find before adding any; startAs("005", "1") logs in as
// it.
const Operator kAdmin{"005", "系统管理员", "管理员", "所有|"};

} // namespace

// Each test gets a fresh AppGlobals; message boxes go to `boxes` instead of the screen, and
// `answer` is what every question box returns.
class TestOperators : public QObject {
    Q_OBJECT

    std::unique_ptr<AppGlobals> app;
    // Built only by startAs; cleanup destroys it before app, since it was built on app's data
    // module and settings.
    std::unique_ptr<TFormmain> window;
    // Texts of every message box since the last clear, in the order shown.
    QStringList boxes;
    // Returned for every box; deletingThroughTheBox sets it false to decline the delete question.
    bool answer = true;

    // Looked up by object name on each call, so it follows whichever window startAs built.
    OperatorsBox* box() const { return control<OperatorsBox>(window.get(), QStringLiteral("OperatorsBox")); }

    // Logs in through the login dialog, runs the first show and opens the master-data page.
    void startAs(const QString& number, const QString& password) {
        // FormShow runs the modal login inside it, so filling and clicking the dialog is queued
        // with a zero timer and runs once that dialog's loop is going; done before FormShow it
        // would find no dialog.
        window = std::make_unique<TFormmain>(*app->dm, *app->settings);
        QTimer::singleShot(0, this, [this, number, password] {
            TFormdl* login = LoginDialog(window.get());
            control<QLineEdit>(login, QStringLiteral("combobox1"))->setText(number);
            control<QLineEdit>(login, QStringLiteral("Edit1"))->setText(password);
            QTest::mouseClick(control<QPushButton>(login, QStringLiteral("BitBtn1")), Qt::LeftButton);
        });
        window->FormShow();
        // Stops the test here when the number and password were refused.
        QVERIFY(window->session().loginOk);
        window->show();
        // Waits until the window is on screen so later clicks and focus checks land on shown
        // widgets.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        control<QTabWidget>(window.get(), QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(window.get(), QStringLiteral("TabSheet4")));
        // Messages from the login are dropped, so tests compare only what they caused.
        boxes.clear();
    }

    // Runs `act` on the modal dialog as soon as `trigger` opens it; a dialog that `act` leaves open is
    // closed with its cancel result.
    template <class Dialog>
    void withDialog(std::function<void(Dialog*)> act, const std::function<void()>& trigger) {
        // The flag is shared with the timer lambda so the check after trigger sees what the lambda
        // set; if no dialog of that type is modal when the timer fires, it stays false and QVERIFY
        // fails.
        auto seen = std::make_shared<bool>(false);
        QTimer::singleShot(0, this, [seen, act] {
            // The timer fires inside the modal loop that trigger starts, so the active modal
            // widget is the dialog then.
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            *seen = true;
            act(dialog);
            // A dialog left open would keep trigger from returning, so it is rejected here.
            if (dialog->isVisible())
                dialog->reject();
        });
        trigger();
        QVERIFY(*seen);
    }

    // Clicks the middle of the row's first cell in the viewport; QVERIFY fails when the row has no
    // visible rectangle.
    void clickRow(int row) {
        ListGrid* grid = control<ListGrid>(box(), QStringLiteral("DBGrid7"));
        const QRect rect = grid->visualRect(grid->model()->index(row, 0));
        QVERIFY(rect.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // A single click comes first, as from a real mouse, so the row is current before the double
    // click.
    void doubleClickRow(int row) {
        ListGrid* grid = control<ListGrid>(box(), QStringLiteral("DBGrid7"));
        const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    QStringList comboItems(QComboBox* combo) const {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

private Q_SLOTS:
    // The handler takes the kind, title and text of a box and records only the text.
    void init() {
        app = std::make_unique<AppGlobals>();
        boxes.clear();
        answer = true;
        Msg::setHandler([this](Msg::Kind, const QString&, const QString& text) {
            boxes << text;
            return answer;
        });
    }

    // Window before app, as it uses app's objects; the handler is cleared last so nothing left
    // points at this test.
    void cleanup() {
        window.reset();
        app.reset();
        Msg::setHandler({});
    }

    // The rules without a database.

    void rightGranted_data() {
        // The rights text is split on '|' as at login: 所有 passes every right, any other right must
        // equal a whole piece, and a final bar makes no difference.
        QTest::addColumn<QString>("rightsText");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("granted");
        QTest::newRow("all passes a save") << "所有|"
                                           << "单据录入保存" << true;
        QTest::newRow("all passes master data") << "所有|"
                                                << "基础数据管理" << true;
        QTest::newRow("query passes query") << "查询|"
                                            << "查询" << true;
        QTest::newRow("query refused export") << "查询|"
                                              << "明细汇总及导出" << false;
        QTest::newRow("query refused save") << "查询|"
                                            << "单据录入保存" << false;
        QTest::newRow("query refused change") << "查询|"
                                              << "修改删除" << false;
        QTest::newRow("query refused master data") << "查询|"
                                                   << "基础数据管理" << false;
        QTest::newRow("no final bar, first piece") << "查询|基础数据管理"
                                                   << "查询" << true;
        QTest::newRow("no final bar, remainder") << "查询|基础数据管理"
                                                 << "基础数据管理" << true;
        QTest::newRow("single piece without bar") << "所有"
                                                  << "修改删除" << true;
        // 查询明细 does not pass 查询: pieces are compared whole, not by prefix.
        QTest::newRow("whole line only") << "查询明细|"
                                         << "查询" << false;
        QTest::newRow("no rights") << ""
                                   << "查询" << false;
    }
    // A refusal shows exactly one message; a granted right shows none.
    void rightGranted() {
        QFETCH(QString, rightsText);
        QFETCH(QString, right);
        QFETCH(bool, granted);
        Session session;
        session.rights = SplitString(rightsText, QLatin1Char('|'));
        QCOMPARE(HasRight(session, right), granted);
        QCOMPARE(boxes, granted ? QStringList{} : QStringList{QStringLiteral("您没有此权限！")});
    }

    void withoutRightsListNothingPasses() {
        // A default Session has an empty rights list, so even 查询 is refused.
        QVERIFY(!HasRight(Session{}, QStringLiteral("查询")));
        QCOMPARE(boxes, QStringList{QStringLiteral("您没有此权限！")});
    }

    void rightsTextKeepsTheFixedOrder() {
        // Known names come back in RightNames' fixed order with a bar after each; unknown names
        // are dropped, and an empty list gives empty text with no bar.
        QCOMPARE(RightNames().size(), 7);
        QCOMPARE(RightsText({"基础数据管理", "所有", "取消审核", "不存在"}),
                 QStringLiteral("所有|取消审核|基础数据管理|"));
        QCOMPARE(RightsText({}), QString());
    }

    void superOperatorTest_data() {
        // Only the exact text 005 passes: 0050 fails, so no prefix match, and an empty id fails
        // too.
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("passes");
        QTest::newRow("005") << "005" << true;
        QTest::newRow("other") << "006" << false;
        QTest::newRow("longer") << "0050" << false;
        QTest::newRow("not logged in") << "" << false;
    }
    void superOperatorTest() {
        QFETCH(QString, userId);
        QFETCH(bool, passes);
        Session session;
        session.userId = userId;
        QCOMPARE(SuperOperatorCheck(session), passes);
        QCOMPARE(boxes, passes ? QStringList{} : QStringList{QStringLiteral("您不是005操作员没有此功能")});
    }

    // The operator rules on the database.

    void addRefusals_data() {
        // Each empty field refuses the add and names the widget to focus; a password mismatch and
        // a number already in use refuse with no focus.
        QTest::addColumn<QStringList>("fields"); // name, number, type, password, confirmation
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("name") << QStringList{"", "7", "操作员", "a", "a"} << "员工姓名不能为空！"
                              << int(OperatorResult::Name);
        QTest::newRow("number") << QStringList{"张三", "", "操作员", "a", "a"} << "员工编号不能为空！"
                                << int(OperatorResult::Number);
        QTest::newRow("type") << QStringList{"张三", "7", "", "a", "a"} << "员工类型不能为空！"
                              << int(OperatorResult::Type);
        QTest::newRow("password") << QStringList{"张三", "7", "操作员", "", "a"} << "登录密码不能为空！"
                                  << int(OperatorResult::Password);
        QTest::newRow("confirmation") << QStringList{"张三", "7", "操作员", "a", ""} << "确认密码不能为空！"
                                      << int(OperatorResult::Confirmation);
        QTest::newRow("mismatch") << QStringList{"张三", "7", "操作员", "a", "b"}
                                  << "登密码和确认密码不相同，不能保存数据！" << int(OperatorResult::None);
        // 005 is already taken by the seeded super operator.
        QTest::newRow("number exists") << QStringList{"张三", "005", "操作员", "a", "a"}
                                       << "员工编号相同，不能保存！" << int(OperatorResult::None);
    }
    void addRefusals() {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const OperatorResult r =
            AddOperator(*app->dm, {fields[0], fields[1], fields[2], fields[3], fields[4]});
        QVERIFY(!r.done);
        QCOMPARE(r.message, message);
        QCOMPARE(int(r.focus), focus);
        // A refused add leaves the table as it was.
        QCOMPARE(operators(), QList<Operator>{kAdmin});
    }

    void addedOperatorHasEveryRightAndAHashedPassword() {
        // A quote in the password must survive storing and checking; a new operator gets 所有| as
        // its rights.
        const OperatorResult r = AddOperator(*app->dm, {"张三", "007", "收银", "密'码", "密'码"});
        QVERIFY(r.done);
        QCOMPARE(operators(), (QList<Operator>{kAdmin, {"007", "张三", "收银", "所有|"}}));
        const QString stored = storedPassword("007");
        // The stored value is a hash, the original password checks and a different one does not.
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(CheckOperatorPassword(*app->dm, "007", "密'码"));
        QVERIFY(!CheckOperatorPassword(*app->dm, "007", "密码"));
    }

    void deleteRemovesNamesakesButNeverTheSuperOperator() {
        insertOperator("006", "李四", "查询|");
        insertOperator("008", "李四", "所有|");
        insertOperator("009", "王五", "所有|");
        // Deleting 006 李四 also removes 008, which has the same name; 009 with another name stays.
        QCOMPARE(DeleteOperator(*app->dm, "006", "李四"), QString());
        QCOMPARE(operators(), (QList<Operator>{kAdmin, {"009", "王五", "操作员", "所有|"}}));

        // The super operator is refused with a message and nothing is deleted.
        QCOMPARE(DeleteOperator(*app->dm, "005", kAdmin.zgxm), QStringLiteral("系统超级用户不能删除"));
        // A namesake of the super operator goes; the super operator stays.
        insertOperator("010", kAdmin.zgxm, "所有|");
        // A namesake with another number is deleted, and the super operator row survives the same
        // name.
        QCOMPARE(DeleteOperator(*app->dm, "010", kAdmin.zgxm), QString());
        QCOMPARE(operators(), (QList<Operator>{kAdmin, {"009", "王五", "操作员", "所有|"}}));
    }

    void rightsAndRenameChangeOneOperator() {
        insertOperator("006", "李四", "所有|");
        // Empty rights are refused and the stored text stays as it was.
        QCOMPARE(SetOperatorRights(*app->dm, "006", {}), QStringLiteral("至少要选择一项权限！"));
        QCOMPARE(operators()[1].qxmc, QStringLiteral("所有|"));
        QCOMPARE(SetOperatorRights(*app->dm, "006", {"查询", "修改删除"}), QString());
        // RenameOperator changes only the name; number, type and rights stay.
        RenameOperator(*app->dm, "006", "李四四");
        QCOMPARE(operators(), (QList<Operator>{kAdmin, {"006", "李四四", "操作员", "修改删除|查询|"}}));
    }

    // Through the main window and the operators box.

    void rightsListFilledAtLoginDecidesHasRight() {
        // Stored without a final bar; Memo2 shows one right per line after login.
        insertOperator("006", "李四", "查询|明细汇总及导出");
        startAs("006", "pw");
        QCOMPARE(control<QPlainTextEdit>(window.get(), QStringLiteral("Memo2"))->toPlainText(),
                 QStringLiteral("查询\n明细汇总及导出"));
        QVERIFY(HasRight(window->session(), QStringLiteral("查询")));
        QVERIFY(HasRight(window->session(), QStringLiteral("明细汇总及导出")));
        QVERIFY(boxes.isEmpty());
        // Only this refusal adds a message; the two granted checks above added none.
        QVERIFY(!HasRight(window->session(), QStringLiteral("单据录入保存")));
        QCOMPARE(boxes, QStringList{QStringLiteral("您没有此权限！")});
    }

    void pageLoadOpensTheOperatorsGrid() {
        insertOperator("006", "李四", "查询|");
        // Opening the page loads the operators grid with both rows, columns 姓名, 编号 and 类型.
        startAs("005", "1");
        QVERIFY(app->dm->qzg.isOpen());
        QCOMPARE(app->dm->qzg.rowCount(), 2);
        ListGrid* grid = control<ListGrid>(box(), QStringLiteral("DBGrid7"));
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("姓名"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("编号"));
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("类型"));
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("006"));
        // Clicking a row puts its number into the session as the selected operator.
        QVERIFY(!control<QPushButton>(box(), QStringLiteral("SpeedButton3"))->isVisible());
        clickRow(1);
        QCOMPARE(window->session().selectedStaffId, QStringLiteral("006"));
    }

    void otherOperatorIsRefusedEveryOperation() {
        // 006 holds every right yet is not the super operator; the fields are filled so a refusal
        // cannot come from an empty-field check.
        insertOperator("006", "李四", "所有|");
        startAs("006", "pw");
        control<QLineEdit>(box(), QStringLiteral("Edit46"))->setText("王五");
        control<QLineEdit>(box(), QStringLiteral("Edit47"))->setText("009");
        control<QComboBox>(box(), QStringLiteral("ComboBox3"))->setEditText("操作员");
        control<QLineEdit>(box(), QStringLiteral("Edit48"))->setText("a");
        control<QLineEdit>(box(), QStringLiteral("Edit49"))->setText("a");
        for (QPushButton* button : {control<QPushButton>(box(), QStringLiteral("SpeedButton17")),
                                    control<QPushButton>(box(), QStringLiteral("SpeedButton18")),
                                    control<QPushButton>(box(), QStringLiteral("SpeedButton25")),
                                    control<QPushButton>(box(), QStringLiteral("SpeedButton4"))}) {
            boxes.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(boxes, QStringList{QStringLiteral("您不是005操作员没有此功能")});
        }
        boxes.clear();
        // SpeedButton3 is hidden on this page, so it is pressed with click() rather than a mouse
        // click.
        control<QPushButton>(box(), QStringLiteral("SpeedButton3"))->click();
        QCOMPARE(boxes, QStringList{QStringLiteral("您不是005操作员没有此功能")});
        boxes.clear();
        // The double click that opens the rights dialog for 005 gives only the message here.
        doubleClickRow(0);
        QCOMPARE(boxes, QStringList{QStringLiteral("您不是005操作员没有此功能")});
        // None of the refused actions changed the table.
        QCOMPARE(operators(), (QList<Operator>{kAdmin, {"006", "李四", "操作员", "所有|"}}));
    }

    void addingThroughTheBoxRefillsTheStaffLists() {
        // The first try has mismatched passwords and must change nothing.
        startAs("005", "1");
        control<QLineEdit>(box(), QStringLiteral("Edit46"))->setText("张三");
        control<QLineEdit>(box(), QStringLiteral("Edit47"))->setText("007");
        control<QComboBox>(box(), QStringLiteral("ComboBox3"))->setCurrentIndex(1);
        control<QLineEdit>(box(), QStringLiteral("Edit48"))->setText("x");
        control<QLineEdit>(box(), QStringLiteral("Edit49"))->setText("y");
        QTest::mouseClick(control<QPushButton>(box(), QStringLiteral("SpeedButton17")), Qt::LeftButton);
        QCOMPARE(boxes, QStringList{QStringLiteral("登密码和确认密码不相同，不能保存数据！")});
        QCOMPARE(operators(), QList<Operator>{kAdmin});

        control<QLineEdit>(box(), QStringLiteral("Edit49"))->setText("x");
        QTest::mouseClick(control<QPushButton>(box(), QStringLiteral("SpeedButton17")), Qt::LeftButton);
        // ComboBox3 index 1 gives the type 经手人.
        QCOMPARE(operators(), (QList<Operator>{kAdmin, {"007", "张三", "经手人", "所有|"}}));
        // After the save the operators grid is reloaded and both staff combo boxes on the
        // bill-entry panel list the operators in row order, with nothing chosen.
        QCOMPARE(app->dm->qzg.rowCount(), 2);
        const QStringList names{kAdmin.zgxm, "张三"};
        auto* billEntry = control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel"));
        QCOMPARE(comboItems(control<QComboBox>(billEntry, QStringLiteral("ComboBox2"))), names);
        QCOMPARE(comboItems(control<QComboBox>(billEntry, QStringLiteral("ComboBox4"))), names);
        QCOMPARE(control<QComboBox>(billEntry, QStringLiteral("ComboBox2"))->currentText(), QString());
        // The box clears its fields after a save.
        QVERIFY(control<QLineEdit>(box(), QStringLiteral("Edit46"))->text().isEmpty() &&
                control<QLineEdit>(box(), QStringLiteral("Edit47"))->text().isEmpty());
        QVERIFY(control<QLineEdit>(box(), QStringLiteral("Edit48"))->text().isEmpty() &&
                control<QLineEdit>(box(), QStringLiteral("Edit49"))->text().isEmpty());
        QVERIFY(control<QComboBox>(box(), QStringLiteral("ComboBox3"))->currentText().isEmpty());
    }

    void emptyNameTakesTheFocus() {
        startAs("005", "1");
        // The window must be active for focus to be checked; Edit47 is focused first so a move to
        // Edit46 shows the refusal set it.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        control<QLineEdit>(box(), QStringLiteral("Edit47"))->setFocus();
        QTest::mouseClick(control<QPushButton>(box(), QStringLiteral("SpeedButton17")), Qt::LeftButton);
        QCOMPARE(boxes, QStringList{QStringLiteral("员工姓名不能为空！")});
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(box(), QStringLiteral("Edit46")));
    }

    void deletingThroughTheBox() {
        insertOperator("006", "李四", "所有|");
        insertOperator("008", "李四", "查询|");
        startAs("005", "1");
        // Row 0 is the super operator: the question is asked, then the refusal follows.
        app->dm->qzg.setCurrentRow(0);
        answer = true;
        QTest::mouseClick(control<QPushButton>(box(), QStringLiteral("SpeedButton18")), Qt::LeftButton);
        QCOMPARE(boxes, (QStringList{QStringLiteral("您确定要删除员工姓名为：系统管理员记录吗？"),
                                     QStringLiteral("系统超级用户不能删除")}));
        QCOMPARE(operators().size(), 3);

        boxes.clear();
        // Row 2 is 008; declining the question deletes nothing.
        app->dm->qzg.setCurrentRow(2);
        answer = false;
        QTest::mouseClick(control<QPushButton>(box(), QStringLiteral("SpeedButton18")), Qt::LeftButton);
        QCOMPARE(boxes, QStringList{QStringLiteral("您确定要删除员工姓名为：李四记录吗？")});
        QCOMPARE(operators().size(), 3);

        answer = true;
        // Accepting removes both 李四 rows, as deletion goes by name; the grid and the bill-entry
        // combo boxes are reloaded to match.
        QTest::mouseClick(control<QPushButton>(box(), QStringLiteral("SpeedButton18")), Qt::LeftButton);
        QCOMPARE(operators(), QList<Operator>{kAdmin});
        QCOMPARE(app->dm->qzg.rowCount(), 1);
        auto* billEntry = control<BillEntryPanel>(window.get(), QStringLiteral("BillEntryPanel"));
        QCOMPARE(comboItems(control<QComboBox>(billEntry, QStringLiteral("ComboBox2"))),
                 QStringList{kAdmin.zgxm});
        QCOMPARE(comboItems(control<QComboBox>(billEntry, QStringLiteral("ComboBox4"))),
                 QStringList{kAdmin.zgxm});
    }

    void rightsDialogByDoubleClick() {
        // The stored text has an unknown piece and no final bar, to see what the dialog keeps and
        // drops.
        insertOperator("006", "李四", "取消审核|查询|未知");
        insertOperator("008", "王五", "所有|");
        startAs("005", "1");

        // Unchecking every box keeps the old rights.
        withDialog<TFormxgqx>(
            [](TFormxgqx* d) {
                // All seven boxes unchecked, then BitBtn1: refused with a message and the stored
                // text untouched, unknown piece included.
                for (QCheckBox* b : {control<QCheckBox>(d, QStringLiteral("cqx1")),
                                     control<QCheckBox>(d, QStringLiteral("cqx2")),
                                     control<QCheckBox>(d, QStringLiteral("cqx3")),
                                     control<QCheckBox>(d, QStringLiteral("cqx4")),
                                     control<QCheckBox>(d, QStringLiteral("cqx5")),
                                     control<QCheckBox>(d, QStringLiteral("cqx6")),
                                     control<QCheckBox>(d, QStringLiteral("cqx7"))})
                    b->setChecked(false);
                QTest::mouseClick(control<QPushButton>(d, QStringLiteral("BitBtn1")), Qt::LeftButton);
            },
            [this] { doubleClickRow(1); });
        QCOMPARE(boxes, QStringList{QStringLiteral("至少要选择一项权限！")});
        QCOMPARE(operators()[1].qxmc, QStringLiteral("取消审核|查询|未知"));

        // The hidden box is checked from the stored text, so the right survives a save.
        QStringList shown;
        withDialog<TFormxgqx>(
            [&](TFormxgqx* d) {
                // cqx5 is hidden; the rights shown follow the boxes' order, not the stored text.
                QVERIFY(!control<QCheckBox>(d, QStringLiteral("cqx5"))->isVisible());
                shown = d->checkedRights();
                // Checking cqx7 adds 基础数据管理; the unknown piece is dropped and the text is
                // rewritten in fixed order with a bar after each.
                control<QCheckBox>(d, QStringLiteral("cqx7"))->setChecked(true);
                QTest::mouseClick(control<QPushButton>(d, QStringLiteral("BitBtn1")), Qt::LeftButton);
            },
            [this] { doubleClickRow(1); });
        QCOMPARE(shown, (QStringList{"查询", "取消审核"}));
        QCOMPARE(operators()[1].qxmc, QStringLiteral("查询|取消审核|基础数据管理|"));
        // After the save the grid's current row is still 006.
        QCOMPARE(app->dm->qzg.text("py"), QStringLiteral("006"));

        // "返回" changes nothing.
        withDialog<TFormxgqx>(
            [](TFormxgqx* d) {
                // A box checked before BitBtn2 must not reach the stored text.
                control<QCheckBox>(d, QStringLiteral("cqx2"))->setChecked(true);
                QTest::mouseClick(control<QPushButton>(d, QStringLiteral("BitBtn2")), Qt::LeftButton);
            },
            [this] { doubleClickRow(2); });
        QCOMPARE(operators()[2].qxmc, QStringLiteral("所有|"));
    }

    void renamingThroughTheBox() {
        insertOperator("006", "李四", "所有|");
        startAs("005", "1");
        // Row 1 is 006; the dialog shows its number read-only and its name ready to edit.
        app->dm->qzg.setCurrentRow(1);
        withDialog<TFormxgxm>(
            [](TFormxgxm* d) {
                QCOMPARE(control<QLineEdit>(d, QStringLiteral("Edit1"))->text(), QStringLiteral("006"));
                QVERIFY(control<QLineEdit>(d, QStringLiteral("Edit1"))->isReadOnly());
                QCOMPARE(control<QLineEdit>(d, QStringLiteral("Edit2"))->text(), QStringLiteral("李四"));
                control<QLineEdit>(d, QStringLiteral("Edit2"))->setText("李小四");
                // BitBtn2 leaves without saving, so the name stays 李四.
                QTest::mouseClick(control<QPushButton>(d, QStringLiteral("BitBtn2")), Qt::LeftButton);
            },
            [this] {
                QTest::mouseClick(control<QPushButton>(box(), QStringLiteral("SpeedButton4")),
                                  Qt::LeftButton);
            });
        QCOMPARE(operators()[1].zgxm, QStringLiteral("李四"));

        app->dm->qzg.setCurrentRow(1);
        withDialog<TFormxgxm>(
            [](TFormxgxm* d) {
                control<QLineEdit>(d, QStringLiteral("Edit2"))->setText("李小四");
                // BitBtn1 saves; the grid's row changes in place without reloading.
                QTest::mouseClick(control<QPushButton>(d, QStringLiteral("BitBtn1")), Qt::LeftButton);
            },
            [this] {
                QTest::mouseClick(control<QPushButton>(box(), QStringLiteral("SpeedButton4")),
                                  Qt::LeftButton);
            });
        QCOMPARE(operators()[1].zgxm, QStringLiteral("李小四"));
        QCOMPARE(app->dm->qzg.valueAt(1, "zgxm").toString(), QStringLiteral("李小四"));
        // The logged-in operator's name stays as it was at login.
        QCOMPARE(window->session().userName, kAdmin.zgxm);
    }

    void passwordChangeActsOnTheSelectedOperator() {
        insertOperator("006", "李四", "所有|");
        startAs("005", "1");
        // Row 1, 006, is selected while 005 is logged in; the dialog's old password must be 006's.
        app->dm->qzg.setCurrentRow(1);
        withDialog<TFormmmxg>(
            [](TFormmmxg* d) {
                control<QLineEdit>(d, QStringLiteral("Edit1"))->setText("pw");
                control<QLineEdit>(d, QStringLiteral("Edit2"))->setText("新");
                control<QLineEdit>(d, QStringLiteral("Edit3"))->setText("新");
                QTest::mouseClick(control<QPushButton>(d, QStringLiteral("BitBtn1")), Qt::LeftButton);
            },
            [this] {
                QTest::mouseClick(control<QPushButton>(box(), QStringLiteral("SpeedButton25")),
                                  Qt::LeftButton);
            });
        // A question names the selected operator, then success is reported.
        QCOMPARE(boxes, (QStringList{QStringLiteral("您确定要修改姓名为：李四的密码吗？"),
                                     QStringLiteral("登录密码修改成功！")}));
        // 006's new password is stored hashed and checks, while 005's password still works, so
        // only the selected operator changed.
        QVERIFY(PasswordHash::isHash(storedPassword("006")));
        QVERIFY(CheckOperatorPassword(*app->dm, "006", "新"));
        QVERIFY(CheckOperatorPassword(*app->dm, "005", "1"));
    }
};

QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
