#pragma once
// The file and folder browsers of the editor (the item page's command and working directory, the settings'
// folder for new batch files) show the network as the station's drives lead there, and answer what was chosen
// as the DOS path by which the station reaches it ("F:\PUBLIC"), never as a folder of this machine.

#include "gui/Prompt.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kelmo::editor {

// Makes the browser's request: the host folder it starts in and the host folders of the drives for its side bar.
using BrowserRequest = std::function<gui::FileRequest(const QString& startFolder, const QStringList& places)>;

// Runs a browser starting where the DOS path given lies (else at the first drive's root). Answers the DOS path of
// what the user chose; nothing when the user cancelled, or chose a place that no drive of the station leads to
// (the user is told so).
std::optional<QString> BrowseNetwork(const QString& dosPath, const BrowserRequest& request);

} // namespace kelmo::editor
