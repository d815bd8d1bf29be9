// The rename preview; see renamepreviewmodel.h. Background work goes in one task per rule
// that hands its names back in slices, so the first rows fill while the rest are worked on;
// a stop flag shared with the task ends it as soon as a newer rule replaces it.
#include "app/rename/renamepreviewmodel.h"

#include <algorithm>
#include <atomic>

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QStyle>

#include "app/shell/pathicon.h"
#include "core/fs/filesystem.h"
#include "core/text/localized.h"
#include "core/util/background.h"
#include "app/shell/failurelist.h"
#include "core/text/plaintext.h"

namespace tarnwell {

namespace {
// Names handed back to the GUI thread at a time.
constexpr int kSlice = 500;
} // namespace

struct RenamePreviewModel::Job {
    std::atomic<bool> stopped { false };
};

RenamePreviewModel::RenamePreviewModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

RenamePreviewModel::~RenamePreviewModel()
{
    if (m_job)
        m_job->stopped = true;
}

void RenamePreviewModel::setItems(const QList<Path> &items, const QSet<Path> *folders)
{
    beginResetModel();
    if (m_job)
        m_job->stopped = true;
    m_job.reset();
    ++m_generation;
    m_pending = 0;
    m_rows.clear();
    m_rows.reserve(items.size());
    for (const Path &item : items) {
        m_rows.push_back(Row { item, item.displayName(), std::nullopt, std::nullopt });
        if (folders)
            m_rows.back().isFolder = folders->contains(item);
    }
    endResetModel();
}

void RenamePreviewModel::setStrategy(std::shared_ptr<const RenamingStrategy> rule, bool quick)
{
    if (m_job)
        m_job->stopped = true;
    m_job.reset();
    const quint64 generation = ++m_generation;
    for (Row &row : m_rows)
        row.result.reset();
    m_pending = 0;
    if (rule && !m_rows.empty()) {
        if (quick && m_rows.size() <= size_t(kInlineRows)) {
            for (Row &row : m_rows)
                row.result = rule->apply(row.name);
        } else {
            m_pending = qsizetype(m_rows.size());
            auto job = std::make_shared<Job>();
            m_job = job;
            QStringList names;
            names.reserve(qsizetype(m_rows.size()));
            for (const Row &row : m_rows)
                names.append(row.name);
            QPointer<RenamePreviewModel> self(this);
            runInBackground([self, job, rule, names, generation] {
                std::vector<Result<QString>> slice;
                int first = 0;
                auto handBack = [&] {
                    runOnMainThread([self, generation, first, results = std::move(slice)] {
                        if (self)
                            self->applyResults(generation, first, std::move(results));
                    });
                    slice = {};
                };
                for (int i = 0; i < names.size(); ++i) {
                    if (job->stopped)
                        return;
                    slice.push_back(rule->apply(names[i]));
                    if (int(slice.size()) == kSlice) {
                        handBack();
                        first = i + 1;
                    }
                }
                if (!slice.empty())
                    handBack();
            });
        }
    }
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, updated), index(int(m_rows.size()) - 1, updated));
    if (m_pending == 0)
        Q_EMIT computed();
}

void RenamePreviewModel::stop()
{
    if (m_job)
        m_job->stopped = true;
    m_job.reset();
    ++m_generation;
    m_pending = 0;
}

void RenamePreviewModel::applyResults(
    quint64 generation, int first, std::vector<Result<QString>> results)
{
    if (generation != m_generation || results.empty())
        return;
    for (size_t i = 0; i < results.size(); ++i)
        m_rows[size_t(first) + i].result = std::move(results[i]);
    m_pending -= qsizetype(results.size());
    Q_EMIT dataChanged(index(first, updated), index(first + int(results.size()) - 1, updated));
    if (m_pending == 0) {
        m_job.reset();
        Q_EMIT computed();
    }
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
                return QIcon::fromTheme(QStringLiteral("dialog-warning"),
                    QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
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
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case original:
        return tr("Name");
    case updated:
        return tr("New Name");
    default:
        return QString();
    }
}

QIcon RenamePreviewModel::iconOf(const Row &row) const
{
    if (!row.isFolder)
        row.isFolder = row.item.fileSystem() && row.item.fileSystem()->isDirectory(row.item);
    return *row.isFolder ? folderIcon() : fileIconForName(row.name);
}

} // namespace tarnwell
