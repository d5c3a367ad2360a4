/*
 * Hashes and checks passwords with libsodium's crypto_pwhash string API at its interactive limits.
 * The stored string carries its own salt and parameters, so verify needs nothing else. init runs
 * sodium_init once per process through a function-local static; if that call failed, init throws
 * AppError on every later call.
 */
#include "platform/security/PasswordHash.h"

#include "platform/data/AppError.h"

#include <sodium.h>

namespace PasswordHash {

namespace {
void init() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("密码库初始化失败"));
}
} // namespace

QString hash(const QString& password) {
    init();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw AppError(QStringLiteral("密码加密失败：内存不足"));
    // The output is a null-terminated ASCII string, so Latin-1 keeps it intact.
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) {
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

bool verify(const QString& stored, const QString& password) {
    init();
    // A stored value in plain text never verifies.
    if (!isHash(stored))
        return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), pw.size()) == 0;
}

} // namespace PasswordHash
