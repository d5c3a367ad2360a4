/*
 * Runs work on a new QThread while a local event loop keeps the window painted behind a modal busy
 * dialog with no cancel button, and BusyWork blocks input meanwhile. The loop quits on the
 * thread's finished signal. Any exception captured on the worker is then thrown again on the
 * caller's thread.
 */
#include "platform/ui/BusyThread.h"

#include "platform/ui/BusyWork.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <exception>
#include <memory>

void RunBusyThread(QWidget* parent, const QString& text, const std::function<void()>& work) {
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    BusyWork busy;
    QProgressDialog bar(text, QString(), 0, 0, parent); // no cancel button; a range of 0 to 0 keeps it moving
    bar.setWindowTitle(QStringLiteral("请稍候"));
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(0);
    bar.show();
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The thread has fully stopped before the unique_ptr destroys it and before failure is read.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
