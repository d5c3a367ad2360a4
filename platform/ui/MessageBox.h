// The program's message boxes. Tests install a handler that records the boxes and answers them.
#pragma once

#include <QString>
#include <functional>

namespace Msg {

enum class Kind { Info, Error, Question };

// The caption of boxes that name no title of their own (the program's title).
void setDefaultTitle(const QString& title);

// A plain message with OK, captioned with the title or else the default title.
void info(const QString& text, const QString& title = {});
// An error text, e.g. a database error caught at the event boundary.
void error(const QString& text, const QString& title = {});
// A Yes/No question; true for Yes.
bool ask(const QString& text, const QString& title = QStringLiteral("询问"));

// Replaces the boxes (tests): the handler gets every box and answers questions.
using Handler = std::function<bool(Kind kind, const QString& title, const QString& text)>;
void setHandler(Handler handler);

} // namespace Msg
