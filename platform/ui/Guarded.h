// Handlers connected through connectGuarded run inside a guard: an error the operation raises ends
// it there and is shown in a message box, instead of leaving the slot (undefined in Qt).
#pragma once

#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

// Runs the work; AppError and std::exception are caught and their text is shown.
void RunGuarded(const std::function<void()>& work);

namespace guarded {
// Calls the handler with the signal's arguments, or without them when it takes none. A template of its
// own, so that the branch not taken depends on its parameters and is never compiled.
template <class Receiver, class Handler, class... Args>
void callHandler(Receiver* receiver, const Handler& handler, Args&&... args) {
    if constexpr (std::is_invocable_v<const Handler&, Receiver*, Args&&...>)
        std::invoke(handler, receiver, std::forward<Args>(args)...);
    else
        std::invoke(handler, receiver);
}
} // namespace guarded

// Connects a signal to a receiver's handler (which may ignore the signal's arguments) through the guard.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto&&... args) {
        RunGuarded([&] { guarded::callHandler(receiver, handler, std::forward<decltype(args)>(args)...); });
    });
}
