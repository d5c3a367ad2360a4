// Long work that must not touch widgets (decoding a photo, writing files) runs on a thread of its own
// while the window shows that it works: a wait cursor and a busy bar saying what is done, with keys,
// clicks and the operator's window closing dropped as under BusyWork.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// Returns once the work has ended; an exception it throws is thrown again here, on the GUI thread.
void RunBusyThread(QWidget* parent, const QString& text, const std::function<void()>& work);
