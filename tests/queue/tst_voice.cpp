// The spoken calls and the voice settings against a real database, speaking into a recording output.
#include "Controls.h"
#include "QueueFixture.h"
#include "platform/data/AppError.h"
#include "platform/speech/Chime.h"
#include "queue/QueuePanel.h"
#include "queue/SpokenCalls.h"
#include "queue/VoicePanel.h"
#include "queue/rules/LastCall.h"
#include "queue/rules/Speech.h"
#include "queue/rules/WaitingList.h"
#include "shell/main.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>

using Rows = QList<QStringList>;

namespace {

// Expected drq and sj of every recorded call, and the same texts written into registered entries,
// so the history comparisons pass only if each call records exactly these values.
const QString Today = QStringLiteral("2024-05-07");
const QString Now = QStringLiteral("2024-05-07 09:30:15");
// Thrown by the recorder's open when failOpen is set, and expected back as the shown message, so
// the program shows a failed open's text as it stands.
const QString noDevice = QStringLiteral("没有可用的声音设备，无法播放语音");
const QString noVoice = QStringLiteral("找不到所选的语音库");
const QString chooseVoice = QStringLiteral("请您到语音库设置栏，先选择好语音库");

// Keeps every clip that reaches the output, in order; or fails to open, like a machine without sound.
class ClipRecorder : public AudioSink {
public:
    // When set, open throws before the buffer is cleared; opened still counts that attempt, which
    // lets a test tell "never tried to play" (zero) from "tried once and failed" (one).
    bool failOpen = false;
    int opened = 0;
    // A clip enters here only through finish; a clip that is abandoned, or never finished after an
    // open, leaves no trace.
    std::vector<std::vector<int16_t>> clips; // the finished ones

    // Each open starts a fresh buffer, so samples of an abandoned or earlier clip never leak into
    // the next one.
    void open(const AudioFormat&) override {
        ++opened;
        if (failOpen)
            throw AppError(noDevice);
        m_clip.clear();
    }
    void write(std::span<const int16_t> samples) override {
        m_clip.insert(m_clip.end(), samples.begin(), samples.end());
    }
    // Moves the buffer out; the next open clears the moved-from buffer before any write.
    void finish() override { clips.push_back(std::move(m_clip)); }
    void abandon() override { m_clip.clear(); }

private:
    std::vector<int16_t> m_clip;
};

// Largest absolute sample of a clip, for checking loudness: samples {-300, 120, 0} give 300, and
// an empty clip gives 0.
int peak(const std::vector<int16_t>& clip) {
    int top = 0;
    for (int16_t s : clip)
        top = std::max(top, std::abs(int(s)));
    return top;
}

// Every call recorded so far, in insertion order by iid; NULL fields appear in the expected rows
// as "<null>".
Rows history() {
    return QueueFixture::rows("select pdhm,sj,drq,dqyt,zdhm from x_pdhmb order by iid");
}

void exec(const QString& sql) {
    Query q(TDemoDM::democnn);
    q.setSql(sql);
    q.exec();
}

// Today's entries as xm, dqyt, zdhm, pxid, each topic with its group row, and the list loaded.
void registerEntries(TDemoDM& dm, const Rows& entries) {
    // Each entry is inserted as not yet called ('否'). Its topic's group row is deleted and written
    // again, so a topic used twice keeps one group row carrying the zdhm and pxid of its last
    // entry. A pxid that is not a number is stored as 0, because toInt yields 0.
    Query q(TDemoDM::democnn);
    for (const QStringList& e : entries) {
        q.setSql(
            "insert into x_waitb(xm,drq,sj,zt,dqyt,zdhm,pxid) values(:xm,:drq,:sj,'否',:dqyt,:zdhm,:pxid)");
        q.bind("xm", e[0]);
        q.bind("drq", Today);
        q.bind("sj", Now);
        q.bind("dqyt", e[1]);
        q.bind("zdhm", e[2]);
        q.bind("pxid", e[3].toInt());
        q.exec();
        q.setSql("delete from x_waitbhz where dqyt= :dqyt ");
        q.bind("dqyt", e[1]);
        q.exec();
        q.setSql("insert into x_waitbhz(dqyt,drq,zdhm,zt,pxid) values(:dqyt,:drq,:zdhm,'否',:pxid)");
        q.bind("dqyt", e[1]);
        q.bind("drq", Today);
        q.bind("zdhm", e[2]);
        q.bind("pxid", e[3].toInt());
        q.exec();
    }
    // The list is loaded once, after all inserts, so it holds every entry; a test that needs it
    // closed closes it afterwards.
    LoadTodayWaitingList(dm);
}

// The length of a sentence spoken alone, for comparing with what a call spoke.
std::size_t spokenLength(int rate, const QString& text) {
    // The reference is taken before the recorder moves into the speaker. It stays valid only while
    // the speaker lives, which covers the read of the first finished clip.
    auto recorder = std::make_unique<ClipRecorder>();
    ClipRecorder& clips = *recorder;
    CallSpeaker speaker(std::move(recorder));
    speaker.SpeakText(0, rate, text);
    return clips.clips.front().size();
}

} // namespace

// The fixture and its database live for the whole run, while init builds a fresh window with its
// panels and recorder before each test.
class TestVoice : public QObject {
    Q_OBJECT

    std::unique_ptr<QueueFixture> fixture;
    // Owns the panels as Qt children; the raw pointers below point into it and are valid only
    // until cleanup resets it.
    std::unique_ptr<QWidget> window;
    QueuePanel* queue = nullptr;
    VoicePanel* voice = nullptr;
    SpokenCalls* calls = nullptr;
    // Points at the recorder owned by the voice panel, so it shows exactly what that panel's
    // speaker sent to the output.
    ClipRecorder* output = nullptr;
    // Messages and questions the program showed, in order; questions appear as "询问|" plus their
    // text and are answered with fixture->answer.
    QStringList& boxes() { return fixture->boxes; }

    // Same path the fixture's settings use, so deleting or reading it sees what the program saved.
    QString iniPath() const { return fixture->db->folder() + QStringLiteral("/meetingroom.ini"); }
    QString pinyinVoice() const {
        return control<QComboBox>(voice, QStringLiteral("ComboBox9"))->itemText(0);
    }
    // Samples of the chime copied in initTestCase; a first clip equal to it proves the chime was
    // played whole and unaltered.
    std::vector<int16_t> doorbell() const {
        return readWave(fixture->db->folder() + "/doorbell.wav")->samples;
    }

    // Sets the voice for the calls: "*" stands for the Mandarin voice, the first of the list.
    void useVoice(const QString& name) {
        fixture->settings->setVoiceName(name == "*" ? pinyinVoice() : name);
    }

private Q_SLOTS:
    // The chime is copied once for the whole run from the folder named by MR_PROGRAM_DIR; the copy
    // must succeed, or every chime comparison would have nothing to compare with.
    void initTestCase() {
        fixture = std::make_unique<QueueFixture>();
        QVERIFY(QFile::copy(qEnvironmentVariable("MR_PROGRAM_DIR") + "/doorbell.wav",
                            fixture->db->folder() + "/doorbell.wav"));
    }

    // Empties the call history, the entries and their groups, then closes the waiting list so no
    // earlier list stays loaded.
    void init() {
        for (const char* table : {"x_pdhmb", "x_waitb", "x_waitbhz"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        fixture->dm->qwcx.close();
        // Deleting the file before reloading makes every test start from the default settings
        // rather than from what an earlier test saved.
        QFile::remove(iniPath());
        fixture->reloadSettings();
        // The suffix is what follows the number in a spoken call, as in the expected sentence
        // "请008工作报告".
        fixture->settings->setCurrentTopicSuffix(QStringLiteral("工作报告"));

        window = std::make_unique<QWidget>();
        queue = new QueuePanel(*fixture->dm, *fixture->settings, fixture->session, window.get());
        auto recorder = std::make_unique<ClipRecorder>();
        output = recorder.get();
        voice = new VoicePanel(*fixture->settings, window.get(), std::move(recorder));
        // The voice list is filled before the calls object is built, so calls see the installed
        // voices from the start.
        voice->fillVoiceList();
        calls = new SpokenCalls(*fixture->dm, *queue, *voice, *fixture->settings, window.get());
        boxes().clear();
        // Questions are answered yes unless a test says otherwise.
        fixture->answer = true;
    }

    // Deletes the panels and the recorder; the raw pointers dangle until the next init replaces
    // them.
    void cleanup() { window.reset(); }

    void cleanupTestCase() { fixture.reset(); }

    // The numbered call ----------------------------------------------------------------------------

    void nextNumber_data() {
        // The number keeps three digits with leading zeros and simply grows past 999 instead of
        // wrapping.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::newRow("counts on") << "007"
                                   << "008";
        QTest::newRow("from zero") << "000"
                                   << "001";
        QTest::newRow("carries") << "099"
                                 << "100";
        QTest::newRow("grows past three digits") << "999"
                                                 << "1000";
    }
    void nextNumber() {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QCOMPARE(NextCallNumber(current), next);
    }

    // With an empty stored rate the call uses -2 and stores it, and the field and the history both
    // move to the next number before anything is checked for sound.
    void numberedCallChimesThenSpeaksAndRecords() {
        useVoice("*");
        fixture->settings->setVoiceRate(QString());
        queue->lastCall().set("007");
        calls->N8Click();
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(control<QLineEdit>(queue, QStringLiteral("epdhm"))->text(), QStringLiteral("008"));
        QCOMPARE(control<QComboBox>(voice, QStringLiteral("ComboBox9"))->currentText(), pinyinVoice());
        QCOMPARE(fixture->settings->voiceRate(), QStringLiteral("-2"));
        QCOMPARE(history(), Rows({{"008", Now, Today, "<null>", "<null>"}}));

        // The doorbell to its end, then the sentence "请008工作报告" at the stored rate.
        QCOMPARE(output->clips.size(), std::size_t(2));
        QCOMPARE(output->clips[0], doorbell());
        // Lengths are compared rather than samples, with a 3% margin: an expected length of 48000
        // samples accepts any clip within 1440 samples of it.
        const double expected = double(spokenLength(-2, QStringLiteral("请008工作报告")));
        QVERIFY2(std::abs(double(output->clips[1].size()) - expected) < 0.03 * expected,
                 qPrintable(QStringLiteral("%1 / %2").arg(output->clips[1].size()).arg(expected)));
    }

    // With the chime off only the sentence is played; 999 still passes the three-character check
    // and is recorded as 1000.
    void numberedCallWithoutChime() {
        useVoice("*");
        fixture->settings->setPrefixChime(false);
        queue->lastCall().set("999");
        calls->N8Click();
        QCOMPARE(output->clips.size(), std::size_t(1));
        QVERIFY(output->clips[0] != doorbell());
        QCOMPARE(history(), Rows({{"1000", Now, Today, "<null>", "<null>"}}));
    }

    // Length is checked on the number last called, so a topic name is refused like a wrong-length
    // number; a missing voice is checked only after a valid number.
    void numberedCallRefusals_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("voiceName");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing called yet") << ""
                                            << "*"
                                            << "请输入排队序号！";
        QTest::newRow("two characters") << "07"
                                        << "*"
                                        << "排队序号应为3位长度";
        QTest::newRow("four characters") << "0007"
                                         << "*"
                                         << "排队序号应为3位长度";
        QTest::newRow("a topic called last") << "议题甲工作报告"
                                             << "*"
                                             << "排队序号应为3位长度";
        QTest::newRow("no voice chosen") << "007"
                                         << "" << chooseVoice;
    }
    // A refusal shows one message, leaves the field as it was, never opens the output and records
    // nothing.
    void numberedCallRefusals() {
        QFETCH(QString, current);
        QFETCH(QString, voiceName);
        QFETCH(QString, message);
        useVoice(voiceName);
        queue->lastCall().set(current);
        calls->N8Click();
        QCOMPARE(boxes(), QStringList{message});
        QCOMPARE(control<QLineEdit>(queue, QStringLiteral("epdhm"))->text(), current);
        QCOMPARE(output->opened, 0);
        QCOMPARE(history(), Rows());
    }

    // "not a number" keeps its text in the field, but a missing voice or a bad rate shows 008: the
    // number moves on before those are checked, yet the output is never opened and nothing is
    // recorded.
    void numberedCallErrorsStopBeforeAnythingPlays_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("voiceName");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("shown"); // the number field afterwards
        QTest::addColumn<QString>("error"); // empty: a conversion error
        QTest::newRow("not a number") << "0a7"
                                      << "*"
                                      << "-2"
                                      << "0a7"
                                      << "";
        QTest::newRow("voice no longer installed") << "007"
                                                   << "no such voice"
                                                   << "-2"
                                                   << "008" << noVoice;
        QTest::newRow("rate not a number") << "007"
                                           << "*"
                                           << "fast"
                                           << "008"
                                           << "";
    }
    void numberedCallErrorsStopBeforeAnythingPlays() {
        QFETCH(QString, current);
        QFETCH(QString, voiceName);
        QFETCH(QString, rate);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        useVoice(voiceName);
        fixture->settings->setVoiceRate(rate);
        queue->lastCall().set(current);
        // A ConversionError is expected only in rows whose error column is empty, and an AppError
        // must carry the row's text.
        try {
            calls->N8Click();
            QFAIL("no error");
        } catch (const ConversionError&) {
            QVERIFY(error.isEmpty());
        } catch (const AppError& e) {
            QCOMPARE(e.text(), error);
        }
        QCOMPARE(control<QLineEdit>(queue, QStringLiteral("epdhm"))->text(), shown);
        QCOMPARE(output->opened, 0);
        QCOMPARE(history(), Rows());
    }

    // However the chime is set, a missing sound device gives exactly one message and one open
    // attempt, and the number is still advanced and recorded.
    void withoutSoundOneMessageAndTheNumberIsRecorded_data() {
        QTest::addColumn<QString>("chime");
        QTest::newRow("chime on") << "是";
        QTest::newRow("chime off") << "否";
    }
    void withoutSoundOneMessageAndTheNumberIsRecorded() {
        QFETCH(QString, chime);
        useVoice("*");
        fixture->settings->setPrefixChime(chime == QStringLiteral("是"));
        output->failOpen = true;
        queue->lastCall().set("041");
        calls->N8Click();
        QCOMPARE(boxes(), QStringList{noDevice});
        QCOMPARE(output->opened, 1);
        QCOMPARE(control<QLineEdit>(queue, QStringLiteral("epdhm"))->text(), QStringLiteral("042"));
        QCOMPARE(history(), Rows({{"042", Now, Today, "<null>", "<null>"}}));
    }

    // The entry call -------------------------------------------------------------------------------

    void entryCallTakesOnlyTheEntry() {
        useVoice("*");
        registerEntries(*fixture->dm, {{"张三", "议题甲", "00001", "1"}, {"李四", "议题乙", "00002", "2"}});
        control<QAction>(window.get(), QStringLiteral("N10"))->trigger();
        QCOMPARE(boxes(), QStringList{"询问|您确定要呼叫姓名为:张三记录吗？"});
        QCOMPARE(control<QLineEdit>(queue, QStringLiteral("epdhm"))->text(), QStringLiteral("张三"));
        QCOMPARE(output->clips.size(), std::size_t(2));
        QCOMPARE(output->clips[0], doorbell());
        QCOMPARE(history(), Rows({{"张三", Now, Today, "<null>", "<null>"}}));
        QCOMPARE(QueueFixture::rows("select xm from x_waitb"), Rows({{"李四"}}));
        // The group of the called entry stays, although it has no entry left.
        QCOMPARE(QueueFixture::rows("select dqyt from x_waitbhz order by pxid"),
                 Rows({{"议题甲"}, {"议题乙"}}));
        // The list is reloaded after the call, holding only the remaining entry with the cursor on
        // it.
        QCOMPARE(fixture->dm->qwcx.recordCount(), 1);
        QCOMPARE(fixture->dm->qwcx.currentRow(), 0);
        QCOMPARE(fixture->dm->qwcx.text("xm"), QStringLiteral("李四"));
    }

    // withEntry registers one entry, listOpen keeps the loaded list, yes answers the question, and
    // sound lets the output open; shown lists the expected messages in order.
    void entryCallStops_data() {
        QTest::addColumn<bool>("withEntry");
        QTest::addColumn<bool>("listOpen");
        QTest::addColumn<QString>("voiceName");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QStringList>("shown");
        // With the list closed the call stops silently, before even the empty-list or voice
        // checks.
        QTest::newRow("list not loaded") << true << false << "*" << true << true << QStringList();
        QTest::newRow("nobody waiting")
            << false << true << "*" << true << true << QStringList{"没有待呼叫的人员，请先登记！"};
        QTest::newRow("no voice chosen") << true << true << "" << true << true << QStringList{chooseVoice};
        QTest::newRow("answered no") << true << true << "*" << false << true
                                     << QStringList{"询问|您确定要呼叫姓名为:张三记录吗？"};
        // The question comes first and the device error after it; unlike the numbered call, a
        // failed sound leaves no history and keeps the entry.
        QTest::newRow("no sound device") << true << true << "*" << true << false
                                         << QStringList{"询问|您确定要呼叫姓名为:张三记录吗？", noDevice};
    }
    void entryCallStops() {
        QFETCH(bool, withEntry);
        QFETCH(bool, listOpen);
        QFETCH(QString, voiceName);
        QFETCH(bool, yes);
        QFETCH(bool, sound);
        QFETCH(QStringList, shown);
        useVoice(voiceName);
        registerEntries(*fixture->dm, withEntry ? Rows{{"张三", "议题甲", "00001", "1"}} : Rows{});
        if (!listOpen)
            fixture->dm->qwcx.close();
        fixture->answer = yes;
        output->failOpen = !sound;
        calls->N10Click();
        QCOMPARE(boxes(), shown);
        QCOMPARE(history(), Rows());
        QCOMPARE(QueueFixture::rows("select xm from x_waitb").size(), withEntry ? 1 : 0);
        // No clip is finished in any row, so no chime or sentence reaches the output.
        QCOMPARE(output->clips.size(), std::size_t(0));
    }

    // Voice settings -------------------------------------------------------------------------------

    void voiceListIsTheInstalledVoices() {
        // A separate speaker lists the voices; more than one are needed because a later test moves
        // to the second item.
        const QStringList installed = CallSpeaker(std::make_unique<ClipRecorder>()).voiceDescriptions();
        QVERIFY(installed.size() > 1);
        QCOMPARE(control<QComboBox>(voice, QStringLiteral("ComboBox9"))->count(), installed.size());
        QCOMPARE(control<QComboBox>(voice, QStringLiteral("ComboBox9"))->itemText(0), installed.first());
        QCOMPARE(control<QComboBox>(voice, QStringLiteral("ComboBox9"))->itemText(installed.size() - 1),
                 installed.last());
        // Filling the list selects nothing, which is why the calls must first check for a chosen
        // voice.
        QVERIFY(control<QComboBox>(voice, QStringLiteral("ComboBox9"))->currentText().isEmpty());
    }

    void settingControlsSaveAtOnce() {
        const int voices = control<QComboBox>(voice, QStringLiteral("ComboBox9"))->count();
        // With no voice chosen the button only warns and writes no settings file.
        control<QPushButton>(voice, QStringLiteral("BitBtn56"))->click();
        QCOMPARE(boxes(), QStringList{"请先选择语音库"});
        QVERIFY(!QFile::exists(iniPath()));

        // A text the program sets saves nothing; the buttons and the operator's choices do.
        control<QComboBox>(voice, QStringLiteral("ComboBox9"))->setEditText(pinyinVoice());
        // Values set by code leave the settings untouched, so the stored voice name is still
        // empty.
        control<QSpinBox>(voice, QStringLiteral("spnedt_Width"))->setValue(3);
        QVERIFY(fixture->settings->voiceName().isEmpty());
        // The save button stores both the voice name and the rate in one go.
        control<QPushButton>(voice, QStringLiteral("BitBtn56"))->click();
        QCOMPARE(TGlobal(iniPath()).voiceName(), pinyinVoice());
        QCOMPARE(TGlobal(iniPath()).voiceRate(), QStringLiteral("3"));

        control<QSpinBox>(voice, QStringLiteral("spnedt_Width"))->setValue(-7);
        // The second button stores the rate on its own; both buttons confirm with "设置成功".
        control<QPushButton>(voice, QStringLiteral("BitBtn57"))->click();
        QCOMPARE(TGlobal(iniPath()).voiceRate(), QStringLiteral("-7"));
        QCOMPARE(boxes(), QStringList({"请先选择语音库", "设置成功", "设置成功"}));

        control<QSpinBox>(voice, QStringLiteral("spnedt_Width"))->setValue(4);
        // Choosing an item in code saves nothing, so the stored rate stays -7.
        control<QComboBox>(voice, QStringLiteral("ComboBox9"))->setCurrentIndex(0);
        QCOMPARE(TGlobal(iniPath()).voiceRate(), QStringLiteral("-7"));
        // A key press is an operator's choice: it saves the newly selected name together with the
        // spin box's current rate, 4.
        QTest::keyClick(control<QComboBox>(voice, QStringLiteral("ComboBox9")), Qt::Key_Down);
        QCOMPARE(TGlobal(iniPath()).voiceName(),
                 control<QComboBox>(voice, QStringLiteral("ComboBox9"))->itemText(1));
        QCOMPARE(TGlobal(iniPath()).voiceRate(), QStringLiteral("4"));
        // Typed text is saved at each key, so the stored name becomes the item text with "x"
        // appended.
        QTest::keyClicks(control<QComboBox>(voice, QStringLiteral("ComboBox9"))->lineEdit(), "x");
        QCOMPARE(TGlobal(iniPath()).voiceName(),
                 control<QComboBox>(voice, QStringLiteral("ComboBox9"))->itemText(1) + "x");
        // Return does not add the typed text to the list, which keeps its count.
        QTest::keyClick(control<QComboBox>(voice, QStringLiteral("ComboBox9"))->lineEdit(), Qt::Key_Return);
        QCOMPARE(control<QComboBox>(voice, QStringLiteral("ComboBox9"))->count(), voices);

        // Changing the chime box by key turns the chime off at once and shows no further message.
        QTest::keyClick(control<QComboBox>(voice, QStringLiteral("cbqz")), Qt::Key_Down);
        QVERIFY(!TGlobal(iniPath()).prefixChime());
        QCOMPARE(boxes().size(), 3);
    }

    void pageShowsTheStoredSettings_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("chime");
        QTest::addColumn<int>("shownRate");
        QTest::addColumn<QString>("shownChime");
        QTest::newRow("stored") << "5"
                                << "否" << 5 << "否";
        // An empty rate is shown as -2, and a chime text other than the two known ones is shown as
        // "否".
        QTest::newRow("empty rate, unknown chime") << ""
                                                   << "x" << -2 << "否";
    }
    void pageShowsTheStoredSettings() {
        QFETCH(QString, rate);
        QFETCH(QString, chime);
        QFETCH(int, shownRate);
        QFETCH(QString, shownChime);
        useVoice("*");
        fixture->settings->setVoiceRate(rate);
        fixture->writeKey(QStringLiteral("ss_qz"), chime);
        // Reads the whole settings file, so the bytes before and after showing the page can be
        // compared.
        const auto saved = [this] {
            QFile file(iniPath());
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        };
        const QByteArray before = saved();
        voice->showSettings();
        QCOMPARE(control<QComboBox>(voice, QStringLiteral("ComboBox9"))->currentText(), pinyinVoice());
        QCOMPARE(control<QSpinBox>(voice, QStringLiteral("spnedt_Width"))->value(), shownRate);
        QCOMPARE(control<QComboBox>(voice, QStringLiteral("cbqz"))->currentText(), shownChime);
        // Showing the page writes the shown rate back into the settings in memory, but not into
        // the file.
        QCOMPARE(fixture->settings->voiceRate(), QString::number(shownRate));
        QCOMPARE(saved(), before); // memory only
    }

    // The volume slider at zero does not quiet the test sentence: its peak must exceed 8000. It
    // plays with no chime, stores the default rate -2, and records no call.
    void testSentenceIsSpokenAloneAtFullVolume() {
        useVoice("*");
        fixture->settings->setVoiceRate(QString());
        control<QSlider>(voice, QStringLiteral("tbVolume"))->setValue(0);
        control<QPushButton>(voice, QStringLiteral("BitBtn65"))->click();
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(output->clips.size(), std::size_t(1)); // no chime
        QVERIFY2(peak(output->clips[0]) > 8000, qPrintable(QString::number(peak(output->clips[0]))));
        const double expected = double(spokenLength(-2, QStringLiteral("请周明远到药房1号窗口取药")));
        QVERIFY(std::abs(double(output->clips[0].size()) - expected) < 0.03 * expected);
        QCOMPARE(fixture->settings->voiceRate(), QStringLiteral("-2"));
        QCOMPARE(history(), Rows());

        fixture->settings->setVoiceName(QString());
        // Called directly with no voice, the click raises the AppError itself, and nothing more
        // reaches the output.
        QVERIFY_THROWS_EXCEPTION(AppError, voice->BitBtn65Click());
        QCOMPARE(output->clips.size(), std::size_t(1));
    }

    // The main window ------------------------------------------------------------------------------

    void mainWindowSpeaksThroughTheSoundCard() {
        // The main window builds its own panels with the machine's sound output, so a missing
        // device may show one message, but the number is recorded either way.
        TFormmain main(*fixture->dm, *fixture->settings);
        auto* mainQueue = control<QueuePanel>(&main, QStringLiteral("QueuePanel"));
        auto* mainVoices = control<QComboBox>(&main, QStringLiteral("ComboBox9"));
        QCOMPARE(mainVoices->count(), control<QComboBox>(voice, QStringLiteral("ComboBox9"))->count());
        fixture->settings->setVoiceName(mainVoices->itemText(0));
        fixture->settings->setPrefixChime(false);
        mainQueue->lastCall().set("041");
        control<QPushButton>(mainQueue, QStringLiteral("BitBtn60"))->click(); // F3's hidden button
        QVERIFY2(boxes().isEmpty() || boxes() == QStringList{noDevice}, qPrintable(boxes().join('|')));
        QCOMPARE(history(), Rows({{"042", Now, Today, "<null>", "<null>"}}));

        fixture->settings->setVoiceRate(QString());
        // Opening the voice tab shows the stored settings, and turns the empty rate into -2 just
        // as showSettings does.
        control<QTabWidget>(&main, QStringLiteral("pg1"))
            ->setCurrentWidget(control<QWidget>(&main, QStringLiteral("TabSheet8")));
        QCOMPARE(mainVoices->currentText(), fixture->settings->voiceName());
        QCOMPARE(control<QComboBox>(&main, QStringLiteral("cbqz"))->currentText(), QStringLiteral("否"));
        QCOMPARE(fixture->settings->voiceRate(), QStringLiteral("-2"));
    }
};

// The test class lives in a .cpp file, so its meta-object code comes from the moc file included
// after it.
QTEST_MAIN(TestVoice)
#include "tst_voice.moc"
