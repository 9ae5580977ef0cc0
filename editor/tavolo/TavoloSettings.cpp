#include "editor/tavolo/TavoloSettings.h"

#include <QWidget>

namespace kelmo::editor {

std::unique_ptr<QSettings> TavoloSettings() {
    return std::make_unique<QSettings>("Kelmo", "Tavolo");
}

void StorePlacement(const QWidget& window, const char* group) {
    auto settings = TavoloSettings();
    settings->beginGroup(group);
    settings->setValue("Placement", window.saveGeometry());
}

void RestorePlacement(QWidget& window, const char* group) {
    auto settings = TavoloSettings();
    settings->beginGroup(group);
    QByteArray placement = settings->value("Placement").toByteArray();
    if (!placement.isEmpty())
        window.restoreGeometry(placement);
}

} // namespace kelmo::editor
