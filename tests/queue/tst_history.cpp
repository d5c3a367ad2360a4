// The called history: its query, announcing a row again, its export, and the main window's loads of
// the history, topics and help pages.
#include "../app/XlsSheet.h"
#include "Controls.h"
#include "QueueFixture.h"
#include "app/DateField.h"
#include "app/qcsj.h"
#include "app/xls.h"
#include "platform/data/AppError.h"
#include "platform/grid/ListGrid.h"
#include "queue/HistoryPanel.h"
#include "queue/QueuePanel.h"
#include "queue/SuffixBox.h"
#include "queue/TopicsPanel.h"
#include "queue/rules/History.h"
#include "queue/rules/Topics.h"
#include "shell/main.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// History rows as pdhm, drq, zdhm, dqyt, sj.
void addHistory(const QList<QStringList>& rows) {
    // One prepared insert is reused for every row, rebinding the five named fields. Each row must
    // hold five texts in the order pdhm, drq, zdhm, dqyt, sj.
    Query q(TDemoDM::democnn);
    q.setSql(QStringLiteral("insert into x_pdhmb(pdhm,drq,zdhm,dqyt,sj) values(:pdhm,:drq,:zdhm,:dqyt,:sj)"));
    for (const QStringList& r : rows) {
        q.bind(QStringLiteral("pdhm"), r[0]);
        q.bind(QStringLiteral("drq"), r[1]);
        q.bind(QStringLiteral("zdhm"), r[2]);
        q.bind(QStringLiteral("dqyt"), r[3]);
        q.bind(QStringLiteral("sj"), r[4]);
        q.exec();
    }
}

void addSampleHistory() {
    // Three rows fall on 2024-05-07, listed out of call order, plus one the day before and one the
    // day after. A query must therefore filter by day and also sort. 甲 and 乙 share 001 and differ
    // by one second, and 丙 has 002.
    addHistory({{"丙", "2024-05-07", "002", "议题二", "2024-05-07 10:00:00"},
                {"甲", "2024-05-07", "001", "议题一", "2024-05-07 09:00:00"},
                {"乙", "2024-05-07", "001", "议题一", "2024-05-07 09:00:01"},
                {"昨", "2024-05-06", "009", "议题九", "2024-05-06 09:00:00"},
                {"明", "2024-05-08", "001", "议题一", "2024-05-08 09:00:00"}});
}

// Reads pdhm from every record of qpdcx in its current order, which is the order the history query
// returned.
QStringList shownHistory(TDemoDM& dm) {
    QStringList out;
    for (int r = 0; r < dm.qpdcx.recordCount(); ++r)
        out << dm.qpdcx.valueAt(r, QStringLiteral("pdhm")).toString();
    return out;
}

} // namespace

// init gives each test a fresh QueueFixture and cleanup drops it. cleanup also resets the export
// file chooser and folder opener, because historyPageInTheMainWindow installs lambdas that capture
// its local file. No later test may call them.
class TestHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<QueueFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<QueueFixture>(); }
    void cleanup() {
        SetExportFileChooser({});
        SetExportFolderOpener({});
        f.reset();
    }

    // Both days included, in day, topic-number and call order.
    void query_data() {
        // In "today", 甲 and 乙 (001) come before 丙 (002) though 丙 was inserted first, and 甲
        // precedes 乙 by one second. "one-digit month" finds 明, so days like 2024-5-8 are accepted.
        // A from day after the to day returns nothing rather than swapping the two.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("today") << "2024-05-07"
                               << "2024-05-07" << QStringList{"甲", "乙", "丙"};
        QTest::newRow("two days") << "2024-05-06"
                                  << "2024-05-07" << QStringList{"昨", "甲", "乙", "丙"};
        QTest::newRow("one-digit month") << "2024-5-7"
                                         << "2024-5-8" << QStringList{"甲", "乙", "丙", "明"};
        QTest::newRow("from after to") << "2024-05-08"
                                       << "2024-05-06" << QStringList();
    }
    void query() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, shown);
        addSampleHistory();
        OpenCalledHistory(*f->dm, from, to);
        QVERIFY(f->dm->qpdcx.isOpen());
        QCOMPARE(shownHistory(*f->dm), shown);
    }

    // A day that is not a date: the conversion error, and the grid left empty.
    void badDate_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Each row has one day that is not a valid date: words, month 13, an empty text, or a date
        // followed by quoted text. Every one must throw ConversionError.
        QTest::newRow("words") << "昨天"
                               << "2024-05-07";
        QTest::newRow("no month 13") << "2024-05-07"
                                     << "2024-13-01";
        QTest::newRow("empty") << ""
                               << "2024-05-07";
        QTest::newRow("injection") << "2024-05-07' or '1'='1"
                                   << "2024-05-07";
    }
    void badDate() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        addSampleHistory();
        // A good query opens qpdcx first. The checks after the throw therefore show that a failed
        // query closes it and clears its rows, instead of leaving the old ones shown.
        OpenCalledHistory(*f->dm, QStringLiteral("2024-05-07"), QStringLiteral("2024-05-07"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, OpenCalledHistory(*f->dm, from, to));
        QVERIFY(!f->dm->qpdcx.isOpen());
        QCOMPARE(f->dm->qpdcx.rowCount(), 0);
    }

    // Announcing a history row again writes one announcement row and makes it the current call.
    void announceAgain_data() {
        // open asks for the history query first, and rows asks for the sample rows. voice is the
        // voice name and answer the reply to the confirm box. boxes holds the texts expected, and
        // announced whether one x_yyb row and one callTextChanged signal are expected. Question
        // boxes are recorded as title|text.
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("voice");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("announced");
        const QString question = QStringLiteral("询问|您确定要呼叫姓名为:乙记录吗？");
        // With qpdcx never opened, the action shows no box and writes nothing.
        QTest::newRow("closed") << false << true << "v" << true << QStringList() << false;
        QTest::newRow("empty") << true << false << "v" << true
                               << QStringList{QStringLiteral("没有待呼叫的人员，请先登记！")} << false;
        QTest::newRow("no voice") << true << true << "" << true
                                  << QStringList{QStringLiteral("请您到语音库设置栏，先选择好语音库")}
                                  << false;
        QTest::newRow("no") << true << true << "v" << false << QStringList{question} << false;
        QTest::newRow("yes") << true << true << "v" << true << QStringList{question} << true;
    }
    void announceAgain() {
        QFETCH(bool, open);
        QFETCH(bool, rows);
        QFETCH(QString, voice);
        QFETCH(bool, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, announced);
        if (rows)
            addSampleHistory();
        HistoryPanel panel(*f->dm, *f->settings);
        if (open) {
            OpenCalledHistory(*f->dm, QStringLiteral("2024-05-07"), QStringLiteral("2024-05-07"));
            // Today's rows are 甲, 乙, 丙 in query order, so row 1 is 乙, the name in both the
            // question and the announcement.
            f->dm->qpdcx.setCurrentRow(1);
        }
        f->settings->setVoiceName(voice);
        // The current suffix follows the name, so the announcement text becomes 请乙到台前.
        f->settings->setCurrentTopicSuffix(QStringLiteral("到台前"));
        f->answer = answer;
        QSignalSpy called(&panel, &HistoryPanel::callTextChanged);
        control<QAction>(&panel, QStringLiteral("MenuItem4"))->trigger();
        QCOMPARE(f->boxes, boxes);
        const QList<QStringList> expected =
            announced ? QList<QStringList>{{"请乙到台前", "N", "2024-05-07", "<null>"}}
                      : QList<QStringList>{};
        // The one announcement row holds the text, bz "N", the day 2024-05-07 and a NULL xsbz,
        // which reads as <null>.
        QCOMPARE(QueueFixture::rows(QStringLiteral("select nr, bz, drq, xsbz from x_yyb")), expected);
        QCOMPARE(called.size(), announced ? 1 : 0);
    }

    // The history page through the main window: shown, queried, exported and announced from.
    void historyPageInTheMainWindow() {
        addSampleHistory();
        TFormmain main(*f->dm, *f->settings);
        auto* history = control<HistoryPanel>(&main, QStringLiteral("HistoryPanel"));
        // The defaults are set to the fixture's day before the tab switch, so the page then shows
        // the three rows of 2024-05-07.
        history->setDefaults(QueueFixture::Today);
        control<QTabWidget>(&main, QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(&main, QStringLiteral("TabSheet9")));
        QCOMPARE(control<ListGrid>(history, QStringLiteral("DBGrid12"))->model()->rowCount(), 3);
        // Column 0 of the first row holds 1, and column 2 holds its pdhm, 甲.
        QCOMPARE(control<ListGrid>(history, QStringLiteral("DBGrid12"))->model()->index(0, 0).data().toInt(),
                 1);
        QCOMPARE(
            control<ListGrid>(history, QStringLiteral("DBGrid12"))->model()->index(0, 2).data().toString(),
            QStringLiteral("甲"));

        // Moving Edit43 back a day and clicking BitBtn61 queries again; 昨 now leads.
        control<DateField>(history, QStringLiteral("Edit43"))->setText(QStringLiteral("2024-05-06"));
        control<QPushButton>(history, QStringLiteral("BitBtn61"))->click();
        QCOMPARE(shownHistory(*f->dm), (QStringList{"昨", "甲", "乙", "丙"}));

        const QString file = f->db->folder() + QStringLiteral("/历史.xls");
        // The export goes to a file in the database folder, and the folder opener does nothing, so
        // the test opens no chooser or file browser.
        SetExportFileChooser([&] { return file; });
        SetExportFolderOpener([](const QString&) {});
        f->dm->qpdcx.setCurrentRow(2);
        control<QPushButton>(history, QStringLiteral("BitBtn62"))->click();
        QCOMPARE(f->boxes, QStringList{QStringLiteral("数据导出完毕！")});
        // The current row is 2 before the export and 0 after it.
        QCOMPARE(f->dm->qpdcx.currentRow(), 0);
        const QJsonArray sheet = XlsSheet::read(file);
        // Five rows come back: a header and the four shown records. Each row starts with an empty
        // cell, then the topic, pdhm and call time, with 昨 first.
        QCOMPARE(sheet.size(), 5);
        QCOMPARE(sheet.at(0).toArray(), (QJsonArray{XlsSheet::empty(), XlsSheet::text(QStringLiteral("议题")),
                                                    XlsSheet::text(QStringLiteral("内容")),
                                                    XlsSheet::text(QStringLiteral("呼叫时间"))}));
        QCOMPARE(sheet.at(1).toArray(),
                 (QJsonArray{XlsSheet::empty(), XlsSheet::text(QStringLiteral("议题九")),
                             XlsSheet::text(QStringLiteral("昨")),
                             XlsSheet::text(QStringLiteral("2024-05-06 09:00:00"))}));

        f->boxes.clear();
        f->settings->setVoiceName(QStringLiteral("v"));
        // With 昨 at row 0, row 1 is 甲. answer is still yes, so announcing it puts 甲 into the queue
        // page's epdhm edit.
        f->dm->qpdcx.setCurrentRow(1);
        control<QAction>(history, QStringLiteral("MenuItem4"))->trigger();
        auto* queue = control<QueuePanel>(&main, QStringLiteral("QueuePanel"));
        QCOMPARE(control<QLineEdit>(queue, QStringLiteral("epdhm"))->text(), QStringLiteral("甲"));

        // An empty history exports nothing.
        f->boxes.clear();
        // With both days on 2024-05-09 the query finds nothing, and exporting then shows no box,
        // not even the completion message.
        control<DateField>(history, QStringLiteral("Edit43"))->setText(QStringLiteral("2024-05-09"));
        control<DateField>(history, QStringLiteral("Edit44"))->setText(QStringLiteral("2024-05-09"));
        control<QPushButton>(history, QStringLiteral("BitBtn61"))->click();
        control<QPushButton>(history, QStringLiteral("BitBtn62"))->click();
        QVERIFY(f->boxes.isEmpty());
    }

    // The topics page loads its list; a saved topic reaches the queue's boxes, whose filter stays on "所有".
    void topicsAndHelpPagesInTheMainWindow() {
        // The meeting name is saved before the window is built, so the topics page shows it in
        // Edit54.
        SaveMeetingName(*f->dm, QStringLiteral("例会"));
        TFormmain main(*f->dm, *f->settings);
        control<QTabWidget>(&main, QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(&main, QStringLiteral("TabSheet10")));
        QVERIFY(f->dm->qyt.isOpen());
        auto* topics = control<TopicsPanel>(&main, QStringLiteral("TopicsPanel"));
        QCOMPARE(control<QLineEdit>(topics, QStringLiteral("Edit54"))->text(), QStringLiteral("例会"));
        QCOMPARE(control<QLineEdit>(topics, QStringLiteral("Edit53"))->text(), f->settings->deptNameLength());
        control<QLineEdit>(topics, QStringLiteral("Edit51"))->setText(QStringLiteral("财务报告"));
        // Saving 财务报告 makes it the only item of cbyt, while cbytcx keeps 所有 selected.
        control<QPushButton>(topics, QStringLiteral("BitBtn79"))->click();
        auto* queue = control<QueuePanel>(&main, QStringLiteral("QueuePanel"));
        QCOMPARE(control<QComboBox>(queue, QStringLiteral("cbyt"))->count(), 1);
        QCOMPARE(control<QComboBox>(queue, QStringLiteral("cbyt"))->itemText(0), QStringLiteral("财务报告"));
        QCOMPARE(control<QComboBox>(queue, QStringLiteral("cbytcx"))->currentText(), QStringLiteral("所有"));
        // answer is yes for any confirm box BitBtn80 shows. Afterwards the topic is gone from
        // cbyt, and cbytcx keeps only 所有.
        f->answer = true;
        control<QPushButton>(topics, QStringLiteral("BitBtn80"))->click();
        QCOMPARE(control<QComboBox>(queue, QStringLiteral("cbyt"))->count(), 0);
        QCOMPARE(control<QComboBox>(queue, QStringLiteral("cbytcx"))->count(), 1);
        QCOMPARE(control<QComboBox>(queue, QStringLiteral("cbytcx"))->currentText(), QStringLiteral("所有"));

        // The current suffix is set before TabSheet5 opens, so Edit41 shows 请上台. Edit52 shows the
        // next suffix 工作报告 set by QueueFixture.
        f->settings->setCurrentTopicSuffix(QStringLiteral("请上台"));
        control<QTabWidget>(&main, QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(&main, QStringLiteral("TabSheet5")));
        auto* suffixes = control<SuffixBox>(&main, QStringLiteral("SuffixBox"));
        QCOMPARE(control<QLineEdit>(suffixes, QStringLiteral("Edit41"))->text(), QStringLiteral("请上台"));
        QCOMPARE(control<QLineEdit>(suffixes, QStringLiteral("Edit52"))->text(), QStringLiteral("工作报告"));

        // "清除已呼叫的数据" opens the clearing dialog; "取消" closes it.
        bool opened = false;
        // The check is queued on a zero timer, so it runs from the event loop the click enters
        // once the dialog is up. It records whether the dialog is visible, then clicks BitBtn2 so
        // the click can return.
        QTimer::singleShot(0, [&] {
            auto* dialog = main.findChild<TFormqcsj*>();
            opened = dialog && dialog->isVisible();
            if (dialog)
                control<QPushButton>(dialog, QStringLiteral("BitBtn2"))->click();
        });
        control<QPushButton>(&main, QStringLiteral("SpeedButton1"))->click();
        QVERIFY(opened);
    }
};

// QTEST_MAIN creates a QApplication, which the main window and panels need.
QTEST_MAIN(TestHistory)
#include "tst_history.moc"
