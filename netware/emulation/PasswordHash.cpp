/*
 * Hashes and checks passwords with libsodium's crypto_pwhash string format, and wipes strings that
 * held clear passwords. A single process-wide atomic cost setting picks the work factor for new
 * hashes only; verification uses whatever cost the stored hash string carries.
 */
#include "netware/emulation/PasswordHash.h"

#include "netware/emulation/ServerState.h"

#include <atomic>
#include <sodium.h>

namespace kelmo::netware::emulation {

namespace {

// Read at every hashPassword call, so a change applies from the next hash on.
std::atomic<HashCost> currentCost{HashCost::Interactive};

// Called before each hash and verify; a negative sodium_init result raises StateFileError.
void initialiseSodium() {
    if (sodium_init() < 0)
        throw StateFileError("the password hashing library cannot start");
}

} // namespace

void setPasswordHashCost(HashCost cost) {
    currentCost = cost;
}

std::string hashPassword(const std::string& password) {
    initialiseSodium();
    const bool minimal = currentCost == HashCost::Minimal;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw StateFileError("out of memory while hashing a password");
    return hash;
}

bool verifyPassword(const std::string& hash, const std::string& password) {
    initialiseSodium();
    // An empty hash, or one too long to fit crypto_pwhash_STRBYTES with its terminator, is refused
    // before libsodium sees it.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void wipe(std::string& secret) {
    if (!secret.empty())
        sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace kelmo::netware::emulation
