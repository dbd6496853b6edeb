#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace qb::toolkit {

// The languages the windows of both programs speak. Their texts are written in Russian, which
// is also the language of every session that no translation matches.
enum class Language { russian, english };

// The language of the session's locale, from its list of UI languages in order of preference
// (QLocale::system().uiLanguages(), such as "en-US", "en"): the first that is Russian or English,
// else Russian ("C" and "POSIX" included).
Language localeLanguage(const QStringList& uiLanguages);

// The language asked for on the command line, `--lang ru|en` or `--lang=ru|en` (`arguments`
// without the program's name), else that of the locale. A `--lang` without one of those values
// is an error, worded in English in `error` for standard error.
struct LanguageChoice {
    Language language = Language::russian;
    QString error;
};
LanguageChoice chooseLanguage(const QStringList& arguments, const QStringList& uiLanguages);

// The folder of the programs' translations for an executable in `programDir`: translations/
// beside it (the build tree, the distribution folder and the folder `setup` copies it to), else
// the packages' folder in the data folder next to the executable's.
QString translationsFolderFor(const QString& programDir);

// Makes `language` the language of the windows: for English the program's translation
// `<program>_en.qm` from `folder`, the toolkit's own texts staying in English, as the toolkit
// writes them; for Russian the toolkit's Russian texts (installToolkitTranslations). Takes away
// what an earlier call installed. Returns whether every file it needs was found.
bool installLanguage(QCoreApplication& app, Language language, const QString& program,
                     const QString& folder);

// The language installLanguage made the windows' (Russian before any call).
Language windowLanguage();

// The operating system's description of a system error number (errno): in Russian windows the C
// library's in the session's locale (std::strerror), in English windows the C library's English
// text, whatever the locale (strerrordesc_np).
QString systemErrorText(int errorNumber);

// For main(): the language chosen from the program's arguments and the session's locale,
// installed with the translations beside the executable. On a wrong --lang prints the error on
// standard error and returns false: the program then ends with status 2.
bool setUpLanguage(QCoreApplication& app, const QString& program);

} // namespace qb::toolkit
