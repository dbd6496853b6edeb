/*
 * Builds the closing texts of runs that ended before their last page. For ad removal, the outcomes
 * are scanned for the pages cut and the files deleted, while the last outcome alone supplies the
 * page and marker named as the reason for stopping. The stopped-run text only fills in the two
 * counts it is given.
 */
#include "app/run_messages.h"

#include "adremover/ad_texts.h"
#include "app/message_box.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace qb::app {

// The context of this file's texts in the program's translation.
struct RunMessageTexts {
    Q_DECLARE_TR_FUNCTIONS(qb::app::RunMessageTexts)
};

namespace {

QString nameOf(const std::filesystem::path& path) {
    return QString::fromStdString(path.filename().string());
}

// Which marker the page lacks, as the window shows it.
QString missingMarkerLine(const qb::RemovalOutcome& outcome) {
    // The stored exception is rethrown because its type can only be told by a catch clause; a null
    // one must not be rethrown, hence the check.
    try {
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
    } catch (const qb::MissingMarker& missing) {
        const QString marker =
            RunMessageTexts::tr("«<%1>»").arg(QString::fromStdString(missing.marker()));
        // Both values go in through one call, so a "%2" within a file name is not taken for a
        // placeholder.
        return (missing.startMissing() ? RunMessageTexts::tr("В файле «%1» нет начала блока %2.")
                                       : RunMessageTexts::tr("В файле «%1» нет конца блока %2."))
            .arg(nameOf(outcome.page), marker);
    } catch (...) {
    }
    // Reached when the outcome holds no error, or one other than MissingMarker.
    return RunMessageTexts::tr("В файле «%1» нет блока рекламы.").arg(nameOf(outcome.page));
}

} // namespace

// `outcomes` must not be empty, since its last element is read below.
QString blockMissingMessage(const std::vector<qb::RemovalOutcome>& outcomes) {
    const auto cut = std::count_if(outcomes.begin(), outcomes.end(), [](const auto& outcome) {
        return outcome.status == qb::RemovalStatus::removed;
    });
    QStringList deleted;
    for (const qb::RemovalOutcome& outcome : outcomes) {
        // The status plays no part here: with outcomes removed, removed and a failed last one,
        // where only the first names a deleted file, the message counts 2 pages and lists 1 file.
        if (!outcome.deletedFile.empty()) {
            deleted.append(nameOf(outcome.deletedFile));
        }
    }
    QStringList lines{coreMessage(qb::kInputErrorMessage), missingMarkerLine(outcomes.back()),
                      RunMessageTexts::tr("Обработка остановлена на этом файле."),
                      RunMessageTexts::tr("Реклама удалена из файлов до него: %1.").arg(cut)};
    lines.append(deleted.isEmpty() ? RunMessageTexts::tr("Файлы в корзину не перемещались.")
                                   : RunMessageTexts::tr("В корзину перемещены файлы: %1.")
                                         .arg(deleted.join(QStringLiteral(", "))));
    return lines.join(QLatin1Char('\n'));
}

QString stoppedRunMessage(std::size_t cleaned, std::size_t left) {
    return RunMessageTexts::tr("Обработка остановлена по вашей команде.\nОчищено файлов: %1.\n"
                               "Оставлено без изменений выбранных файлов: %2.")
        .arg(cleaned)
        .arg(left);
}

} // namespace qb::app
