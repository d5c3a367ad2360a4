// The login and the password change, apart from their dialogs.
#pragma once

#include <QString>

class TDemoDM;
class TGlobal;

struct LoginResult {
    enum Outcome { Refused, ConnectionFailed, WrongPassword, Ok };
    Outcome outcome = Refused;
    QString message;    // the text to show, empty for Ok
    QString focusField; // the edit that takes the focus after a refusal: "number" or "server"
};

// The operator who logged in, for the session values.
struct LoginSession {
    QString userId, userName, rights;
};
LoginSession SessionOf(const TDemoDM& dm, const QString& number);

// Checks the typed texts, connects the data module to the server, holds the desk id (a new one when another
// running program holds it, see DeskLock), remembers server, number and desk, then checks
// the operator. On Ok the login dialog sets the session values from SessionOf. The settings change once
// the database is reached (WrongPassword or Ok); the caller saves them.
LoginResult Login(TDemoDM& dm, TGlobal& settings, const QString& server, const QString& number,
                  const QString& password);

// True when the operator's stored password matches; a stored plain-text password that matches is
// replaced by its hash on the way.
bool CheckOperatorPassword(TDemoDM& dm, const QString& number, const QString& password);

struct PasswordChangeResult {
    bool changed = false;
    QString message;
};

// Changes the password of operator `number` after checking the old one.
PasswordChangeResult ChangePassword(TDemoDM& dm, const QString& number, const QString& oldPassword,
                                    const QString& newPassword, const QString& confirmation);
