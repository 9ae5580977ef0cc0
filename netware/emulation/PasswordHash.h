#pragma once
// Password hashes of the emulated servers (libsodium's password hashing). Clear passwords are never stored.

#include <string>

namespace kelmo::netware::emulation {

enum class HashCost { Interactive, Minimal };
// Tests use the minimal cost to stay fast; stored hashes carry their own cost, so both verify alike.
void setPasswordHashCost(HashCost cost);
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& hash, const std::string& password);
// Overwrites a string that held a password before it is released.
void wipe(std::string& secret);

} // namespace kelmo::netware::emulation
