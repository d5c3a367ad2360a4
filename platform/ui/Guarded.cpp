/*
 * Runs the work and turns an AppError or a std::exception into an error box; any other exception
 * passes through.
 */
#include "platform/ui/Guarded.h"

#include "platform/data/AppError.h"
#include "platform/ui/MessageBox.h"

void RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const AppError& e) {
        Msg::error(e.text());
    } catch (const std::exception& e) {
        Msg::error(QString::fromLocal8Bit(e.what()));
    }
}
