/*
 * Keeps the note in a thread_local string, so each thread sees only its own: noteFailure replaces
 * it, clearFailure empties it.
 */
#include "netware/emulation/FailureNote.h"

namespace kelmo::netware::emulation {

namespace {

thread_local std::string failure;

} // namespace

void noteFailure(std::string what) {
    failure = std::move(what);
}

void clearFailure() {
    failure.clear();
}

const std::string& lastFailure() {
    return failure;
}

} // namespace kelmo::netware::emulation
