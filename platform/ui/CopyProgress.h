// The progress of a long copy of the database (a backup, the exit copy, a restore): a window-modal bar
// without a cancel button that appears once the copy takes longer than a moment. The copy cannot be
// stopped: while it runs, what the operator does is dropped (BusyWork), so Esc does not hide the bar.
#pragma once

#include "platform/ui/BusyWork.h"

#include <QProgressDialog>
#include <functional>

class CopyProgress {
public:
    CopyProgress(QWidget* parent, const QString& title, const QString& text, int minimumMs);
    CopyProgress(const CopyProgress&) = delete;
    CopyProgress& operator=(const CopyProgress&) = delete;

    // The callback a copy tells its progress to (done of total).
    std::function<void(int, int)> callback();

private:
    BusyWork m_busy;
    QProgressDialog m_bar;
};
