// Timing shared by the benchmarks: the median of several runs after a warm-up, printed beside the bare
// SQL of the same work and beside the goal it must meet.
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

// What a figure must meet: at most `ratio` times the bare work, and at most `ms` (0: no time limit).
struct Goal {
    double ratio;
    double ms = 0;
};

// One line: the time, the bare time, the ratio, the goal and whether it is met.
inline void reportTiming(const QString& name, double ms, double bare, Goal goal) {
    const double ratio = ms / bare;
    const bool met = ratio <= goal.ratio && (goal.ms <= 0 || ms <= goal.ms);
    const QString limit = goal.ms > 0 ? QStringLiteral(", <= %1 ms").arg(goal.ms) : QString();
    std::printf("%-40s %9.2f ms   bare %9.2f ms   ratio %5.2f   goal <= %.1fx%s: %s\n", qPrintable(name), ms,
                bare, ratio, goal.ratio, qPrintable(limit), met ? "met" : "NOT met");
}

// A figure with a time goal only (no bare work to compare with).
inline void reportTime(const QString& name, double ms, double goalMs) {
    std::printf("%-40s %9.2f ms   goal <= %.0f ms: %s\n", qPrintable(name), ms, goalMs,
                ms <= goalMs ? "met" : "NOT met");
}
