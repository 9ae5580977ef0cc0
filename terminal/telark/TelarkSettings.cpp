/*
 * Maps each TelarkKey to a "group/name" path and a default through one static table. Reads and
 * writes a QSettings store opened with the "Kelmo" and "Telark" names.
 */
#include "terminal/telark/TelarkSettings.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>

namespace kelmo::terminal {

namespace {

struct KeyEntry {
    TelarkKey key;
    const char* group;
    const char* name;
    QVariant defaultValue;
};

const std::array<KeyEntry, 11>& Table() {
    // Built once, on the first call. Each of the 11 TelarkKey values has exactly one row here,
    // which EntryOf relies on.
    static const std::array<KeyEntry, 11> table = {{
        {TelarkKey::WindowPosition, "MainForm", "Position", QVariant()},
        {TelarkKey::HostsItems, "MainForm", "Hosts.Items", QStringList()},
        {TelarkKey::HostsText, "MainForm", "Hosts.Text", QString()},
        {TelarkKey::FontDialogFont, "MainForm", "FontDialog1.Font", QVariant()},
        {TelarkKey::DisplayFont, "MainForm", "WCrt1.Font", QVariant()},
        {TelarkKey::ToolBarShowCaptions, "MainForm", "ToolBar1.ShowCaptions", true},
        {TelarkKey::DescriptionChecked, "MainForm", "Opis1.Checked", true},
        {TelarkKey::ShowToolbarChecked, "MainForm", "ShowToolbar.Checked", true},
        {TelarkKey::DownloadFolder, "Download", "FDstDir", QString()},
        {TelarkKey::OverviewGeometry, "Overview", "Geometry", QVariant()},
        {TelarkKey::OverviewThumbnailPixels, "Overview", "ThumbnailPixels", 7},
    }};
    return table;
}

const KeyEntry& EntryOf(TelarkKey key) {
    const auto& table = Table();
    return *std::find_if(table.begin(), table.end(), [key](const KeyEntry& entry) { return entry.key == key; });
}

QString PathOf(TelarkKey key) {
    const KeyEntry& entry = EntryOf(key);
    // For example OverviewThumbnailPixels gives "Overview/ThumbnailPixels".
    return QString::fromLatin1(entry.group) + QLatin1Char('/') + QString::fromLatin1(entry.name);
}

} // namespace

TelarkSettings::TelarkSettings() : settings(QStringLiteral("Kelmo"), QStringLiteral("Telark")) {}

QVariant TelarkSettings::Get(TelarkKey key) const {
    // The table default is used only when nothing is stored; an unset ThumbnailPixels reads as 7.
    return settings.value(PathOf(key), EntryOf(key).defaultValue);
}

bool TelarkSettings::Contains(TelarkKey key) const {
    // Reports stored values only: a key with nothing stored gives false even though Get still
    // returns its default.
    return settings.contains(PathOf(key));
}

void TelarkSettings::Set(TelarkKey key, const QVariant& value) {
    settings.setValue(PathOf(key), value);
}

} // namespace kelmo::terminal
