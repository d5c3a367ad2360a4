// Operator passwords are kept as salted argon2id hashes, never in the clear.
#pragma once

#include <QString>

namespace PasswordHash {

QString hash(const QString& password);
// True when the stored value is a hash of the password.
bool verify(const QString& stored, const QString& password);
// True when the stored value is a hash (an old database may still hold plain text).
bool isHash(const QString& stored);

} // namespace PasswordHash
