// How promptly speech starts: the time from the call to the first synthesized sample of a call text,
// beside the time the synthesizer's own command line takes to write the same text to a file.
#include "platform/speech/SpeechVoice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString text = QStringLiteral("请008工作报告");
const double goalMs = 100.0;
const int runs = 20;

// Notes when the first sample arrives and keeps nothing.
class TimingSink : public AudioSink {
public:
    QElapsedTimer clock;
    double firstSampleMs = -1;

    void open(const AudioFormat&) override {}
    void write(std::span<const int16_t> samples) override {
        if (firstSampleMs < 0 && !samples.empty())
            firstSampleMs = clock.nsecsElapsed() / 1e6;
    }
    void finish() override {}
    void abandon() override {}
};

double firstSampleMs(bool fresh) {
    TimingSink sink;
    sink.clock.start();
    SpeechVoice voice(sink);
    if (!fresh)
        sink.clock.restart();
    voice.speak(0, -2, text);
    return sink.firstSampleMs;
}

double commandLineMs(const QString& wavPath) {
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start("espeak-ng", {"-v", "cmn-latn-pinyin", "-w", wavPath, text});
    if (!process.waitForFinished() || process.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double cold = firstSampleMs(true); // starting the synthesizer and loading the voice included
    std::vector<double> warm, command;
    QTemporaryDir dir;
    for (int i = 0; i < runs; ++i) {
        warm.push_back(firstSampleMs(false));
        command.push_back(commandLineMs(dir.filePath("call.wav")));
    }
    const double commandMs = median(command);
    if (cold < 0 || commandMs < 0) {
        std::fprintf(stderr, "speech could not be synthesized\n");
        return 2;
    }
    std::printf(
        "first sample of \"%s\": first call %.2f ms, later calls %.2f ms (median of %d); goal < %.0f ms\n",
        qPrintable(text), cold, median(warm), runs, goalMs);
    std::printf("espeak-ng command line to a file: %.2f ms (median of %d)\n", commandMs, runs);
    std::printf("ratio to the command line: first call %.3f, later calls %.3f\n", cold / commandMs,
                median(warm) / commandMs);
    return cold < goalMs && median(warm) < goalMs ? 0 : 1;
}
