// Throughput of the pinyin initials over 10 MB of mixed Chinese and ASCII text, beside iconv's own
// UTF-8 to GBK conversion of the same text, each the median of several runs after a warm-up. Goal:
// the initials take at most twice the iconv time.
#include "app/rules/HzSpell.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iconv.h>
#include <random>
#include <vector>

namespace {

constexpr qsizetype kTextBytes = 10 * 1024 * 1024;
constexpr int kRounds = 7;

QByteArray convert(const char* to, const char* from, const QByteArray& text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv cannot convert from %s to %s\n", from, to);
        std::exit(1);
    }
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char* in = const_cast<char*>(text.constData());
    size_t inLeft = size_t(text.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
        std::perror("iconv");
        std::exit(1);
    }
    iconv_close(cd);
    out.truncate(o - out.constData());
    return out;
}

// About half the characters are GB2312 Chinese, the rest ASCII words, digits and blanks.
QByteArray mixedUtf8Text() {
    std::mt19937 random(20240601);
    const QByteArray ascii = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
    QByteArray gbk;
    gbk.reserve(kTextBytes);
    while (gbk.size() < kTextBytes * 2 / 3) {
        if (random() % 2) {
            const int lead = 0xB0 + int(random() % 0x48);
            const int trail = 0xA1 + int(random() % (lead == 0xD7 ? 0x59 : 0x5E));
            gbk.append(char(lead)).append(char(trail));
        } else {
            gbk.append(ascii.at(random() % ascii.size()));
        }
    }
    return convert("UTF-8", "GBK", gbk).left(kTextBytes);
}

// The median time of kRounds runs after one warm-up run.
double medianSeconds(const std::function<qsizetype()>& run, qsizetype& result) {
    result = run();
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        result = run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::nth_element(times.begin(), times.begin() + kRounds / 2, times.end());
    return times[kRounds / 2];
}

void report(const char* what, double seconds, qsizetype bytes, qsizetype result) {
    std::printf("%-36s %8.1f MB/s  %7.2f ms  (%lld bytes out)\n", what, bytes / seconds / 1e6, seconds * 1e3,
                static_cast<long long>(result));
}

} // namespace

int main() {
    QByteArray utf8 = mixedUtf8Text();
    // Cut at a character boundary so the text stays valid UTF-8.
    while (!utf8.isEmpty() && (uchar(utf8.back()) & 0xC0) == 0x80)
        utf8.chop(1);
    if (!utf8.isEmpty() && uchar(utf8.back()) >= 0xC0)
        utf8.chop(1);
    const QByteArray gbk = convert("GBK", "UTF-8", utf8);
    const QString text = QString::fromUtf8(utf8);

    qsizetype out = 0;
    const double iconvTime = medianSeconds([&] { return convert("GBK", "UTF-8", utf8).size(); }, out);
    report("iconv UTF-8 -> GBK", iconvTime, utf8.size(), out);
    const double initialsTime = medianSeconds([&] { return GetPinyinInitials(gbk).size(); }, out);
    report("GetPinyinInitials (GBK bytes)", initialsTime, utf8.size(), out);
    const double textTime = medianSeconds([&] { return GetPinyinInitials(text).size(); }, out);
    report("GetPinyinInitials (QString, with GBK)", textTime, utf8.size(), out);

    const double ratio = initialsTime / iconvTime;
    std::printf("initials / iconv time: %.2f (goal: at most 2.00): %s\n", ratio,
                ratio <= 2.0 ? "met" : "NOT met");
    return 0;
}
