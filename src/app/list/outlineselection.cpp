#include "app/list/outlineselection.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QHash>
#include <QItemSelectionModel>

namespace tarnwell::listwindow {
namespace {

// The selected rows under one parent, each once, in row order.
struct Level {
    QModelIndex parent;
    std::vector<int> position; // of the parent
    std::vector<std::pair<int, int>> spans; // first and last row, merged and in order
};

void mergeSpans(std::vector<std::pair<int, int>> &spans)
{
    std::sort(spans.begin(), spans.end());
    size_t kept = 0;
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first <= spans[kept].second + 1)
            spans[kept].second = std::max(spans[kept].second, spans[i].second);
        else
            spans[++kept] = spans[i];
    }
    if (!spans.empty())
        spans.resize(kept + 1);
}

// The selection's rows as merged spans per parent, in the order the parents first occur.
std::vector<Level> selectedLevels(const QItemSelectionModel &selection)
{
    std::vector<Level> levels;
    QHash<QModelIndex, size_t> levelOf;
    for (const QItemSelectionRange &range : selection.selection()) {
        if (!range.isValid())
            continue;
        const QModelIndex parent = range.parent();
        auto found = levelOf.constFind(parent);
        size_t at = found == levelOf.constEnd() ? levels.size() : *found;
        if (at == levels.size()) {
            levelOf.insert(parent, at);
            levels.push_back({ parent, placeInTree(parent), {} });
        }
        levels[at].spans.emplace_back(range.top(), range.bottom());
    }
    for (Level &level : levels)
        mergeSpans(level.spans);
    return levels;
}

} // namespace

std::vector<int> placeInTree(QModelIndex index)
{
    std::vector<int> rows;
    for (; index.isValid(); index = index.parent())
        rows.push_back(index.row());
    std::reverse(rows.begin(), rows.end());
    return rows;
}

SelectionSummary summarizeSelection(const QAbstractItemView &view)
{
    const QItemSelectionModel *selection = view.selectionModel();
    if (!selection || !selection->model())
        return {};
    SelectionSummary summary;
    for (const Level &level : selectedLevels(*selection)) {
        for (const auto &[first, last] : level.spans) {
            if (summary.count == 0 && first == last)
                summary.only = selection->model()->index(first, 0, level.parent);
            summary.count += last - first + 1;
        }
    }
    if (summary.count != 1)
        summary.only = QModelIndex();
    return summary;
}

std::optional<std::vector<std::pair<int, int>>> topLevelSpans(const QAbstractItemView &view)
{
    const QItemSelectionModel *selection = view.selectionModel();
    if (!selection || !selection->model())
        return std::vector<std::pair<int, int>> {};
    std::vector<Level> levels = selectedLevels(*selection);
    if (levels.empty())
        return std::vector<std::pair<int, int>> {};
    if (levels.size() > 1 || levels.front().parent.isValid())
        return std::nullopt;
    return std::move(levels.front().spans);
}

// Works on the selection's ranges rather than its cell indexes: a select-all of many rows is
// one range, and listing every cell would cost a persistent index per row.
QModelIndexList selectedItems(const QAbstractItemView &view)
{
    const QItemSelectionModel *selection = view.selectionModel();
    if (!selection || !selection->model())
        return {};
    const QAbstractItemModel *model = selection->model();
    std::vector<Level> levels = selectedLevels(*selection);
    qsizetype count = 0;
    for (const Level &level : levels) {
        for (const auto &[first, last] : level.spans)
            count += last - first + 1;
    }
    // The rows' places: (level, row), in tree order. One level is already in order.
    std::vector<std::pair<size_t, int>> rows;
    rows.reserve(size_t(count));
    for (size_t at = 0; at < levels.size(); ++at) {
        for (const auto &[first, last] : levels[at].spans) {
            for (int row = first; row <= last; ++row)
                rows.emplace_back(at, row);
        }
    }
    if (levels.size() > 1) {
        std::sort(rows.begin(), rows.end(), [&levels](const auto &a, const auto &b) {
            const std::vector<int> &x = levels[a.first].position;
            const std::vector<int> &y = levels[b.first].position;
            // Compares the parent's position followed by the row, without building either.
            const size_t n = std::min(x.size(), y.size());
            for (size_t i = 0; i < n; ++i) {
                if (x[i] != y[i])
                    return x[i] < y[i];
            }
            const int nextX = x.size() > n ? x[n] : a.second;
            const int nextY = y.size() > n ? y[n] : b.second;
            if (nextX != nextY)
                return nextX < nextY;
            // Equal so far: one is the other's ancestor row, which comes first.
            return x.size() < y.size() || (x.size() == y.size() && a.second < b.second);
        });
    }
    QModelIndexList answer;
    answer.reserve(count);
    for (const auto &[at, row] : rows) {
        const QModelIndex index = model->index(row, 0, levels[at].parent);
        if (index.isValid())
            answer.append(index);
    }
    return answer;
}

} // namespace tarnwell::listwindow
