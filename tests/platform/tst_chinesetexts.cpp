// Qt's own buttons and menus read Chinese once the translation is installed.
#include "platform/ui/ChineseTexts.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestChineseTexts : public QObject {
    Q_OBJECT
private slots:
    // Every later check depends on this. The translation is installed once on the running
    // application before any test runs, and a false return stops the run.
    void initTestCase() { QVERIFY(InstallChineseTexts(*qApp)); }

    // Each row pairs a standard button with the text its shown label must start with. The button
    // is carried as an int and turned back into QMessageBox::StandardButton where it is used.
    void messageBoxButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << int(QMessageBox::Ok) << QStringLiteral("确定");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringLiteral("是");
        QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("否");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
    }
    void messageBoxButtons() {
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("?"),
                        QMessageBox::StandardButton(button));
        // Yes and No carry their keys: "是(Y)", "否(N)".
        const QString shown =
            box.button(QMessageBox::StandardButton(button))->text().remove(QLatin1Char('&'));
        // A prefix match lets a label with a trailing key hint pass. The label as shown is printed
        // when the check fails.
        QVERIFY2(shown.startsWith(text), qPrintable(shown));
    }

    // A short text does not make a message box narrower than its title.
    void messageBoxShowsItsWholeTitle() {
        // A title much longer than the message "成功！", so that only a width that follows the title
        // can pass.
        const QString title = QStringLiteral("会议室管理软件：数据保存结果提示");
        int width = 0, titleWidth = 0;
        // Msg::info runs until its box is closed, so the box is measured and closed from a timer
        // that fires inside that wait, every 5 ms.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                // The timer is stopped first so a later tick does not press Return again on
                // another modal widget.
                poll.stop();
                width = box->width();
                titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        poll.start(5);
        Msg::info(QStringLiteral("成功！"), title);
        // The box must be at least 100 pixels wider than its title text. For example, a title
        // measuring 300 px needs a box of 400 px or more.
        QVERIFY2(width >= titleWidth + 100, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleWidth)));
    }

    void editContextMenu() {
        QLineEdit edit(QStringLiteral("abc"));
        // createStandardContextMenu hands the new menu to the caller, so the unique_ptr deletes
        // it.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        // The action texts are joined into one string so each word is a single containment check,
        // and the failure message shows every text.
        const QString all = texts.join(QLatin1Char('|'));
        for (const QString& word : {QStringLiteral("撤消"), QStringLiteral("复制"), QStringLiteral("粘贴")})
            QVERIFY2(all.contains(word), qPrintable(all));
    }
};

QTEST_MAIN(TestChineseTexts)
#include "tst_chinesetexts.moc"
