#pragma once
// Password credentials as kept in AppUser.uPassword: empty for no password, an
// Argon2id hash with its own salt, or (rows written before hashing) the password in clear.

#include <QString>

namespace jxc::credentials {

// The work one hash costs: Standard is Argon2id's "interactive" level (64 MB, two
// passes). Only the test programs choose Least; a server at the standard cost makes
// a weaker hash anew when its password next logs in.
enum class HashCost { Standard, Least };

// The credential to store for a password: empty for an empty password, else its hash.
QString make(const QString &password, HashCost cost = HashCost::Standard);

struct Check {
    bool matches = false;
    // A clear-text credential, or a hash weaker than the cost asked, matched: store
    // make(password) instead.
    bool needsUpgrade = false;
};

// Every refusal costs one Argon2id check at the given cost, whatever is stored, so
// that the time of a refusal tells nothing about the account.
Check verify(const QString &stored, const QString &password, HashCost cost = HashCost::Standard);
// The same cost for a user code that does not exist.
void verifyNothing(const QString &password, HashCost cost = HashCost::Standard);

bool isHash(const QString &stored);

} // namespace jxc::credentials
