// The progress of a long copy of the database (a backup, the exit copy, a restore): a window-modal bar
// without a cancel button that appears once the copy takes longer than a moment.
#pragma once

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
    QProgressDialog m_bar;
};
