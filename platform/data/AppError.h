// The errors an operation raises to the event boundary, which shows their text in a message box.
#pragma once

#include "platform/data/DbFault.h"

#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// A statement the database refused, or a connection that could not be opened.
class DbError : public AppError {
public:
    using AppError::AppError;
    // A refusal by the database driver: a Chinese sentence with the driver's own text as the detail.
    static DbError fromDriver(const QString& detail) { return DbError(describeDbFault(detail)); }
    // A statement asked of a connection that is not open, to the server or to a file.
    static DbError closedConnection(bool server) { return DbError(describeClosedConnection(server)); }
};

// A text that cannot be stored as it stands (it holds a NUL character).
class InputError : public AppError {
public:
    using AppError::AppError;
};

// A text that does not convert to the number or date an operation needs.
class ConversionError : public AppError {
public:
    using AppError::AppError;
};
