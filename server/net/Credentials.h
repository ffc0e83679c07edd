#pragma once
// Password credentials as kept in AppUser.uPassword: empty for no password, an
// Argon2id hash with its own salt, or (rows written before hashing) the password in clear.

#include <QString>

namespace jxc::credentials {

// The credential to store for a password: empty for an empty password, else its hash.
QString make(const QString &password);

struct Check {
    bool matches = false;
    bool needsUpgrade = false; // a clear-text credential matched: store make(password) instead
};

// Every refusal costs one Argon2id check, whatever is stored, so that the time of a
// refusal tells nothing about the account.
Check verify(const QString &stored, const QString &password);
// The same cost for a user code that does not exist.
void verifyNothing(const QString &password);

bool isHash(const QString &stored);

} // namespace jxc::credentials
