#pragma once
// The control connection's requests for file transfers: asking for a transfer port to send or fetch a
// file, and the download directory's listing.

#include "terminal/protocol/DirectoryListing.h"
#include "terminal/session/TControlConnection.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelmo::terminal {

// The port text the module answered (empty: refused); nothing when the connection failed.
std::optional<std::string> RequestUpload(TControlConnection& connection, std::string_view localPath);
std::optional<std::string> RequestDownload(TControlConnection& connection, std::string_view name);

// The directory and its file rows; nothing when the connection failed or closed before the listing ended.
std::optional<TDirectoryListing> ListDirectory(TControlConnection& connection);

} // namespace kelmo::terminal
