#pragma once
// The command part of a menu item: the DOS command line, its working directory, option flags and the
// code page in which the shell shows the program.

#include "menu/MenuCodePages.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelmo::menu {

// Option flags of a command.
inline constexpr std::uint16_t cfSubMenu = 0x0001;     // opens the menu whose id is Text
inline constexpr std::uint16_t cfWait = 0x0002;        // wait after running
inline constexpr std::uint16_t cfWaitIfError = 0x0004; // wait when it failed
inline constexpr std::uint16_t cfNoLock = 0x0008;      // set with cfNoScrSav when keyboard and screen are not locked
inline constexpr std::uint16_t cfNoScrSav = 0x0010;
inline constexpr std::uint16_t cfNoClrScr = 0x0020;    // the screen is not cleared
inline constexpr std::uint16_t cfNoScr = 0x0040;       // the program may not write to the screen
inline constexpr std::uint16_t cfCmd = 0x0080;         // only from text menus; kept by the binary file
inline constexpr std::uint16_t cfLeave = 0x0100;       // run and log out
inline constexpr std::uint16_t cfButton = 0x0200;      // HotKey is valid
inline constexpr std::uint16_t cfLocal = 0x0400;       // local drive and printer mappings
inline constexpr std::uint16_t cfPDir = 0x0800;        // WorkDir is present
inline constexpr std::uint16_t cfNoAudit = 0x1000;     // the run is not recorded
inline constexpr std::uint16_t cfHasCodePage = 0x2000; // a code page byte follows in the binary file
inline constexpr std::uint16_t cfSpecial = 0x4000;     // a menu's start or exit item

class TCommand {
public:
    TCommand() = default;

    std::uint8_t CodePage = cpDefault;
    std::uint16_t Flags = 0;

    // An absent string reads as the empty string; setting std::nullopt removes it.
    const std::string& Text() const { return text_; }
    void SetText(std::optional<std::string> text) { Set(text_, hasText_, std::move(text)); }
    bool HasText() const { return hasText_; }
    // The text made present (its old value kept) for a reader to fill in place.
    std::string& PresentText() {
        hasText_ = true;
        return text_;
    }

    const std::string& WorkDir() const { return workDir_; }
    void SetWorkDir(std::optional<std::string> workDir) { Set(workDir_, hasWorkDir_, std::move(workDir)); }
    bool HasWorkDir() const { return hasWorkDir_; }
    std::string& PresentWorkDir() {
        hasWorkDir_ = true;
        return workDir_;
    }

    bool operator==(const TCommand& other) const = default;

private:
    static void Set(std::string& value, bool& present, std::optional<std::string> newValue) {
        present = newValue.has_value();
        if (present)
            value = std::move(*newValue);
        else
            std::string().swap(value);
    }

    // Each string with a flag of its own beside the numbers, not a std::optional: an item is one of tens of
    // thousands in a large menu. An absent string is empty.
    bool hasText_ = false;
    bool hasWorkDir_ = false;
    std::string text_;
    std::string workDir_;
};

} // namespace kelmo::menu
