/*
 * Decides between Russian and English at startup and installs the matching texts. setUpLanguage
 * ties the steps together: it reads the arguments and the system's UI languages, chooses, finds
 * the folder and installs. The chosen language and the program's translator are kept in file-level
 * variables, so a later install replaces the earlier one, and error texts follow the current
 * language.
 */
#include "toolkit/language.h"

#include "toolkit/toolkit_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <optional>

namespace qb::toolkit {

namespace {

// Russian before any install too, as the source texts are.
Language current = Language::russian;
// The program's translation installLanguage put in, taken away by the next call.
QTranslator* programTexts = nullptr;

// The language a --lang value names, or none.
std::optional<Language> namedLanguage(const QString& value) {
    // The match is exact: localeLanguage lowers its names first, but "--lang EN" is refused.
    if (value == QLatin1String("ru")) {
        return Language::russian;
    }
    if (value == QLatin1String("en")) {
        return Language::english;
    }
    return std::nullopt;
}

} // namespace

Language localeLanguage(const QStringList& uiLanguages) {
    for (const QString& name : uiLanguages) {
        // "en-Latn-GB" gives "en"; "C" gives "c", which names no language, so the loop goes on.
        const QString language = name.section(QLatin1Char('-'), 0, 0).toLower();
        if (const std::optional<Language> found = namedLanguage(language)) {
            return *found;
        }
    }
    return Language::russian;
}

LanguageChoice chooseLanguage(const QStringList& arguments, const QStringList& uiLanguages) {
    static const QString option = QStringLiteral("--lang");
    // The first --lang settles the result, good or bad; later ones are not looked at.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString value;
        if (arguments[i] == option) {
            if (i + 1 == arguments.size()) {
                return {Language::russian, QStringLiteral("--lang needs a value: ru or en")};
            }
            value = arguments[i + 1];
        } else if (arguments[i].startsWith(option + QLatin1Char('='))) {
            // The option has 6 characters, so mid(7) of "--lang=ru" is "ru".
            value = arguments[i].mid(option.size() + 1);
        } else {
            continue;
        }
        if (const std::optional<Language> named = namedLanguage(value)) {
            return {*named, {}};
        }
        return {Language::russian,
                QStringLiteral("--lang %1: the languages are ru and en").arg(value)};
    }
    return {localeLanguage(uiLanguages), {}};
}

QString translationsFolderFor(const QString& programDir) {
    const QString beside = programDir + QStringLiteral("/translations");
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    // QB_INSTALLED_TRANSLATIONS_DIR: the installed folder relative to the installed executable's.
    return QDir::cleanPath(programDir + QStringLiteral("/" QB_INSTALLED_TRANSLATIONS_DIR));
}

bool installLanguage(QCoreApplication& app, Language language, const QString& program,
                     const QString& folder) {
    // Both sets of texts go before the new ones come, so none of the former language stays mixed
    // in.
    removeToolkitTranslations();
    if (programTexts != nullptr) {
        QCoreApplication::removeTranslator(programTexts);
        delete programTexts;
        programTexts = nullptr;
    }
    current = language;
    if (language == Language::russian) {
        // The program's own texts need no catalog in Russian, so the result speaks only of the
        // toolkit's.
        return installToolkitTranslations(app);
    }
    auto* translator = new QTranslator(&app);
    // For the program "quillbrook" this looks for "quillbrook_en" in the folder.
    if (!translator->load(program + QStringLiteral("_en"), folder)) {
        delete translator;
        return false;
    }
    programTexts = translator;
    return QCoreApplication::installTranslator(translator);
}

Language windowLanguage() {
    return current;
}

QString systemErrorText(int errorNumber) {
    // strerrordesc_np is a GNU extension that gives the untranslated description, while strerror
    // follows the process's locale.
    if (current == Language::english) {
        return QString::fromLocal8Bit(strerrordesc_np(errorNumber));
    }
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool setUpLanguage(QCoreApplication& app, const QString& program) {
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program's own name.
    arguments.removeFirst();
    const LanguageChoice choice = chooseLanguage(arguments, QLocale::system().uiLanguages());
    if (!choice.error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(choice.error));
        return false;
    }
    // The result is not passed on: without a catalog the program still starts, showing its source
    // texts. Only a bad --lang makes this function return false.
    installLanguage(app, choice.language, program,
                    translationsFolderFor(QCoreApplication::applicationDirPath()));
    return true;
}

} // namespace qb::toolkit
