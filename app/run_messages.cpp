#include "app/run_messages.h"

#include "adremover/ad_texts.h"

#include <QStringList>
#include <algorithm>

namespace qb::app {

namespace {

QString nameOf(const std::filesystem::path& path) {
    return QString::fromStdString(path.filename().string());
}

// Which marker the page lacks, as the window shows it.
QString missingMarkerLine(const qb::RemovalOutcome& outcome) {
    try {
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
    } catch (const qb::MissingMarker& missing) {
        const QString marker =
            QStringLiteral("«<%1>»").arg(QString::fromStdString(missing.marker()));
        return QStringLiteral("В файле «%1» нет %2 блока %3.")
            .arg(nameOf(outcome.page),
                 missing.startMissing() ? QStringLiteral("начала") : QStringLiteral("конца"),
                 marker);
    } catch (...) {
    }
    return QStringLiteral("В файле «%1» нет блока рекламы.").arg(nameOf(outcome.page));
}

} // namespace

QString blockMissingMessage(const std::vector<qb::RemovalOutcome>& outcomes) {
    const auto cut = std::count_if(outcomes.begin(), outcomes.end(), [](const auto& outcome) {
        return outcome.status == qb::RemovalStatus::removed;
    });
    QStringList deleted;
    for (const qb::RemovalOutcome& outcome : outcomes) {
        if (!outcome.deletedFile.empty()) {
            deleted.append(nameOf(outcome.deletedFile));
        }
    }
    QStringList lines{QString::fromUtf8(qb::kInputErrorMessage.data(),
                                        static_cast<qsizetype>(qb::kInputErrorMessage.size())),
                      missingMarkerLine(outcomes.back()),
                      QStringLiteral("Обработка остановлена на этом файле."),
                      QStringLiteral("Реклама удалена из файлов до него: %1.").arg(cut)};
    lines.append(
        deleted.isEmpty()
            ? QStringLiteral("Файлы не удалялись.")
            : QStringLiteral("Удалены файлы: %1.").arg(deleted.join(QStringLiteral(", "))));
    return lines.join(QLatin1Char('\n'));
}

QString stoppedRunMessage(std::size_t cleaned, std::size_t left) {
    return QStringLiteral("Обработка остановлена по вашей команде.\nОчищено файлов: %1.\n"
                          "Оставлено без изменений выбранных файлов: %2.")
        .arg(cleaned)
        .arg(left);
}

} // namespace qb::app
