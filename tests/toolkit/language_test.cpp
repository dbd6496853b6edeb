/*
 * Checks the choice of a language as a function of two string lists, then the installing of texts
 * on the running application, and last the lookup of the translations folder. The choice runs over
 * a table of rows, so it depends neither on the real command line nor on the machine's locale. The
 * tests that install texts share the application's translators, and each installs the language it
 * needs before it looks at a string. What they compare is what a user would see: a text looked up
 * by its context and the label of a Cancel button.
 */
#include "toolkit/language.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using qb::toolkit::Language;

// Which language the windows speak, and what speaking it installs.
class LanguageTest : public QObject {
    Q_OBJECT

  private slots:
    // --lang first, else the first of the locale's UI languages that has a translation; Russian
    // when none has (the C locale included), since the texts are written in Russian.
    void theLanguageComesFromTheOptionElseTheLocale_data() {
        // Qt Test calls this before the test of the same name without "_data" and then runs that
        // test once per row. A row streams its values in the order of the columns.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<Language>("expected");
        QTest::addColumn<QString>("error");
        const Language ru = Language::russian;
        const Language en = Language::english;
        const QStringList none;
        const QStringList english{"en-US", "en-Latn-US", "en"};
        const QStringList russian{"ru-RU", "ru-Cyrl-RU", "ru"};
        QTest::newRow("C locale") << none << QStringList{"C"} << ru << QString();
        QTest::newRow("no UI language") << none << none << ru << QString();
        QTest::newRow("en_US") << none << english << en << QString();
        QTest::newRow("en_GB") << none << QStringList{"en-GB", "en-Latn-GB"} << en << QString();
        QTest::newRow("ru_RU") << none << russian << ru << QString();
        QTest::newRow("de_DE: no translation")
            << none << QStringList{"de-DE", "de"} << ru << QString();
        // Entries are tried in order by the part before the first hyphen: "de" and "de-DE" name no
        // translation, "en" does, so "en-US" is not reached.
        QTest::newRow("LANGUAGE=de:en: the first translated")
            << none << QStringList{"de", "de-DE", "en", "en-US"} << en << QString();
        QTest::newRow("LANGUAGE=ru:en") << none << QStringList{"ru", "en"} << ru << QString();
        QTest::newRow("--lang en over ru")
            << QStringList{"--lang", "en"} << russian << en << QString();
        QTest::newRow("--lang=ru over en")
            << QStringList{"--lang=ru"} << english << ru << QString();
        // The locale list alone would give Russian here, so English can only come from the option
        // found behind the unrelated arguments.
        QTest::newRow("--lang among others") << QStringList{"-style", "fusion", "--lang", "en"}
                                             << QStringList{"C"} << en << QString();
        // A refused value is an error and does not fall back to the locale, which would have given
        // English.
        QTest::newRow("--lang de") << QStringList{"--lang", "de"} << english << ru
                                   << QStringLiteral("--lang de: the languages are ru and en");
        QTest::newRow("--lang without a value") << QStringList{"--lang"} << english << ru
                                                << QStringLiteral("--lang needs a value: ru or en");
    }
    void theLanguageComesFromTheOptionElseTheLocale() {
        // QFETCH looks a column up by the variable's name, so names and types must match those of
        // addColumn.
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, uiLanguages);
        QFETCH(Language, expected);
        QFETCH(QString, error);
        const qb::toolkit::LanguageChoice choice =
            qb::toolkit::chooseLanguage(arguments, uiLanguages);
        QCOMPARE(choice.error, error);
        // With an error the language is not compared, so the Russian in the error rows is only a
        // filler.
        if (error.isEmpty()) {
            QCOMPARE(choice.language, expected);
        }
    }

    // English: the program's texts from its translation, the toolkit's own in English; Russian
    // again: the program's source texts and the toolkit's Russian ones.
    void eachLanguageInstallsItsTexts() {
        QCoreApplication& app = *QCoreApplication::instance();
        const QString folder = QStringLiteral(QB_TRANSLATIONS_DIR);
        QVERIFY(qb::toolkit::installLanguage(app, Language::english, QStringLiteral("quillbrook"),
                                             folder));
        QCOMPARE(qb::toolkit::windowLanguage(), Language::english);
        QCOMPARE(QCoreApplication::translate("qb::app::TForm2", "выйти"), QStringLiteral("Exit"));
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));

        // The toolkit's Russian catalog may be absent from a machine. In Russian the result of
        // installLanguage is that of the toolkit's texts alone, so the expected value follows the
        // file's presence.
        const bool toolkitRussian = QFile::exists(
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm"));
        QCOMPARE(qb::toolkit::installLanguage(app, Language::russian, QStringLiteral("quillbrook"),
                                              folder),
                 toolkitRussian);
        QCOMPARE(qb::toolkit::windowLanguage(), Language::russian);
        QCOMPARE(QCoreApplication::translate("qb::app::TForm2", "выйти"), QStringLiteral("выйти"));
        if (toolkitRussian) {
            QCOMPARE(cancelText(), QStringLiteral("Отмена"));
        }
    }

    void aMissingTranslationIsTold() {
        QTemporaryDir empty;
        QVERIFY(!qb::toolkit::installLanguage(*QCoreApplication::instance(), Language::english,
                                              QStringLiteral("quillbrook"), empty.path()));
        // With nothing loaded, translate gives back the source text, which is Russian.
        QCOMPARE(QCoreApplication::translate("qb::app::TForm2", "выйти"), QStringLiteral("выйти"));
    }

    // The folder of the translations: beside the program, else where the packages put them.
    void translationsAreFoundFromTheProgramFolder() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        // This folder is not created: the function returns the installed path without checking
        // that it exists.
        const QString installed =
            root.filePath(QStringLiteral("usr/share/quillbrook/translations"));
        QCOMPARE(qb::toolkit::translationsFolderFor(bin), installed);
        // Once the folder beside the program exists, the same call must prefer it.
        QVERIFY(QDir().mkpath(bin + QStringLiteral("/translations")));
        QCOMPARE(qb::toolkit::translationsFolderFor(bin), bin + QStringLiteral("/translations"));
    }

  private:
    // Makes a new box on each call, so that its label comes from the translators installed at that
    // moment.
    static QString cancelText() {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    }
};

// Supplies a main that creates the application object, which the tests reach through instance()
// and the buttons need.
QTEST_MAIN(LanguageTest)
#include "language_test.moc"
