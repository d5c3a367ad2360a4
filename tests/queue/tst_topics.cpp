// The topics page and the topic suffixes: the topic list, the meeting name, the padding width and the
// two suffixes, through their controls against a real database.
#include "Controls.h"
#include "QueueFixture.h"
#include "platform/data/TextLimit.h"
#include "platform/grid/ListGrid.h"
#include "queue/SuffixBox.h"
#include "queue/TopicsPanel.h"
#include "queue/rules/Topics.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// Each test function starts with a new QueueFixture and TopicsPanel. The tests work the panel's
// controls and then check the database tables, the ini file and the message boxes that were
// recorded.
class TestTopics : public QObject {
    Q_OBJECT

    std::unique_ptr<QueueFixture> f;
    // Built on the fixture's dm and settings, so cleanup resets it before f.
    std::unique_ptr<TopicsPanel> panel;

    // Reads x_dqytb directly in iid order. Tests then check what was stored, not what the grid
    // happens to show.
    static QStringList listed() {
        QStringList out;
        for (const QStringList& r :
             QueueFixture::rows(QStringLiteral("select dqyt from x_dqytb order by iid")))
            out << r.first();
        return out;
    }
    // The settings as the ini file holds them.
    TGlobal saved() const { return TGlobal(f->settings->iniFileName()); }

private Q_SLOTS:
    void init() {
        // init and cleanup run around every test function, so boxes, answers and panel state never
        // carry over.
        f = std::make_unique<QueueFixture>();
        panel = std::make_unique<TopicsPanel>(*f->dm, *f->settings);
    }
    void cleanup() {
        panel.reset();
        f.reset();
    }

    // Any text is stored as typed; the same topic twice is listed twice; the edit is emptied and the
    // grid shows the list from its first row.
    void savingTopics() {
        QSignalSpy changed(panel.get(), &TopicsPanel::topicsChanged);
        // Quotes, SQL-like text, the LIKE wildcards % and _, and an emoji. The emoji takes two
        // UTF-16 units, so the prefix counts 17.
        QString odd = QStringLiteral("x' or '1'='1 %_😀");
        // Pads the string to exactly kTextLimit UTF-16 units (kTextLimit − 17 copies of one
        // character), which tests the longest text allowed.
        odd += QString(kTextLimit - odd.size(), QChar(0x8BAE));
        for (const QString& topic : {QStringLiteral("工作报告"), odd, QStringLiteral("工作报告")}) {
            control<QLineEdit>(panel.get(), QStringLiteral("Edit51"))->setText(topic);
            control<QPushButton>(panel.get(), QStringLiteral("BitBtn79"))->click();
            // After each save the edit is emptied, ready for the next topic.
            QVERIFY(control<QLineEdit>(panel.get(), QStringLiteral("Edit51"))->text().isEmpty());
        }
        QCOMPARE(listed(), (QStringList{QStringLiteral("工作报告"), odd, QStringLiteral("工作报告")}));
        // The signal fires once per saved topic, including the duplicate.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(f->dm->qyt.rowCount(), 3);
        // After each save the selection returns to the first row.
        QCOMPARE(f->dm->qyt.currentRow(), 0);
        // Row 1 of the grid shows the long odd text unchanged, so it was neither cut nor escaped
        // on the way back.
        QCOMPARE(control<ListGrid>(panel.get(), QStringLiteral("DBGrid14"))
                     ->model()
                     ->index(1, 0)
                     .data()
                     .toString(),
                 odd);
        // A successful save shows no message box.
        QVERIFY(f->boxes.isEmpty());
    }

    void emptyTopicIsRefused() {
        QSignalSpy changed(panel.get(), &TopicsPanel::topicsChanged);
        control<QPushButton>(panel.get(), QStringLiteral("BitBtn79"))->click();
        // Clicking with the edit empty shows only this refusal. Nothing is stored and no signal
        // fires.
        QCOMPARE(f->boxes, QStringList{QStringLiteral("议题不能为空！")});
        QCOMPARE(listed(), QStringList());
        QCOMPARE(changed.size(), 0);
    }

    // The current row of the grid is deleted after a Yes; No, or an empty list, changes nothing.
    void deletingTopics_data() {
        QTest::addColumn<QStringList>("topics");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("left");
        const QString question = QStringLiteral("询问|您确定要删除你选择的这行记录吗？");
        // Columns are: topics to add, row to select, the answer to the question, the boxes
        // expected, and the topics left.
        QTest::newRow("yes") << QStringList{"甲", "乙", "丙"} << 1 << true << QStringList{question}
                             << QStringList{"甲", "丙"};
        QTest::newRow("no") << QStringList{"甲", "乙"} << 1 << false << QStringList{question}
                            << QStringList{"甲", "乙"};
        // With two equal topics, deleting the selected row removes only one of them.
        QTest::newRow("one of two equal")
            << QStringList{"甲", "甲"} << 0 << true << QStringList{question} << QStringList{"甲"};
        // With nothing to delete, no question is asked at all.
        QTest::newRow("empty list") << QStringList() << 0 << true << QStringList() << QStringList();
    }
    void deletingTopics() {
        QFETCH(QStringList, topics);
        QFETCH(int, row);
        QFETCH(bool, answer);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, left);
        for (const QString& t : topics)
            AddTopic(*f->dm, t);
        // load opens qyt, so the current row can be set on it.
        panel->load();
        f->dm->qyt.setCurrentRow(row);
        // The fixture gives this answer to the confirmation question.
        f->answer = answer;
        control<QPushButton>(panel.get(), QStringLiteral("BitBtn80"))->click();
        QCOMPARE(f->boxes, boxes);
        QCOMPARE(listed(), left);
        // The grid's query is refreshed after the delete, so its row count matches the table.
        QCOMPARE(f->dm->qyt.rowCount(), int(left.size()));
    }

    // Showing the page loads the list, the padding width and the meeting name.
    void loadingThePage() {
        AddTopic(*f->dm, QStringLiteral("甲"));
        SaveMeetingName(*f->dm, QStringLiteral("第一次会议"));
        // Written to the settings before load, so the edit must take its value from the settings.
        f->settings->setDeptNameLength(QStringLiteral("8"));
        panel->load();
        QVERIFY(f->dm->qyt.isOpen());
        QCOMPARE(f->dm->qyt.rowCount(), 1);
        QCOMPARE(control<QLineEdit>(panel.get(), QStringLiteral("Edit53"))->text(), QStringLiteral("8"));
        QCOMPARE(control<QLineEdit>(panel.get(), QStringLiteral("Edit54"))->text(),
                 QStringLiteral("第一次会议"));
    }

    void meetingName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        // An empty name is refused and nothing is written, so the scalar query reads back an empty
        // string.
        QTest::newRow("empty") << QString() << QStringLiteral("会议名称不能为空！") << QString();
        // Quotes and a statement-like tail are stored as typed. The count of 1 then shows the
        // table still exists and holds a single row.
        QTest::newRow("quotes") << QStringLiteral("\"董事会'; drop table x_fymcb; --")
                                << QStringLiteral("保存成功！")
                                << QStringLiteral("\"董事会'; drop table x_fymcb; --");
    }
    void meetingName() {
        QFETCH(QString, name);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        control<QLineEdit>(panel.get(), QStringLiteral("Edit54"))->setText(name);
        control<QPushButton>(panel.get(), QStringLiteral("BitBtn84"))->click();
        QCOMPARE(f->boxes, QStringList{box});
        QCOMPARE(QueueFixture::scalar(QStringLiteral("select fymc from x_fymcb")), stored);
        QCOMPARE(QueueFixture::scalar(QStringLiteral("select count(*) from x_fymcb")), QStringLiteral("1"));
    }

    // An empty width stores "12".
    void paddingWidth_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The edit is also rewritten to 12, as paddingWidth checks below.
        QTest::newRow("empty") << QString() << QStringLiteral("12");
        QTest::newRow("one") << QStringLiteral("1") << QStringLiteral("1");
        QTest::newRow("two hundred") << QStringLiteral("200") << QStringLiteral("200");
        QTest::newRow("twenty") << QStringLiteral("20") << QStringLiteral("20");
    }
    void paddingWidth() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        control<QLineEdit>(panel.get(), QStringLiteral("Edit53"))->setText(typed);
        control<QPushButton>(panel.get(), QStringLiteral("BitBtn83"))->click();
        QCOMPARE(control<QLineEdit>(panel.get(), QStringLiteral("Edit53"))->text(), stored);
        QCOMPARE(f->boxes, QStringList{QStringLiteral("保存成功！")});
        // saved() reads the ini file again, so this checks what was written to disk, not the value
        // in memory.
        QCOMPARE(saved().deptNameLength(), stored);
    }

    // A width outside 1..200 is refused and the setting keeps its value.
    void paddingWidthOutOfRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("201") << QStringLiteral("201");
        QTest::newRow("hundred million") << QStringLiteral("100000000");
        // Digits that pass the key filter can still make a value far above 200. The range check,
        // not the filter, refuses it.
        QTest::newRow("beyond 32 bits") << QStringLiteral("1100000000");
    }
    void paddingWidthOutOfRange() {
        QFETCH(QString, typed);
        control<QLineEdit>(panel.get(), QStringLiteral("Edit53"))->setText(typed);
        control<QPushButton>(panel.get(), QStringLiteral("BitBtn83"))->click();
        QCOMPARE(f->boxes, QStringList{QStringLiteral("部门名称长度必须是1到200之间的整数")});
        // 12 is the value left in the ini file after the refusal.
        QCOMPARE(saved().deptNameLength(), QStringLiteral("12"));
    }
    void paddingKeyFilter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        QTest::newRow("digit") << QStringLiteral("7") << true;
        QTest::newRow("backspace") << QStringLiteral("\b") << true;
        QTest::newRow("esc") << QStringLiteral("\x1b") << true;
        // Keys that produce no text, such as arrows, are let through.
        QTest::newRow("no text (arrow)") << QString() << true;
        QTest::newRow("delete") << QStringLiteral("\x7f") << true;
        QTest::newRow("letter") << QStringLiteral("a") << false;
        QTest::newRow("minus") << QStringLiteral("-") << false;
        QTest::newRow("enter") << QStringLiteral("\r") << false;
        QTest::newRow("ctrl+v") << QStringLiteral("\x16") << false;
        // Only ASCII digits pass. A full-width digit is refused even though it is a digit.
        QTest::newRow("full-width digit") << QStringLiteral("１") << false;
    }
    void paddingKeyFilter() {
        QFETCH(QString, text);
        QFETCH(bool, passes);
        QCOMPARE(Edit53KeyPress(text), passes);
    }

    void typingIntoThePaddingWidth() {
        // The letter, minus and dot are filtered out as they are typed, leaving 12.
        QTest::keyClicks(control<QLineEdit>(panel.get(), QStringLiteral("Edit53")), QStringLiteral("1a-2."));
        QCOMPARE(control<QLineEdit>(panel.get(), QStringLiteral("Edit53"))->text(), QStringLiteral("12"));
        // Backspace still works inside the filtered edit and removes the last digit.
        QTest::keyClick(control<QLineEdit>(panel.get(), QStringLiteral("Edit53")), Qt::Key_Backspace);
        QCOMPARE(control<QLineEdit>(panel.get(), QStringLiteral("Edit53"))->text(), QStringLiteral("1"));
    }

    // A suffix cannot be emptied; the next-topic suffix also goes to lbb, the current one to no table.
    void suffixes_data() {
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("nextSuffix");
        QTest::addColumn<QString>("lbmc");
        QTest::newRow("current empty") << false << QString() << QStringLiteral("当前议题后缀内容不能为空！")
                                       << QString() << QStringLiteral("工作报告") << QString();
        QTest::newRow("current") << false << QStringLiteral("请到台前") << QStringLiteral("保存成功！")
                                 << QStringLiteral("请到台前") << QStringLiteral("工作报告") << QString();
        QTest::newRow("next empty") << true << QString() << QStringLiteral("下一个议题后缀内容不能为空！")
                                    << QString() << QStringLiteral("工作报告") << QString();
        QTest::newRow("next") << true << QStringLiteral("准备 '%'") << QStringLiteral("保存成功！")
                              << QString() << QStringLiteral("准备 '%'") << QStringLiteral("准备 '%'");
    }
    void suffixes() {
        QFETCH(bool, next);
        QFETCH(QString, text);
        QFETCH(QString, box);
        QFETCH(QString, current);
        QFETCH(QString, nextSuffix);
        QFETCH(QString, lbmc);
        // Writes the fixture's settings to the ini file first, so saved() starts from known
        // values.
        f->settings->Save();
        // Built on the stack for each data row, so its edits start from the settings each time.
        SuffixBox suffixBox(*f->dm, *f->settings);
        suffixBox.load();
        // The next-topic suffix edit is loaded with its stored value, 工作报告, before any change.
        QCOMPARE(control<QLineEdit>(&suffixBox, QStringLiteral("Edit52"))->text(),
                 QStringLiteral("工作报告"));
        (next ? control<QLineEdit>(&suffixBox, QStringLiteral("Edit52"))
              : control<QLineEdit>(&suffixBox, QStringLiteral("Edit41")))
            ->setText(text);
        (next ? control<QPushButton>(&suffixBox, QStringLiteral("BitBtn81"))
              : control<QPushButton>(&suffixBox, QStringLiteral("BitBtn59")))
            ->click();
        // Exactly one box appears: the refusal, or the success message.
        QCOMPARE(f->boxes, QStringList{box});
        QCOMPARE(saved().currentTopicSuffix(), current);
        QCOMPARE(saved().nextTopicSuffix(), nextSuffix);
        // lbmc is read from lbb. It stays empty unless a non-empty next-topic suffix was saved.
        QCOMPARE(QueueFixture::scalar(QStringLiteral("select lbmc from lbb")), lbmc);
    }
};

// Generates main with the application object that the panels and widgets need.
QTEST_MAIN(TestTopics)
#include "tst_topics.moc"
