/*
 * Keeps every stored editor value in one table indexed by TavoloKey, each entry giving its
 * settings group, key name and default. Entry looks up a key by its enum value, Path joins group
 * and name, and Get and Set read and write through a fresh QSettings under that path. Window
 * placement goes through saveGeometry and restoreGeometry as a byte array under a placement key.
 */
#include "editor/tavolo/TavoloSettings.h"

#include <QSettings>
#include <QWidget>
#include <array>

namespace kelmo::editor {

namespace {

// One stored value: the key it serves, its group and name within the settings, and what Get
// answers when nothing is stored.
struct KeyEntry {
    TavoloKey key;
    const char* group;
    const char* name;
    QVariant fallback;
};

constexpr const char* MainForm = "MainForm";
constexpr const char* UserRights = "User Rights";
constexpr const char* Setings = "Setings";

// In the order of TavoloKey.
const std::array<KeyEntry, 17>& Table() {
    // Entries must stay in TavoloKey order with exactly one per key, because Entry indexes the
    // array by the enum's numeric value.
    static const std::array<KeyEntry, 17> table{{
        {TavoloKey::MainFormPlacement, MainForm, "Placement", QVariant()},
        {TavoloKey::MnuToolBarChecked, MainForm, "MnuToolBar.Checked", true},
        {TavoloKey::ToolPanelVisible, MainForm, "ToolPanel.Visible", true},
        {TavoloKey::AllObjectsViewTag, MainForm, "AllObjectsView.Tag", 0},
        {TavoloKey::AutoSaveDown, MainForm, "AutoSave.Down", true},
        {TavoloKey::MainSplitterSizes, MainForm, "MainSplitter.Sizes", QVariant()},
        {TavoloKey::BatchCodePages, MainForm, "BatchPage.CodePages", QStringList()},
        {TavoloKey::BinderyServer, MainForm, "BinderyServer", QString()},
        {TavoloKey::UserRightsPlacement, UserRights, "Placement", QVariant()},
        {TavoloKey::SetingsPlacement, Setings, "Placement", QVariant()},
        {TavoloKey::AllwaysSaveRightsInFile, Setings, "AllwaysSaveRightsInFile.Checked", true},
        {TavoloKey::SearchOnPath, Setings, "SearchOnPath.Checked", true},
        {TavoloKey::BatSearchPath, Setings, "BatSearchPath.Text", QString()},
        {TavoloKey::NewBatchPath, Setings, "NewBatchPath.Text", QString()},
        {TavoloKey::ConfirmMenuOperations, Setings, "ConfirmMenuOperations.Checked", false},
        {TavoloKey::ManagedDomains, Setings, "ManagedDomains.Text", QString()},
        {TavoloKey::NTSynchronize, Setings, "NTSynchronize.Checked", true},
    }};
    return table;
}

const KeyEntry& Entry(TavoloKey key) {
    const KeyEntry& entry = Table()[static_cast<std::size_t>(key)];
    // A table out of order is caught in debug builds; release builds return whichever entry sits
    // at that index.
    Q_ASSERT(entry.key == key);
    return entry;
}

QSettings Store() {
    // A new settings object on each call; each Get or Set opens the same store by organization and
    // application name.
    return QSettings("Kelmo", "Tavolo");
}

} // namespace

QString TavoloSettings::Path(TavoloKey key) {
    const KeyEntry& entry = Entry(key);
    // Example: UserRightsPlacement gives "User Rights/Placement".
    return QString::fromUtf8(entry.group) + "/" + QString::fromUtf8(entry.name);
}

QVariant TavoloSettings::Get(TavoloKey key) {
    // A key never stored answers its table default, for instance true for MnuToolBarChecked and an
    // empty QVariant for placements.
    return Store().value(Path(key), Entry(key).fallback);
}

void TavoloSettings::Set(TavoloKey key, const QVariant& value) {
    Store().setValue(Path(key), value);
}

void TavoloSettings::StorePlacement(const QWidget& window, TavoloKey key) {
    Set(key, window.saveGeometry());
}

bool TavoloSettings::RestorePlacement(QWidget& window, TavoloKey key) {
    const QByteArray placement = Get(key).toByteArray();
    // False when nothing was stored (the empty default gives an empty byte array) or when the
    // window rejects the stored data; the window is then left where it was.
    return !placement.isEmpty() && window.restoreGeometry(placement);
}

} // namespace kelmo::editor
