// Long work on the GUI thread that keeps the windows painted: while a BusyWork lives, keys, clicks,
// wheel turns and the operator's closing of a window are dropped (not queued for later), so nothing the
// operator does starts a second action; what the program closes or hides (a popup closed by a modal
// window) still closes. progress() repaints. Its end paints the result and drops what waited
// meanwhile, so a click made before the result was on screen does nothing afterwards either.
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
