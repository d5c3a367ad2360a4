// Timing shared by the benchmarks: the median of several runs after a warm-up, printed beside the bare
// SQL of the same work.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Runs the work once as a warm-up (index -1), then `runs` times (index 0..runs-1); the median in ms.
inline double medianMs(const std::function<void(int)>& work, int runs = 7) {
    work(-1);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

inline void reportTiming(const QString& name, double ms, double bare) {
    std::printf("%-34s %9.2f ms   bare SQL %9.2f ms   ratio %5.2f\n", qPrintable(name), ms, bare, ms / bare);
}
