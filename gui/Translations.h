#pragma once
class QCoreApplication;

namespace kelmo::gui {
// Loads Qt's own Polish translation so that standard dialog buttons read in Polish.
void installPolishTranslations(QCoreApplication& app);
} // namespace kelmo::gui
