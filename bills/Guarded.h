// Connects a signal to a handler that shows an error it raises in a message box, inside the slot,
// so no exception ever leaves a Qt slot.
#pragma once

#include "platform/data/AppError.h"
#include "platform/ui/MessageBox.h"

#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>

template <class Sender, class Signal, class Receiver, class Handler>
void connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
    QObject::connect(sender, signal, receiver, [receiver, handler](auto&&... args) {
        try {
            if constexpr (std::is_invocable_v<Handler, Receiver*, decltype(args)...>)
                std::invoke(handler, receiver, args...);
            else
                std::invoke(handler, receiver);
        } catch (const AppError& e) {
            Msg::error(e.text());
        } catch (const std::exception& e) {
            Msg::error(QString::fromLocal8Bit(e.what()));
        }
    });
}
