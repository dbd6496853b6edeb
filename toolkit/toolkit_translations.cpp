/*
 * Keeps at most one Russian qtbase translator installed, tracked by a file-level pointer that
 * installing sets and removing clears.
 */
#include "toolkit/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qb::toolkit {

namespace {
QTranslator* installed = nullptr;
} // namespace

bool installToolkitTranslations(QCoreApplication& app) {
    // Runs before the load, so a repeated call never stacks translators, and a failed load leaves
    // none installed.
    removeToolkitTranslations();
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Recorded before installing, so a later removal still deletes it if installTranslator returns
    // false.
    installed = translator;
    return QCoreApplication::installTranslator(translator);
}

void removeToolkitTranslations() {
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
}

} // namespace qb::toolkit
