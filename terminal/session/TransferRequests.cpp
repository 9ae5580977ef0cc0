/*
 * Control-connection requests behind file transfers. RequestPort sends a command with argument 0,
 * then the text, and reads one string as the reply; upload and download differ only in the command
 * they send. ListDirectory sends its command with argument 1, reads the directory name, then reads
 * lines until a line that parses as the end, and keeps only the lines that parse as file rows. A
 * failed send or receive gives nullopt rather than a partial answer.
 */
#include "terminal/session/TransferRequests.h"

namespace kelmo::terminal {

namespace {
std::optional<std::string> RequestPort(TControlConnection& connection, std::uint16_t command, std::string_view text) {
    // Short-circuit order: the text is sent only once the command itself went out.
    if (!connection.SendCommand(command, 0) || !connection.SendString(text))
        return std::nullopt;
    bool ok = false;
    std::string port = connection.ReceiveString(&ok);
    // Only a failed receive gives nullopt; an empty reply is a value and reaches the caller as the
    // module's refusal.
    if (!ok)
        return std::nullopt;
    return port;
}
} // namespace

std::optional<std::string> RequestUpload(TControlConnection& connection, std::string_view localPath) {
    return RequestPort(connection, cmdUploadFile, localPath);
}

std::optional<std::string> RequestDownload(TControlConnection& connection, std::string_view name) {
    return RequestPort(connection, cmdDownloadFile, name);
}

std::optional<TDirectoryListing> ListDirectory(TControlConnection& connection) {
    if (!connection.SendCommand(cmdListDirectory, 1))
        return std::nullopt;
    bool ok = false;
    TDirectoryListing listing;
    listing.directory = connection.ReceiveString(&ok);
    if (!ok)
        return std::nullopt;
    // The predicate tells ReceiveStringList which line closes the listing: the first line
    // ParseListingLine classes as End.
    const auto lines = connection.ReceiveStringList(
        [](const std::string& line) { return ParseListingLine(line).kind == TListingLineKind::End; });
    // A listing cut short (too long, too slow, or the connection lost) is no listing.
    if (connection.HasFailed() || !connection.IsOpen())
        return std::nullopt;
    for (const std::string& line : lines) {
        TListingLine parsed = ParseListingLine(line);
        // The end line and any other non-row lines are dropped, so rows keeps only file entries,
        // in the order received.
        if (parsed.kind == TListingLineKind::Row)
            listing.rows.push_back(std::move(parsed.row));
    }
    return listing;
}

} // namespace kelmo::terminal
