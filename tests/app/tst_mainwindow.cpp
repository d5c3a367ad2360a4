// The main window's life cycle against a fresh database: login through the dialog, the first show,
// the shortcut keys, and the close with its backup copy.
#include "AppGlobals.h"
#include "Controls.h"
#include "MainWindowLogin.h"
#include "OtherUser.h"
#include "RefusedFiles.h"
#include "app/dl.h"
#include "app/rules/Backup.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "app/rules/LoginRules.h"
#include "app/xtbf.h"
#include "bills/DetailQueryPanel.h"
#include "finance/ReceiptsPanel.h"
#include "finance/cwskgl.h"
#include "platform/data/Convert.h"
#include "platform/security/PasswordHash.h"
#include "platform/ui/MessageBox.h"
#include "queue/QueuePanel.h"
#include "shell/main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// Drives the main window and the login rules through Qt Test, building a fresh AppGlobals before
// each test and capturing the text of every Msg box into boxes instead of showing it. Most window
// tests call start, queue answerLogin, then call FormShow, so the login dialog is filled and
// submitted from the event loop while FormShow is waiting on it. They then check controls by
// object name, the settings file read back through TGlobal, or table contents through the scratch
// query. Other tests call Login, ChangePassword or BackupDatabase directly without a window, and
// tests about the embedded database file skip on other dialects.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<AppGlobals> app;
    // Built by start and destroyed by cleanup before app, so the window never outlives the dm and
    // settings objects it was constructed from.
    std::unique_ptr<TFormmain> window;
    // Texts of the Msg boxes raised during one test, in order; init empties it, and tests compare
    // it whole or read its last entry.
    QStringList boxes;

    // The settings file in the database folder, read back with TGlobal to see what a login saved;
    // the read-only test moves it and reads settings->iniFileName() instead.
    QString iniPath() const { return app->db->folder() + QStringLiteral("/meetingroom.ini"); }

    // Answers the login dialog as soon as it is shown, by its controls.
    void answerLogin(const QString& number, const QString& password) {
        // The zero-delay timer defers the answer until the event loop turns, which only happens
        // once FormShow has opened the dialog and is waiting; a direct call here would run before
        // any dialog exists.
        QTimer::singleShot(0, this, [this, number, password] {
            // Used without a null check, so the dialog must already be open when the timer fires;
            // the centred test, which cannot rely on that, checks for null.
            TFormdl* login = LoginDialog(window.get());
            control<QLineEdit>(login, QStringLiteral("combobox1"))->setText(number);
            control<QLineEdit>(login, QStringLiteral("Edit1"))->setText(password);
            // Return in the password field submits the login; on success the dialog is expected to
            // be gone by the next line.
            QTest::keyClick(control<QLineEdit>(login, QStringLiteral("Edit1")), Qt::Key_Return);
            if (login->isVisible()) // a refused login leaves the dialog open: leave it
                QTest::mouseClick(control<QPushButton>(login, QStringLiteral("BitBtn2")), Qt::LeftButton);
        });
    }

    // Only constructs the window; each test chooses whether to run FormShow, show() or both.
    void start() { window = std::make_unique<TFormmain>(*app->dm, *app->settings); }

    // A query object shared by the tests for ad hoc SQL; each use sets its statement first, so
    // nothing from an earlier use is relied on.
    Query& scratch() { return app->dm->qcx; }

private Q_SLOTS:
    // Runs before every test function and every data row, so no test sees data, settings or boxes
    // left by another.
    void init() {
        app = std::make_unique<AppGlobals>(false);
        boxes.clear();
        // Every box is answered with true and its text recorded, so no modal box blocks the test;
        // tests that need other behaviour install their own handler.
        Msg::setHandler([this](Msg::Kind, const QString&, const QString& text) {
            boxes << text;
            return true;
        });
        Convert::setFixedNow({});
    }

    // The window goes first because it was built from objects owned by app; the handler and clock
    // are reset so a later test starts without this test's overrides.
    void cleanup() {
        window.reset();
        app.reset();
        Msg::setHandler({});
        Convert::setFixedNow({});
    }

    // With the clock fixed at 2024-05-01 09:30, the bill query spans one month back to today
    // (2024-04-01 to 2024-05-01), receipts span the whole calendar month (2024-05-01 to
    // 2024-05-31) and the queue date is today.
    void loginFillsEveryPageAndSaves() {
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
        start();
        answerLogin(QStringLiteral("005"), QStringLiteral("1"));
        window->FormShow();
        // An empty boxes list proves a good login raises no message at all.
        QVERIFY(window->session().loginOk);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(window->session().userId, QStringLiteral("005"));
        QCOMPARE(control<QPlainTextEdit>(window.get(), QStringLiteral("Memo2"))->toPlainText(),
                 QStringLiteral("所有\n"));
        QCOMPARE(control<QTabWidget>(window.get(), QStringLiteral("pg1"))->currentWidget(),
                 control<QWidget>(window.get(), QStringLiteral("TabSheet1")));
        auto* billQuery = control<DetailQueryPanel>(window.get(), QStringLiteral("DetailQueryPanel"));
        QCOMPARE(control<DateField>(billQuery, QStringLiteral("Edit14"))->text(),
                 QStringLiteral("2024-04-01"));
        QCOMPARE(control<DateField>(billQuery, QStringLiteral("Edit15"))->text(),
                 QStringLiteral("2024-05-01"));
        auto* receipts = control<ReceiptsPanel>(window.get(), QStringLiteral("ReceiptsPanel"));
        QCOMPARE(control<DateField>(receipts, QStringLiteral("Edit71"))->text(),
                 QStringLiteral("2024-05-01"));
        QCOMPARE(control<DateField>(receipts, QStringLiteral("Edit72"))->text(),
                 QStringLiteral("2024-05-31"));
        auto* queue = control<QueuePanel>(window.get(), QStringLiteral("QueuePanel"));
        QCOMPARE(control<DateField>(queue, QStringLiteral("Edit55"))->text(), QStringLiteral("2024-05-01"));
        QCOMPARE(control<QComboBox>(queue, QStringLiteral("cbytcx"))->currentText(), QStringLiteral("所有"));
        // Both queries are opened by a successful login; the wrong-password test checks that qwcx
        // stays closed.
        QVERIFY(app->dm->qwcx.isOpen());
        QVERIFY(app->dm->qsplsb.isOpen());
        QVERIFY(control<QPushButton>(queue, QStringLiteral("BitBtn58"))->isEnabled());
        // Every date field of the query pages has its ">>>" picker button.
        for (const char* name : {"BitBtn18", "BitBtn19", "BitBtn24", "BitBtn25", "BitBtn34", "BitBtn35",
                                 "BitBtn88", "BitBtn91", "BitBtn63", "BitBtn64", "BitBtn85"})
            QVERIFY2(window->findChild<QPushButton*>(QLatin1String(name)), name);

        // TGlobal rereads the file login wrote; both paths are the program folder with the name
        // appended directly, no separator added, so the comparison is exact string equality.
        TGlobal saved(iniPath());
        QCOMPARE(saved.autoBackupPath(), app->settings->programFolder() + QStringLiteral("backup"));
        QCOMPARE(saved.picturePath(), app->settings->programFolder() + QStringLiteral("logo.bmp"));
        QCOMPARE(saved.voiceRate(), QStringLiteral("-2"));
        QCOMPARE(saved.lastUserId(), QStringLiteral("005"));
    }

    // Dialogs show their own captions alone; plain message boxes carry the program's title.
    void titles() {
        // SetUpApplication must make the display name equal the application name; only after that
        // are the box titles checked.
        SetUpApplication();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QStringList titles;
        // Replaces init's handler to record titles rather than texts: info and error carry
        // ApplicationTitle, while ask carries its own caption.
        Msg::setHandler([&titles](Msg::Kind, const QString& title, const QString&) {
            titles << title;
            return true;
        });
        Msg::info(QStringLiteral("x"));
        Msg::error(QStringLiteral("x"));
        Msg::ask(QStringLiteral("x"));
        QCOMPARE(titles, (QStringList{ApplicationTitle, ApplicationTitle, QStringLiteral("询问")}));
    }

    // The main window opens in the middle of the screen (at its start along a side it does not fit in),
    // and the login dialog in the middle of the window.
    void centred() {
        // Here show() itself brings up the login, at a moment this test cannot predict, so the
        // dialog is found by polling every 5 ms rather than by a single zero-delay timer.
        start();
        QPoint loginCentre;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            TFormdl* login = LoginDialog(window.get());
            // Returns quietly until the dialog exists and is visible; the first visible dialog
            // stops the poll, so it is answered exactly once.
            if (!login || !login->isVisible())
                return;
            poll.stop();
            // Recorded before submitting, while the dialog is still at the place it was shown.
            loginCentre = login->geometry().center();
            control<QLineEdit>(login, QStringLiteral("combobox1"))->setText(QStringLiteral("005"));
            control<QLineEdit>(login, QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
            QTest::keyClick(control<QLineEdit>(login, QStringLiteral("Edit1")), Qt::Key_Return);
        });
        poll.start(5);
        window->show();
        // QTRY_VERIFY keeps processing events until the login succeeds or the time limit passes.
        QTRY_VERIFY(window->session().loginOk);
        const QRect screen = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        // A side that does not fit must start at the screen's edge; otherwise
        // 2*(start-screenStart)+size-screenSize is twice the offset from centre. With screen width
        // 1366 and window 1000 at x=183 it is 0; at x=184 it is 2, still within the tolerance.
        const auto placed = [](int start, int size, int screenStart, int screenSize) {
            return size >= screenSize ? start == screenStart
                                      : qAbs(2 * (start - screenStart) + size - screenSize) <= 2;
        };
        QVERIFY2(placed(frame.x(), frame.width(), screen.x(), screen.width()) &&
                     placed(frame.y(), frame.height(), screen.y(), screen.height()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        // Compares against the window's client geometry, not its frame, allowing 2 px in total
        // across both axes.
        QVERIFY2((loginCentre - window->geometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(loginCentre.x()).arg(loginCentre.y())));
    }

    void pendingSpecialCallDisablesCallInOrder() {
        // Set before start, so the flag is already present when the window is built and the login
        // runs.
        app->settings->setSpecialCallPending(true);
        start();
        answerLogin(QStringLiteral("005"), QStringLiteral("1"));
        window->FormShow();
        auto* queue = control<QueuePanel>(window.get(), QStringLiteral("QueuePanel"));
        QVERIFY(!control<QPushButton>(queue, QStringLiteral("BitBtn58"))->isEnabled());
        QVERIFY(control<QPushButton>(queue, QStringLiteral("BitBtn87"))->isEnabled());
        QVERIFY(control<QPushButton>(queue, QStringLiteral("BitBtn75"))->isEnabled());
    }

    // An installed program whose folder and database file are only readable: the operator logs in and
    // looks without an error; the settings go to the user's config folder.
    void readOnlyDatabaseLetsTheOperatorLogInAndLook() {
        if (app->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        QTemporaryDir config;
        const QString folder = app->db->folder();
        // The database file gets read bits only; the folder adds execute so it can still be
        // entered, and the config folder alone is writable.
        const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto enterable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(folder + QStringLiteral("/qkvDemo.db"), readable);
        QFile::setPermissions(folder, enterable);
        QFile::setPermissions(config.path(),
                              enterable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
        // The settings file moves into the writable temporary folder, so the saved login is read
        // from settings->iniFileName() rather than iniPath().
        app->settings->setPlace(
            {config.filePath(QStringLiteral("meetingroom.ini")), {}, app->settings->programFolder()});
        start();
        {
            // user exists only for this block, and the folder gets its owner write bit back only
            // after the block ends.
            OtherUser user;
            answerLogin(QStringLiteral("005"), QStringLiteral("1"));
            window->FormShow();
            QCOMPARE(boxes, QStringList());
            QVERIFY(window->session().loginOk);
            QVERIFY(app->dm->IsReadOnly());
            QVERIFY(app->dm->qwcx.isOpen());
            QCOMPARE(TGlobal(app->settings->iniFileName()).lastUserId(), QStringLiteral("005"));
            // Looking only: a registration is refused with the database's error and writes nothing.
            auto* queue = control<QueuePanel>(window.get(), QStringLiteral("QueuePanel"));
            // Fills a registration and submits it; exactly one box must appear, and the table
            // count below must still be 0.
            control<QComboBox>(queue, QStringLiteral("cbyt"))->setEditText(QStringLiteral("T"));
            control<QLineEdit>(queue, QStringLiteral("Edit50"))->setText(QStringLiteral("x"));
            control<QPushButton>(queue, QStringLiteral("BitBtn71"))->click();
            QCOMPARE(boxes.size(), 1);
            scratch().setSql(QStringLiteral("select count(*) as n from x_waitb"));
            scratch().open();
            QCOMPARE(scratch().text(QStringLiteral("n")), QStringLiteral("0"));
        }
        // Returns owner write to the folder after the checks.
        QFile::setPermissions(folder, enterable | QFile::WriteOwner);
    }

    // A file that is not a sound database of this program ends the login with a box that names it and
    // fits a 1366x768 desk (its task bar aside), closed with Enter; the file stays byte for byte as it
    // was, without journal files beside it.
    void refusedFileIsNamedInABoxThatFitsTheScreen_data() {
        // kind picks how refused.db is made, with any unlisted kind (the empty row) falling to the
        // else branch that creates an empty file; sentence is the expected second line of the box.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("another program's database") << "foreign"
                                                    << "这不是本程序的数据库。";
        QTest::newRow("empty file") << "empty"
                                    << "这不是本程序的数据库。";
        QTest::newRow("damaged, of an older layout") << "damaged older"
                                                     << "数据库文件已损坏。";
        QTest::newRow("page 4 zeroed, of the current layout") << "zeroed page 4"
                                                              << "数据库文件已损坏。";
    }
    void refusedFileIsNamedInABoxThatFitsTheScreen() {
        if (app->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("files of the embedded database");
        QFETCH(QString, kind);
        QFETCH(QString, sentence);
        const QString file = app->db->folder() + QStringLiteral("/refused.db");
        if (kind == QLatin1String("foreign"))
            RefusedFiles::makeForeign(file);
        else if (kind == QLatin1String("damaged older"))
            RefusedFiles::makeDamagedOlderLayout(file);
        else if (kind == QLatin1String("zeroed page 4"))
            RefusedFiles::makeDamagedCurrentLayout(file, RefusedFiles::Damage::ZeroedPage4);
        else
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        // Captured before login and compared afterwards to prove the refused file was left exactly
        // as it was.
        const QString before = RefusedFiles::stateOf(file);
        app->settings->setDbFile(file);
        // Drops init's capturing handler so the refusal appears as a real modal QMessageBox that
        // the timer can find, measure and close.
        Msg::setHandler({});
        QString text;
        QSize size;
        // Polls every 20 ms for the modal box, records its text and frame size, then presses
        // Return; it is deleted once FormShow returns, before text and size, which the lambda
        // holds by reference, leave scope.
        auto* pressEnter = new QTimer(this);
        connect(pressEnter, &QTimer::timeout, this, [&text, &size, pressEnter] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            pressEnter->stop();
            text = box->text();
            size = box->frameGeometry().size();
            QTest::keyClick(box, Qt::Key_Return);
        });
        pressEnter->start(20);
        start();
        answerLogin(QStringLiteral("005"), QStringLiteral("1"));
        window->FormShow();
        delete pressEnter;
        QVERIFY(!window->session().loginOk);
        // 768 - 40 leaves 40 px of the screen height for the task bar.
        QVERIFY2(size.width() <= 1366 && size.height() <= 768 - 40,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // The box starts with the connection header line followed directly by the row's sentence.
        QVERIFY2(text.startsWith(QStringLiteral("SQL数据库连接不对！\n") + sentence), qPrintable(text));
        QCOMPARE(RefusedFiles::stateOf(file), before);
        // No desk took an id on it.
        QCOMPARE(QDir(app->db->folder())
                     .entryList({QStringLiteral("refused.db.desk-*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // A wrong password raises exactly one box, answerLogin then cancels the still-open dialog, and
    // qwcx is never opened.
    void wrongPasswordIsRefusedThenExitLoadsNothing() {
        start();
        answerLogin(QStringLiteral("005"), QStringLiteral("wrong"));
        window->FormShow();
        QVERIFY(!window->session().loginOk);
        QCOMPARE(boxes, QStringList{QStringLiteral("用户编号或密码不对！")});
        QVERIFY(!app->dm->qwcx.isOpen());
        // The server and number of a login that connected stay saved.
        QCOMPARE(TGlobal(iniPath()).lastUserId(), QStringLiteral("005"));
    }

    // Each row leaves one field empty and expects that field's own refusal message.
    void emptyFieldsAreRefused_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("number") << "127.0.0.1"
                                << ""
                                << "用户编号不能为空";
        QTest::newRow("server") << ""
                                << "005"
                                << "服务器名称或IP不能为空";
    }
    void emptyFieldsAreRefused() {
        QFETCH(QString, server);
        QFETCH(QString, number);
        QFETCH(QString, message);
        // Calls the login rule directly, with no dialog or window.
        const LoginResult r = Login(*app->dm, *app->settings, server, number, QStringLiteral("1"));
        QCOMPARE(r.outcome, LoginResult::Refused);
        QCOMPARE(r.message, message);
    }

    // Port 1 on the local host is used as an address with no database server, so the login must
    // end as ConnectionFailed, not Refused.
    void unreachableServerEndsTheProgram() {
        app->settings->setDbDriver(QStringLiteral("postgres"));
        app->settings->setDbPort(QStringLiteral("1"));
        const LoginResult r = Login(*app->dm, *app->settings, QStringLiteral("127.0.0.1"),
                                    QStringLiteral("005"), QStringLiteral("1"));
        QCOMPARE(r.outcome, LoginResult::ConnectionFailed);
        QVERIFY2(r.message.startsWith(QStringLiteral("SQL数据库连接不对！\n无法连接数据库服务器。")),
                 qPrintable(r.message));
    }

    // The first login with "1" must succeed before the stored password is replaced by a plain-text
    // value with a quote in it, bound as a parameter.
    void plainTextPasswordIsAcceptedOnceAndHashed() {
        QVERIFY(Login(*app->dm, *app->settings, app->settings->serverName(), "005", "1").outcome ==
                LoginResult::Ok);
        scratch().setSql(QStringLiteral("update zgxxb set mm= :mm where py= :py "));
        scratch().bind("mm", "old'pw");
        scratch().bind("py", "005");
        scratch().exec();
        // Logging in with the plain-text value succeeds and replaces it with a hash, which must
        // verify the same text; after that the old password "1" is WrongPassword.
        QCOMPARE(Login(*app->dm, *app->settings, app->settings->serverName(), "005", "old'pw").outcome,
                 LoginResult::Ok);
        scratch().setSql(QStringLiteral("select mm from zgxxb where py= :py "));
        scratch().bind("py", "005");
        scratch().open();
        const QString stored = scratch().text("mm");
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, "old'pw"));
        QCOMPARE(Login(*app->dm, *app->settings, app->settings->serverName(), "005", "1").outcome,
                 LoginResult::WrongPassword);
    }

    // loginWith is the password that must work after the change attempt: only the "changed" row
    // alters it, every refused row keeps "1".
    void passwordChange_data() {
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("loginWith");
        QTest::newRow("incomplete") << "1"
                                    << ""
                                    << "x"
                                    << "密码录入不全！"
                                    << "1";
        QTest::newRow("mismatch") << "1"
                                  << "a"
                                  << "b"
                                  << "密码和确认密码不相同！"
                                  << "1";
        QTest::newRow("wrong old") << "9"
                                   << "a"
                                   << "a"
                                   << "原密码输入不对！"
                                   << "1";
        QTest::newRow("changed") << "1"
                                 << "新密码"
                                 << "新密码"
                                 << "登录密码修改成功！"
                                 << "新密码";
    }
    void passwordChange() {
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, loginWith);
        QVERIFY(Login(*app->dm, *app->settings, app->settings->serverName(), "005", "1").outcome ==
                LoginResult::Ok);
        // Each row checks only the returned message; the login after it shows whether the stored
        // password changed.
        QCOMPARE(ChangePassword(*app->dm, "005", oldPw, newPw, confirm).message, message);
        QCOMPARE(Login(*app->dm, *app->settings, app->settings->serverName(), "005", loginWith).outcome,
                 LoginResult::Ok);
    }

    // The window is shown and made active because the key clicks are sent to it and must reach its
    // shortcuts.
    void shortcutKeysWorkOnEveryPage() {
        start();
        answerLogin(QStringLiteral("005"), QStringLiteral("1"));
        window->FormShow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        const QList<QPair<Qt::Key, QAction*>> keys = {
            {Qt::Key_F2, control<QAction>(window.get(), QStringLiteral("N7"))},
            {Qt::Key_F3, control<QAction>(window.get(), QStringLiteral("N8"))},
            {Qt::Key_F4, control<QAction>(window.get(), QStringLiteral("N9"))},
            {Qt::Key_F5, control<QAction>(window.get(), QStringLiteral("N12"))},
            {Qt::Key_F6, control<QAction>(window.get(), QStringLiteral("N3"))},
            {Qt::Key_F7, control<QAction>(window.get(), QStringLiteral("N4"))},
            {Qt::Key_F8, control<QAction>(window.get(), QStringLiteral("N5"))}};
        // The keys' operations are tested with their panels; here only that each key reaches its item.
        for (const auto& [key, action] : keys)
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        // The same seven keys are pressed on each of three pages, and each must trigger its action
        // exactly once.
        for (QWidget* page : {control<QWidget>(window.get(), QStringLiteral("TabSheet1")),
                              control<QWidget>(window.get(), QStringLiteral("TabSheet9")),
                              control<QWidget>(window.get(), QStringLiteral("TabSheet10"))}) {
            control<QTabWidget>(window.get(), QStringLiteral("pg1"))->setCurrentWidget(page);
            for (const auto& [key, action] : keys) {
                QSignalSpy spy(action, &QAction::triggered);
                QTest::keyClick(window.get(), key);
                QCOMPARE(spy.count(), 1);
            }
        }
        // After the key checks, N7 must be hidden and N15 visible.
        QVERIFY(!control<QAction>(window.get(), QStringLiteral("N7"))->isVisible());
        QVERIFY(control<QAction>(window.get(), QStringLiteral("N15"))->isVisible());
    }

    // With the clock at 2024-05-07 14:05 the copy is named year, month, day and hour, 2024050714,
    // followed by the database file name.
    void closingCopiesTheEmbeddedDatabase() {
        if (app->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the exit copy concerns the embedded database file");
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(14, 5)));
        start();
        answerLogin(QStringLiteral("005"), QStringLiteral("1"));
        window->FormShow();
        window->show();
        window->close();
        const QString copy = app->settings->autoBackupPath() + QStringLiteral("/2024050714qkvDemo.db");
        QVERIFY(QFileInfo::exists(copy));
        // Closing also disconnects the data module.
        QVERIFY(!app->dm->IsConnected());
    }

    // The hidden "数据备份" opens the backup dialog; a restore there loads the topic box again.
    void restoreThroughTheHiddenButtonReloadsTheLists() {
        // A row inserted before the backup and one inserted after it make the restore visible:
        // only the first may be in the topic box afterwards.
        if (app->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the embedded database only");
        start();
        answerLogin(QStringLiteral("005"), QStringLiteral("1"));
        window->FormShow();
        auto* button = window->findChild<QPushButton*>(QStringLiteral("SpeedButton36"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("数据备份"));
        QVERIFY(button->isHidden());
        scratch().setSql(QStringLiteral("insert into x_dqytb(dqyt) values('备份前')"));
        scratch().exec();
        QCOMPARE(BackupDatabase(*app->dm, *app->settings, QStringLiteral("bk")), BackupResult::Done);
        scratch().setSql(QStringLiteral("insert into x_dqytb(dqyt) values('备份后')"));
        scratch().exec();
        // Queued before the click because the click opens the backup dialog modally and does not
        // return until the dialog closes; rb3 is chosen with Space, the path typed into Edit2, and
        // BitBtn2 pressed with Return.
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<TFormxtbf*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTest::keyClick(control<QRadioButton>(dialog, QStringLiteral("rb3")), Qt::Key_Space);
            QTest::keyClicks(control<ButtonEdit>(dialog, QStringLiteral("Edit2")),
                             QStringLiteral("bk/qkvDemo.db"));
            QTest::keyClick(control<QPushButton>(dialog, QStringLiteral("BitBtn2")), Qt::Key_Return);
        });
        button->click();
        // The last box, not the only one, is checked, since the restore steps may raise others
        // before it.
        QCOMPARE(boxes.last(), QStringLiteral("数据已经恢复!"));
        auto* queue = control<QueuePanel>(window.get(), QStringLiteral("QueuePanel"));
        QCOMPARE(control<QComboBox>(queue, QStringLiteral("cbyt"))->count(), 1);
        QCOMPARE(control<QComboBox>(queue, QStringLiteral("cbyt"))->itemText(0), QStringLiteral("备份前"));
    }

    // "财务收款账期对账" on the receipts page opens the statement window; Esc closes it.
    void receiptsPageOpensTheStatementWindow() {
        start();
        answerLogin(QStringLiteral("005"), QStringLiteral("1"));
        window->FormShow();
        QString opened;
        // Queued before the click for the same reason: the statement window is modal, so the click
        // returns only after Esc has closed it.
        QTimer::singleShot(0, this, [&opened] {
            auto* statement = qobject_cast<TFormcwskgl*>(QApplication::activeModalWidget());
            QVERIFY(statement);
            opened = statement->windowTitle();
            QTest::keyClick(statement, Qt::Key_Escape);
        });
        control<QPushButton>(control<ReceiptsPanel>(window.get(), QStringLiteral("ReceiptsPanel")),
                             QStringLiteral("BitBtn94"))
            ->click();
        QCOMPARE(opened, QStringLiteral("财务收款账期对账管理"));
        // No modal widget may remain once Esc has closed the statement window.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void givingUpAtLoginMakesNoExitCopy() {
        if (app->db->kind() != Dialect::Kind::Sqlite)
            QSKIP("the exit copy concerns the embedded database file");
        Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(14, 5)));
        // The backup path is set explicitly so the check below looks for the file under the very
        // name a successful login's close would produce.
        app->settings->setAutoBackupPath(app->db->folder() + QStringLiteral("/backup"));
        start();
        // The wrong password is refused and answerLogin then cancels the dialog, so the window
        // closes without ever having logged in.
        answerLogin(QStringLiteral("005"), QStringLiteral("wrong"));
        window->FormShow();
        window->show();
        window->close(); // what quitting does to the open windows
        QVERIFY(
            !QFileInfo::exists(app->settings->autoBackupPath() + QStringLiteral("/2024050714qkvDemo.db")));
    }

    void missingParentFolderMeansNoCopy() {
        // Set again after FormShow so the path in force at close is the missing one, whatever the
        // login stored in the settings.
        app->settings->setAutoBackupPath(app->db->folder() + QStringLiteral("/no/such/backup"));
        start();
        answerLogin(QStringLiteral("005"), QStringLiteral("1"));
        window->FormShow();
        app->settings->setAutoBackupPath(app->db->folder() + QStringLiteral("/no/such/backup"));
        window->show();
        window->close();
        // Neither the missing folder nor its parent may be created, and no box may be raised.
        QVERIFY(!QFileInfo::exists(app->db->folder() + QStringLiteral("/no/such")));
        QVERIFY(boxes.isEmpty());
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, with init and cleanup
// around every run and each _data function supplying its rows.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
