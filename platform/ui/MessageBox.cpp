/*
 * Shows info, error and question boxes owned by the active window, or, once a handler is
 * installed, passes every box to it instead, and its return value answers ask. info and error fall
 * back to the default title when given an empty one; ask passes its title as it is.
 */
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

namespace Msg {

namespace {

// Shared by every box; setHandler and setDefaultTitle change them for all later calls.
Handler handler;
QString defaultTitle;

QWidget* owner() {
    return QApplication::activeWindow();
}

QString titleOr(const QString& title) {
    return title.isEmpty() ? defaultTitle : title;
}

// A short text would make the box narrower than its title, which the title bar then cuts.
int run(QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, owner());
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // The spacer widens the box to the title's bold width plus 140 pixels: a title 200 pixels wide
    // makes the box at least 340 wide.
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + 140; // icon and frame buttons
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box.exec();
}

} // namespace

void info(const QString& text, const QString& title) {
    if (handler) {
        handler(Kind::Info, titleOr(title), text);
        return;
    }
    run(QMessageBox::Information, titleOr(title), text, QMessageBox::Ok);
}

void error(const QString& text, const QString& title) {
    if (handler) {
        handler(Kind::Error, titleOr(title), text);
        return;
    }
    run(QMessageBox::Critical, titleOr(title), text, QMessageBox::Ok);
}

bool ask(const QString& text, const QString& title) {
    if (handler)
        return handler(Kind::Question, title, text);
    return run(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void setDefaultTitle(const QString& title) {
    defaultTitle = title;
}

void setHandler(Handler h) {
    handler = std::move(h);
}

} // namespace Msg
