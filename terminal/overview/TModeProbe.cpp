#include "terminal/overview/TModeProbe.h"

#include "terminal/overview/TQueuedChannel.h"
#include "terminal/protocol/ControlProtocol.h"

namespace kelmo::terminal {

TModeProbe::TModeProbe(const QString& hostText, int timeoutMs, QObject* parent)
    : QObject(parent), channel(std::make_unique<TQueuedChannel>(hostText, timeoutMs)) {
    connect(channel.get(), &TTileChannel::opened, this, [this] {
        // The empty password is harmless to ask and answered by every module, with a password or without.
        channel->Exchange(EncodeCommand(cmdPassword, 0) + EncodeCountedString({}),
                          [this](std::int32_t) { Decide(true); });
    });
    connect(channel.get(), &TTileChannel::lost, this, [this] { Decide(false); });
}

TModeProbe::~TModeProbe() = default;

void TModeProbe::Start() {
    channel->Open();
}

void TModeProbe::Decide(bool severalConnections) {
    if (done)
        return;
    done = true;
    channel->Close();
    emit decided(severalConnections);
}

} // namespace kelmo::terminal
