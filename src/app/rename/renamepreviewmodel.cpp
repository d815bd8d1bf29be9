// Background work goes in one task per rule that hands its names back in slices, so the first rows
// fill while the rest are worked on; a stop flag shared with the task ends it as soon as a newer
// rule replaces it. The collision marks follow in one more task once the last name is in.
#include "app/rename/renamepreviewmodel.h"

#include <algorithm>
#include <atomic>

#include <QApplication>
#include <QBrush>
#include <QIcon>
#include <QPointer>
#include <QStyle>

#include "app/shell/failurelist.h"
#include "app/shell/pathicon.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/background.h"

namespace tarnwell {

namespace {
// Names handed back to the GUI thread at a time.
constexpr int kSlice = 500;
// The colour of a new name whose rename would fail.
const QColor kWarningColor(0xd0, 0x3a, 0x2f);

// The desktop theme's icon comes first; the style's standard warning icon is the fallback for a
// theme without one.
QIcon warningIcon()
{
    return QIcon::fromTheme(QStringLiteral("dialog-warning"),
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
}
} // namespace

// Held by shared_ptr in both the model and the task, so the flag outlives whichever lets go first.
// It is atomic because the GUI thread sets it while a pool thread reads it.
struct RenamePreviewModel::Job {
    std::atomic<bool> stopped { false };
};

RenamePreviewModel::RenamePreviewModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

// A task still running sees the flag and ends early. A result already posted finds its QPointer
// null and is dropped.
RenamePreviewModel::~RenamePreviewModel() { stop(); }

void RenamePreviewModel::setItems(const QList<Path> &items, const QSet<Path> *folders)
{
    beginResetModel();
    // Raises both generations before the rows are replaced, so a slice or a set of marks still
    // queued for the old rows cannot land in the new ones.
    stop();
    // The rule and the entries belonged to the old items. New names need another setStrategy, and
    // collision marks need another setItemsRead as well.
    m_hasRule = false;
    m_entries.reset();
    m_rows.clear();
    m_rows.reserve(items.size());
    for (const Path &item : items) {
        // The first nullopt is the result (not worked out), the second the folder flag (not
        // known). With a folder set given, the flag becomes a definite true or false.
        m_rows.push_back(Row { item, item.displayName(), std::nullopt, std::nullopt });
        if (folders)
            m_rows.back().isFolder = folders->contains(item);
    }
    endResetModel();
}

void RenamePreviewModel::setItemsRead(
    const QSet<Path> &folders, std::shared_ptr<const FolderEntriesMap> entries)
{
    for (Row &row : m_rows)
        row.isFolder = folders.contains(row.item);
    m_entries = std::move(entries);
    // Only the original column's icon depends on the folder flag. An empty model has no last index
    // to name, hence the test.
    if (!m_rows.empty())
        Q_EMIT dataChanged(
            index(0, original), index(int(m_rows.size()) - 1, original), { Qt::DecorationRole });
    // Does nothing while names are still pending; applyResults calls it again after the last
    // slice, so the entries and the names may arrive in either order.
    markCollisions();
}

// Drops the work of the previous rule, clears its names and marks, then fills the rows either here
// or in slices through applyResults. A null rule just clears them.
void RenamePreviewModel::setStrategy(std::shared_ptr<const RenamingStrategy> rule, bool quick)
{
    for (const auto &job : { m_job, m_markJob }) {
        if (job)
            job->stopped = true;
    }
    m_job.reset();
    m_markJob.reset();
    ++m_markGeneration;
    // The stop flag alone is not enough: a slice may already be queued for the GUI thread. It
    // carries the older number, and applyResults turns it away.
    const quint64 generation = ++m_generation;
    for (Row &row : m_rows) {
        row.result.reset();
        row.collision = NameCollision::none;
    }
    m_pending = 0;
    m_hasRule = rule != nullptr;
    if (rule && !m_rows.empty()) {
        // Both conditions must hold: 256 rows of a quick rule are done here, while 257 rows, or
        // one row of a slow rule, go to the pool.
        if (quick && m_rows.size() <= size_t(kInlineRows)) {
            for (Row &row : m_rows)
                row.result = rule->apply(row.name);
        } else {
            // Set before the task starts, so isComputing is already true when dataChanged goes out
            // below.
            m_pending = qsizetype(m_rows.size());
            auto job = std::make_shared<Job>();
            m_job = job;
            // The task works on its own copy of the names, because m_rows belongs to the GUI
            // thread and may be replaced meanwhile.
            QStringList names;
            names.reserve(qsizetype(m_rows.size()));
            for (const Row &row : m_rows)
                names.append(row.name);
            QPointer<RenamePreviewModel> self(this);
            runInBackground([self, job, rule, names, generation] {
                std::vector<Result<QString>> slice;
                int first = 0;
                auto handBack = [&] {
                    // The captures are evaluated at this call: first is copied as it stands now
                    // and the slice is moved out. The QPointer is tested only on the GUI thread,
                    // where the model lives.
                    runOnMainThread([self, generation, first, results = std::move(slice)] {
                        if (self)
                            self->applyResults(generation, first, std::move(results));
                    });
                    // A moved-from vector has no promised content, so it is set to empty before
                    // the count towards kSlice starts again.
                    slice = {};
                };
                for (int i = 0; i < names.size(); ++i) {
                    if (job->stopped)
                        return;
                    slice.push_back(rule->apply(names[i]));
                    // With 1200 names the slices start at 0, 500 and 1000, and the last one holds
                    // 200.
                    if (int(slice.size()) == kSlice) {
                        handBack();
                        // Moved on only after handBack has copied the old value: at i = 499 the
                        // slice for row 0 goes out and the next one starts at 500.
                        first = i + 1;
                    }
                }
                // The remainder; a count that is an exact multiple of kSlice leaves nothing here.
                if (!slice.empty())
                    handBack();
            });
        }
    }
    // Needed in the background case too, so that views drop the names of the previous rule at
    // once.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, updated), index(int(m_rows.size()) - 1, updated));
    // Reached for inline results, for no rule and for no rows. With a task under way, applyResults
    // sends the signal instead.
    if (m_pending == 0) {
        Q_EMIT computed();
        markCollisions();
    }
}

// Results already in the rows stay. Since the generation has moved on, no later slice counts
// m_pending down, so it is zeroed here, and computed is not emitted.
void RenamePreviewModel::stop()
{
    for (const auto &job : { m_job, m_markJob }) {
        if (job)
            job->stopped = true;
    }
    m_job.reset();
    m_markJob.reset();
    ++m_generation;
    ++m_markGeneration;
    m_pending = 0;
}

void RenamePreviewModel::applyResults(
    quint64 generation, int first, std::vector<Result<QString>> results)
{
    // The generation test also guards the row numbers below, as setItems raises it whenever the
    // rows change. An empty slice would give a last index before the first.
    if (generation != m_generation || results.empty())
        return;
    for (size_t i = 0; i < results.size(); ++i)
        m_rows[size_t(first) + i].result = std::move(results[i]);
    // Counts rows, not slices: 1200 goes to 700, 200 and then 0. Each slice carries its own first
    // row, so its place does not depend on arrival order.
    m_pending -= qsizetype(results.size());
    Q_EMIT dataChanged(index(first, updated), index(first + int(results.size()) - 1, updated));
    if (m_pending == 0) {
        m_job.reset();
        Q_EMIT computed();
        markCollisions();
    }
}

void RenamePreviewModel::markCollisions()
{
    if (m_markJob)
        m_markJob->stopped = true;
    m_markJob.reset();
    // Raised before the early return, so marks still under way are discarded even when no new
    // search can start.
    const quint64 generation = ++m_markGeneration;
    if (!m_hasRule || m_pending > 0 || !m_entries || m_rows.empty())
        return;
    QList<Path> items;
    items.reserve(qsizetype(m_rows.size()));
    std::vector<std::optional<QString>> names;
    names.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        items.append(row.item);
        // A row without a usable name still takes a slot, keeping names, items and the returned
        // marks in step by index.
        names.push_back(
            row.result && row.result->ok() ? std::optional(row.result->value()) : std::nullopt);
    }
    if (m_rows.size() <= size_t(kInlineRows)) {
        applyMarks(generation, findNameCollisions(items, names, *m_entries));
        return;
    }
    auto job = std::make_shared<Job>();
    m_markJob = job;
    QPointer<RenamePreviewModel> self(this);
    // Everything is captured by value. The copied shared_ptr keeps the entries alive even if
    // setItems lets go of them during the search.
    runInBackground([self, job, generation, items, names, entries = m_entries] {
        // The flag is read once, before the search. A search already running goes to its end, and
        // applyMarks drops its marks by their generation.
        if (job->stopped)
            return;
        std::vector<NameCollision> marks = findNameCollisions(items, names, *entries);
        runOnMainThread([self, generation, marks = std::move(marks)]() mutable {
            if (self)
                self->applyMarks(generation, std::move(marks));
        });
    });
}

void RenamePreviewModel::applyMarks(quint64 generation, std::vector<NameCollision> marks)
{
    if (generation != m_markGeneration || marks.size() != m_rows.size())
        return;
    m_markJob.reset();
    // One range covers all changes: if rows 3 and 7 differ, rows 3 to 7 are announced, including
    // the unchanged ones between. A first of -1 means nothing changed.
    int first = -1, last = -1;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (m_rows[i].collision == marks[i])
            continue;
        m_rows[i].collision = marks[i];
        if (first < 0)
            first = int(i);
        last = int(i);
    }
    if (first >= 0)
        Q_EMIT dataChanged(index(first, updated), index(last, updated));
    // Sent even when no mark changed, so a listener waiting for the check to finish hears of it.
    Q_EMIT collisionsMarked();
}

std::optional<QString> RenamePreviewModel::newName(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return std::nullopt;
    const auto &result = m_rows[size_t(row)].result;
    if (!result || !result->ok())
        return std::nullopt;
    return result->value();
}

bool RenamePreviewModel::changesAnyName() const
{
    // Rows that are pending or failed do not count, so the answer may turn from false to true as
    // slices come in. An empty model gives false.
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &row) {
        return row.result && row.result->ok() && row.result->value() != row.name;
    });
}

int RenamePreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RenamePreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant RenamePreviewModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes, those out of range or of another model, and those with a parent, so
    // the row lookup below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    switch (index.column()) {
    case original:
        if (role == Qt::DisplayRole)
            return plaintext::visible(row.name);
        if (role == Qt::ToolTipRole)
            return richTextShowing(row.name);
        if (role == Qt::DecorationRole)
            return iconOf(row);
        return {};
    case action:
        if (role == Qt::DisplayRole)
            return QStringLiteral("\u2192");
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    case updated: {
        if (!row.result)
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        const bool failed = !row.result->ok();
        // Tested after the failure, because collisionData reads the result's value, which a failed
        // result does not have.
        if (!failed && row.collision != NameCollision::none)
            return collisionData(row, role);
        switch (role) {
        case Qt::DisplayRole:
            if (failed)
                return localized(QT_TRANSLATE_NOOP("Localizable", "Unable to calculate new name"))
                    + QStringLiteral(": ") + row.result->error().message;
            return row.result->value();
        case kErrorRole:
            return failed ? QVariant(row.result->error().message) : QVariant();
        case Qt::ToolTipRole:
            return richTextShowing(failed ? row.result->error().message : row.result->value());
        case Qt::DecorationRole:
            if (failed)
                return warningIcon();
            return {};
        default:
            return {};
        }
    }
    default:
        return {};
    }
}

QVariant RenamePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the other roles keep Qt's defaults, such as the row number counted from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case original:
        return localized(QT_TRANSLATE_NOOP("Localizable", "Name"));
    case updated:
        return localized(QT_TRANSLATE_NOOP("Localizable", "New Name"));
    default:
        return QString();
    }
}

// Called only for a row with a successful result and a mark other than none. Any mark that is not
// sameNewName gets the second text.
QVariant RenamePreviewModel::collisionData(const Row &row, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return row.result->value();
    case Qt::ToolTipRole:
    case kCollisionRole:
        return row.collision == NameCollision::sameNewName
            ? localized(
                QT_TRANSLATE_NOOP("Localizable", "Another item in this folder gets the same name"))
            : localized(QT_TRANSLATE_NOOP(
                "Localizable", "An item with this name is already in the folder"));
    case Qt::DecorationRole:
        return warningIcon();
    case Qt::ForegroundRole:
        return QBrush(kWarningColor);
    default:
        return {};
    }
}

QIcon RenamePreviewModel::iconOf(const Row &row) const
{
    // Until the kinds are read, the name alone decides.
    return row.isFolder.value_or(false) ? folderIcon() : fileIconForName(row.name);
}

} // namespace tarnwell
