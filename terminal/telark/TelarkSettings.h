#pragma once
// Every setting telark keeps, in one table: the key's group and name in QSettings("Kelmo", "Telark") and its
// default. Get and Set are the only way in; nothing else opens the program's settings.

#include <QSettings>
#include <QVariant>

namespace kelmo::terminal {

enum class TelarkKey {
    // Group "MainForm": the window and what it shows.
    WindowPosition,
    HostsItems,
    HostsText,
    FontDialogFont,
    DisplayFont,
    ToolBarShowCaptions,
    DescriptionChecked,
    ShowToolbarChecked,
    // Group "Download": the local folder downloads go to.
    DownloadFolder,
    // Group "Overview": the station overview's window and the size of its thumbnails (font height in pixels).
    OverviewGeometry,
    OverviewThumbnailPixels,
};

class TelarkSettings {
public:
    TelarkSettings();

    // The stored value, or the key's default when none is stored.
    QVariant Get(TelarkKey key) const;
    bool Contains(TelarkKey key) const;
    void Set(TelarkKey key, const QVariant& value);

private:
    QSettings settings;
};

} // namespace kelmo::terminal
