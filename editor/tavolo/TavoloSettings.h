#pragma once
// Where the editor keeps its choices between runs: QSettings("Kelmo", "Tavolo"), one group per window.

#include <QSettings>
#include <memory>

class QWidget;

namespace kelmo::editor {

inline constexpr const char* MainFormGroup = "MainForm";
inline constexpr const char* SetingsGroup = "Setings";
inline constexpr const char* UserRightsGroup = "User Rights";

std::unique_ptr<QSettings> TavoloSettings();

// The window's position and size (and whether it is maximized) under the key "Placement" of a group.
void StorePlacement(const QWidget& window, const char* group);
void RestorePlacement(QWidget& window, const char* group);

} // namespace kelmo::editor
