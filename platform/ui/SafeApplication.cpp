#include "platform/ui/SafeApplication.h"

#include "platform/data/AppError.h"
#include "platform/ui/MessageBox.h"

SafeApplication::SafeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SafeApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        Msg::error(e.text());
    } catch (const std::exception& e) {
        Msg::error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
