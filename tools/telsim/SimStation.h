#pragma once
// One simulated DOS station: a command prompt inside a frame, echoing the keystroke words it is sent.

#include "terminal/protocol/ControlProtocol.h"
#include "terminal/screenpack/TScreenImage.h"
#include "tools/telsim/SimText.h"
#include "tools/telsim/TelsimConfig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelmo::telsim {

class SimStation {
public:
    SimStation(TSimStationConfig config, TSimCodePage codePage, bool loggedIn);

    const TSimStationConfig& Config() const { return config; }
    // The entry of the station list: label, comma, network, colon, node.
    std::string ListEntry() const;
    terminal::TStationAddress Address() const { return address; }
    bool IsMazovia() const { return codePage == TSimCodePage::Mazovia; }
    std::string InfoText() const;

    void Key(std::uint16_t keystrokeWord);
    void SetKeyboardLocked(bool locked);
    void SetClock(const std::string& time);
    // A program at work: one more line of its output scrolls the screen.
    void Work(const std::string& time);
    void Reboot();

    screenpack::TScreenImage Render() const;
    std::uint8_t CursorColumn() const;
    std::uint8_t CursorRow() const;

private:
    void Execute();
    void AddLine(const std::string& utf8);
    // Only the last screenful of lines is ever shown: older ones are let go.
    void TrimLines();
    std::string Prompt() const;

    TSimStationConfig config;
    terminal::TStationAddress address{};
    TSimCodePage codePage;
    bool loggedIn;
    std::vector<std::string> lines; // station code page bytes
    std::string input;
    std::size_t inputCursor = 0;
    std::string lastCommand;
    std::uint16_t lastKey = 0;
    bool keyboardLocked = false;
    std::string clock = "--:--:--";
    unsigned jobs = 0;
};

} // namespace kelmo::telsim
