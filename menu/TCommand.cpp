/*
 * Gives the command text and working directory, or a shared empty string when either is not set.
 */
#include "menu/TCommand.h"

namespace kelmo::menu {

namespace {
const std::string NoString;
}

const std::string& TCommand::Text() const {
    return text_ ? *text_ : NoString;
}

const std::string& TCommand::WorkDir() const {
    return workDir_ ? *workDir_ : NoString;
}

} // namespace kelmo::menu
