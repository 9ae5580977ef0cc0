/*
 * Installs Qt's qtbase_pl catalog from Qt's translations folder, with the translator owned by the
 * application; a catalog that fails to load is deleted instead.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kelmo::gui {

void installPolishTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace kelmo::gui
