/*
 * A modal progress bar whose range and value follow a copy's (done, total) reports.
 */
#include "platform/ui/CopyProgress.h"

CopyProgress::CopyProgress(QWidget* parent, const QString& title, const QString& text, int minimumMs)
    : m_bar(text, QString(), 0, 0, parent) {
    m_bar.setWindowTitle(title);
    m_bar.setWindowModality(Qt::WindowModal);
    m_bar.setMinimumDuration(minimumMs);
}

std::function<void(int, int)> CopyProgress::callback() {
    // The lambda captures this, so the callback must not be called after the CopyProgress is
    // destroyed.
    return [this](int done, int total) {
        m_bar.setMaximum(total);
        m_bar.setValue(done);
    };
}
