#include "font_choice.h"

#include <optional>

namespace vokarin::window {
namespace {

// The foundry of `listed` when it names `family`: "" for the plain name,
// the part in brackets for "family [foundry]", nothing for another family.
std::optional<QString> foundryOf(const QString& listed, const QString& family) {
    if (listed.compare(family, Qt::CaseInsensitive) == 0) {
        return QString();
    }
    const qsizetype open = family.size() + 1;
    if (listed.size() > open + 2 && listed.startsWith(family, Qt::CaseInsensitive) &&
        listed.at(family.size()) == QLatin1Char(' ') && listed.at(open) == QLatin1Char('[') &&
        listed.endsWith(QLatin1Char(']'))) {
        return listed.mid(open + 1, listed.size() - open - 2);
    }
    return std::nullopt;
}

} // namespace

QString pickInstalledFamily(const QStringList& wanted, const QStringList& installed,
                            const FontRank& rank) {
    for (const QString& family : wanted) {
        const QString* best = nullptr;
        int bestRank = 0;
        for (const QString& listed : installed) {
            const std::optional<QString> foundry = foundryOf(listed, family);
            if (!foundry) {
                continue;
            }
            if (foundry->isEmpty()) {
                // Only one foundry ships it: nothing to choose between.
                return listed;
            }
            const int listedRank = rank(family, *foundry);
            if (best == nullptr || listedRank > bestRank) {
                best = &listed;
                bestRank = listedRank;
            }
        }
        if (best != nullptr) {
            return *best;
        }
    }
    return wanted.value(0);
}

} // namespace vokarin::window
