#pragma once
// Every value the editor keeps between runs, in one table: QSettings("Kelmo", "Tavolo"), one group per window
// ("MainForm", "Setings", "User Rights"), the keys named after the controls whose state they keep.

#include <QVariant>

class QWidget;

namespace kelmo::editor {

enum class TavoloKey {
    // "MainForm"
    MainFormPlacement,
    MnuToolBarChecked,
    ToolPanelVisible,
    AllObjectsViewTag,
    AutoSaveDown,
    MainSplitterSizes,
    BatchCodePages,
    BinderyServer,
    // "User Rights"
    UserRightsPlacement,
    // "Setings"
    SetingsPlacement,
    AllwaysSaveRightsInFile,
    SearchOnPath,
    BatSearchPath,
    NewBatchPath,
    ConfirmMenuOperations,
    ManagedDomains,
    NTSynchronize,
};

class TavoloSettings {
public:
    // The stored value, or the key's default.
    static QVariant Get(TavoloKey key);
    static void Set(TavoloKey key, const QVariant& value);
    // "Group/Key" as stored.
    static QString Path(TavoloKey key);

    // A window's position and size (and whether it is maximized) under a placement key.
    static void StorePlacement(const QWidget& window, TavoloKey key);
    // Answers whether a placement was stored (and given to the window).
    static bool RestorePlacement(QWidget& window, TavoloKey key);
};

} // namespace kelmo::editor
