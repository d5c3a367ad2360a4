// Long work on the GUI thread that keeps the windows painted: while a BusyWork lives, keys, clicks,
// wheel turns and window closing are dropped (not queued for later), so nothing the operator does
// starts a second action; progress() repaints.
#pragma once

#include <QObject>

class BusyWork : public QObject {
public:
    BusyWork();
    ~BusyWork() override;
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    // Lets the windows repaint and take what else is waiting, the dropped input apart.
    void progress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
