// The speech layer: the voice list, speech synthesized into memory, the rate, the chime, and failing output.
#include "platform/data/AppError.h"
#include "platform/speech/AlsaAudioSink.h"
#include "platform/speech/Chime.h"
#include "platform/speech/SpeechVoice.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <espeak-ng/speak_lib.h>

namespace {

// Most tests below speak this sentence, and speechIsSynthesizedIntoOneClip expects it to last
// between 1 and 5 seconds at rate 0.
const QString callText = QStringLiteral("请008工作报告");
// One text is expected from two places: from RecordingSink when failOpen is set and from
// AlsaAudioSink on a machine with no sound device.
const QString noDevice = QStringLiteral("没有可用的声音设备，无法播放语音");

// Records what reaches the audio output, in order; can fail like a missing device or a broken one.
class RecordingSink : public AudioSink {
public:
    // Each open, finish and abandon adds an entry, but a run of writes adds a single "write", so a
    // sentence written in many pieces still reads open, write, finish.
    QStringList calls;
    // Each successful open adds one sample vector and a refused open adds none, so clips.back()
    // belongs to the last open that succeeded.
    std::vector<std::vector<int16_t>> clips;
    bool failOpen = false;
    int failAtWrite = 0; // 1-based; 0 never

    // The format is recorded before failOpen is checked, so a refused open still shows in calls;
    // withoutDeviceOneMessageAndSpeechStillWorks counts these.
    void open(const AudioFormat& format) override {
        calls << QStringLiteral("open %1/%2").arg(format.sampleRate).arg(format.channels);
        if (failOpen)
            throw AppError(noDevice);
        // A fresh clip and a write count reset to zero on each open make failAtWrite count from
        // the open of the current clip.
        clips.emplace_back();
        m_format = format;
        m_writes = 0;
    }
    void write(std::span<const int16_t> samples) override {
        // calls.last() needs an entry, so open must come before the first write.
        if (calls.last() != "write")
            calls << "write";
        // The count goes up before the comparison, which makes it 1-based. With failAtWrite 2, the
        // first write's samples are kept, and the second throws before inserting anything.
        if (++m_writes == failAtWrite)
            throw AppError(QStringLiteral("broken"));
        clips.back().insert(clips.back().end(), samples.begin(), samples.end());
    }
    void finish() override { calls << "finish"; }
    void abandon() override { calls << "abandon"; }

    // Gives the length of the last clip at the last opened format. It needs at least one
    // successful open, or clips.back() has nothing to read.
    double lastSeconds() const { return AudioClip{m_format, clips.back()}.seconds(); }

private:
    AudioFormat m_format;
    int m_writes = 0;
};

// Returns the same position that speak takes as its voice argument, or -1 when no voice has that
// identifier.
int indexOfIdentifier(const SpeechVoice& voice, const QByteArray& identifier) {
    const auto& voices = voice.voices();
    for (std::size_t i = 0; i < voices.size(); ++i)
        if (voices[i].identifier == identifier)
            return int(i);
    return -1;
}

// Speaks the text with the voice at position 0 into a new sink, so each measurement reads a sink
// that holds exactly one clip.
double spokenSeconds(int rate, const QString& text) {
    RecordingSink sink;
    SpeechVoice(sink).speak(0, rate, text);
    return sink.lastSeconds();
}

QString doorbellPath() {
    // An unset MR_PROGRAM_DIR gives an empty string here, and the path becomes "/doorbell.wav".
    return qEnvironmentVariable("MR_PROGRAM_DIR") + "/doorbell.wav";
}

} // namespace

class TestSpeech : public QObject {
    Q_OBJECT

private slots:
    // Voices are chosen by index, so the order must not change: the pinyin voice comes first, the
    // rest are sorted, no entry repeats, and a second SpeechVoice gives the same list.
    void voiceListIsStableWithPinyinFirst() {
        RecordingSink sink;
        const QStringList descriptions = SpeechVoice(sink).voiceDescriptions();
        QVERIFY(descriptions.size() > 10);
        QCOMPARE(descriptions.first(),
                 QStringLiteral("Chinese (Mandarin, latin as Pinyin) - cmn-latn-pinyin"));
        QCOMPARE(QSet<QString>(descriptions.begin(), descriptions.end()).size(), descriptions.size());
        QStringList rest = descriptions.mid(1);
        std::sort(rest.begin(), rest.end());
        QCOMPARE(descriptions.mid(1), rest);
        QCOMPARE(SpeechVoice(sink).voiceDescriptions(), descriptions);
    }

    void defaultVoiceReadsMandarin() {
        RecordingSink sink;
        SpeechVoice voice(sink);
        const QString phonemes = voice.phonemes(0, callText);
        QVERIFY2(!phonemes.contains("(en)"), qPrintable(phonemes));
        // qǐng líng líng bā gōng zuò bào gào: eight toned syllables, the digits read one by one.
        QCOMPARE(phonemes.count("i35N"), 2);
        QVERIFY2(phonemes.contains("p'A55"), qPrintable(phonemes));
        // Counts runs of two or three tone digits that no other tone digit precedes, one run for
        // each syllable's tone, so eight syllables give 8.
        QCOMPARE(phonemes.count(QRegularExpression("(?<![1-5])[1-5]{2,3}")), 8);
        // The other Mandarin voice switches to English for some of the same characters.
        QVERIFY(voice.phonemes(indexOfIdentifier(voice, "sit/cmn"), callText).contains("(en)"));
    }

    void voiceIsChosenByPosition_data() {
        QTest::addColumn<QByteArray>("identifier");
        QTest::newRow("first") << QByteArray("sit/cmn-Latn-pinyin");
        QTest::newRow("English") << QByteArray("gmw/en");
        QTest::newRow("Cantonese") << QByteArray("sit/yue");
    }
    void voiceIsChosenByPosition() {
        QFETCH(QByteArray, identifier);
        RecordingSink sink;
        SpeechVoice voice(sink);
        const int position = indexOfIdentifier(voice, identifier);
        QVERIFY(position >= 0);
        // The volume is lowered first. The check after speak then shows that speak sets the volume
        // to 100 and does not keep a value left in the library.
        espeak_SetParameter(espeakVOLUME, 30, 0);
        voice.speak(position, 0, QStringLiteral("1"));
        QCOMPARE(QByteArray(espeak_GetCurrentVoice()->identifier), identifier);
        QCOMPARE(espeak_GetParameter(espeakVOLUME, 1), 100);
    }

    void unknownVoiceIsRefused_data() {
        QTest::addColumn<int>("position");
        QTest::newRow("not in the list") << -1;
        QTest::newRow("past the end") << 100000;
    }
    void unknownVoiceIsRefused() {
        QFETCH(int, position);
        RecordingSink sink;
        try {
            SpeechVoice(sink).speak(position, 0, callText);
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("找不到所选的语音库"));
        }
        // The sink received no call at all, so the position is refused before any output is
        // opened.
        QVERIFY(sink.calls.isEmpty());
    }

    void speechIsSynthesizedIntoOneClip() {
        RecordingSink sink;
        SpeechVoice(sink).speak(0, 0, callText);
        // A single open, write and finish shows that the whole sentence goes out as one clip, at
        // 22050 Hz mono.
        QCOMPARE(sink.calls, QStringList({"open 22050/1", "write", "finish"}));
        QVERIFY2(sink.lastSeconds() > 1.0 && sink.lastSeconds() < 5.0,
                 qPrintable(QString::number(sink.lastSeconds())));
        // The sentence said twice must last more than 1.7 times the single one, so the clip holds
        // the whole text and not only its start.
        QVERIFY(spokenSeconds(0, callText + "，" + callText) > 1.7 * sink.lastSeconds());
    }

    void rateMapsOntoSpeed_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("speed");
        QTest::newRow("slowest") << -10 << 80;
        QTest::newRow("normal") << 0 << 175;
        QTest::newRow("fastest") << 10 << 450;
        // Rates outside -10..10 take the end speeds: -11 gives 80, the same as -10, and 25 gives
        // 450, the same as 10.
        QTest::newRow("below the range") << -11 << 80;
        QTest::newRow("above the range") << 25 << 450;
    }
    void rateMapsOntoSpeed() {
        QFETCH(int, rate);
        QFETCH(int, speed);
        QCOMPARE(SpeechVoice::speedForRate(rate), speed);
    }

    void everyRateStepIsAudible() {
        // Each of the 20 steps must raise the speed by more than 5%. For example, from -10 to -9
        // the speed must climb above 84 from 80.
        for (int rate = -10; rate < 10; ++rate) {
            const double ratio =
                double(SpeechVoice::speedForRate(rate + 1)) / SpeechVoice::speedForRate(rate);
            QVERIFY2(ratio > 1.05, qPrintable(QString::number(rate)));
        }
        // The same is checked on real speech: at rate 5 the sentence must be at least 20% shorter
        // than at rate -5.
        QVERIFY(spokenSeconds(5, callText) < 0.8 * spokenSeconds(-5, callText));
    }

    void doorbellIsShipped() {
        const std::optional<AudioClip> clip = readWave(doorbellPath());
        QVERIFY(clip);
        QVERIFY(clip->seconds() > 0.5 && clip->seconds() < 2.0);
        QVERIFY(*std::max_element(clip->samples.begin(), clip->samples.end()) > 8000);
        // It ends where its sound ends: the speech follows the chime without a pause of near-silence.
        const auto heard = [](int16_t s) { return std::abs(int(s)) > 104; }; // above -50 dB
        const auto last = std::find_if(clip->samples.rbegin(), clip->samples.rend(), heard);
        // last counts samples from the end back to the last heard one, and dividing by rate times
        // channels turns that count into seconds. For example, 2205 samples at 22050 Hz mono make
        // 0.1 s.
        const double trailing =
            double(last - clip->samples.rbegin()) / (clip->format.sampleRate * clip->format.channels);
        QVERIFY2(trailing < 0.1, qPrintable(QStringLiteral("%1 s of near-silence at the end").arg(trailing)));
    }

    void chimeIsHeardToItsEndBeforeSpeech() {
        RecordingSink sink;
        SpeechVoice voice(sink);
        voice.playChime(doorbellPath());
        voice.speak(0, -2, callText);
        // The chime and the speech each get their own open, write and finish, so the chime's
        // output finishes before speech opens the device again.
        QCOMPARE(sink.calls,
                 QStringList({"open 22050/1", "write", "finish", "open 22050/1", "write", "finish"}));
        const std::optional<AudioClip> doorbell = readWave(doorbellPath());
        QVERIFY(doorbell);
        // The first clip equals the file's samples exactly, so the whole chime went out.
        QCOMPARE(sink.clips.front(), doorbell->samples);
        QVERIFY(!sink.clips.back().empty());
    }

    void missingChimePlaysTone_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing") << QByteArray();
        // The file starts like a RIFF/WAVE header but holds junk after it, so reading it fails
        // just as a missing file does.
        QTest::newRow("not a wave file") << QByteArray("RIFF????WAVEjunk");
    }
    void missingChimePlaysTone() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("doorbell.wav");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        RecordingSink sink;
        SpeechVoice(sink).playChime(path);
        QCOMPARE(sink.calls, QStringList({"open 22050/1", "write", "finish"}));
        // Both failures play exactly the samples of fallbackTone, opened at 22050/1 like speech.
        QCOMPARE(sink.clips.front(), fallbackTone().samples);
        QVERIFY(sink.lastSeconds() > 0.1 && sink.lastSeconds() < 0.5);
        QVERIFY(*std::max_element(sink.clips.front().begin(), sink.clips.front().end()) > 4000);
    }

    void withoutDeviceOneMessageAndSpeechStillWorks() {
        RecordingSink none;
        none.failOpen = true;
        SpeechVoice voice(none);
        // The chime is tried first, then speech, on the same SpeechVoice over a sink whose open
        // always fails.
        for (const auto& speakOrChime : {std::function<void()>([&] { voice.playChime(doorbellPath()); }),
                                         std::function<void()>([&] { voice.speak(0, 0, callText); })}) {
            try {
                speakOrChime();
                QFAIL("no error");
            } catch (const AppError& e) {
                QCOMPARE(e.text(), noDevice);
            }
        }
        // Only the two opens were recorded, with no write, finish or abandon, so each attempt ends
        // at the refused open with its one message.
        QCOMPARE(none.calls, QStringList({"open 22050/1", "open 22050/1"}));
        // A new, working sink still gets more than a second of speech after both failures.
        QVERIFY(spokenSeconds(0, callText) > 1.0);
    }

    void outputFailingMidSentenceLeavesNothingHalfDone() {
        RecordingSink clean;
        SpeechVoice(clean).speak(0, 0, callText);

        RecordingSink broken;
        broken.failAtWrite = 2;
        QVERIFY_THROWS_EXCEPTION(AppError, SpeechVoice(broken).speak(0, 0, callText));
        // After the second write fails, the sink is abandoned and not finished.
        QCOMPARE(broken.calls, QStringList({"open 22050/1", "write", "abandon"}));

        // The next sentence is whole and carries nothing of the stopped one (the synthesizer's output
        // differs by a few samples from run to run).
        RecordingSink again;
        SpeechVoice(again).speak(0, 0, callText);
        // The tolerance is 2% of the clean length; a clean run of 2.0 s allows 1.96 to 2.04 s.
        QVERIFY(std::abs(again.lastSeconds() - clean.lastSeconds()) < 0.02 * clean.lastSeconds());
    }

    // This uses the real ALSA output. Without a device, open must throw the noDevice text; with
    // one, the open device is abandoned and the test is skipped.
    void alsaWithoutDeviceSaysSo() {
        AlsaAudioSink alsa;
        try {
            alsa.open({22050, 1});
        } catch (const AppError& e) {
            QCOMPARE(e.text(), noDevice);
            return;
        }
        alsa.abandon();
        QSKIP("this machine has a sound device");
    }
};

// None of these tests needs a window, so the application starts without a GUI.
QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
