#include "app/shell/folderlistingmodel.h"

#include <algorithm>

#include <QCollator>
#include <QPointer>

#include "app/shell/failurelist.h"
#include "app/shell/pathicon.h"
#include "core/fs/filesystem.h"
#include "core/text/localized.h"
#include "core/text/plaintext.h"
#include "core/util/background.h"

namespace tarnwell {

namespace {

// The entries of `folder`, folders first, then by name as people sort ("file 2" before
// "file 10", case aside), or why they cannot be listed. Reads the disk.
Result<std::vector<FolderListingModel::Entry>> readEntries(const Path &folder, bool showsFiles)
{
    const auto &fileSystem = folder.fileSystem();
    if (!fileSystem)
        return Error::fromErrno(ENOENT);
    const auto listing = fileSystem->readContents(folder);
    if (!listing)
        return listing.error();
    std::vector<FolderListingModel::Entry> entries;
    for (const Path &entry : *listing) {
        const bool isFolder = fileSystem->isDirectory(entry);
        if (isFolder || showsFiles)
            entries.push_back({ entry, entry.displayName(), isFolder });
    }
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) {
        if (a.folder != b.folder)
            return a.folder;
        const int order = collator.compare(a.name, b.name);
        // Names alike to the collator (or alike once decoded) keep a fixed order by bytes.
        return order != 0 ? order < 0 : a.path.name() < b.path.name();
    });
    return entries;
}

} // namespace

FolderListingModel::FolderListingModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

// Takes effect at the next setFolder; entries already listed stay as they are.
void FolderListingModel::setShowsFiles(bool shows) { m_showsFiles = shows; }

void FolderListingModel::setFolder(const Path &folder)
{
    const quint64 generation = ++m_generation;
    m_folder = folder;
    m_loading = true;
    m_failure.reset();
    beginResetModel();
    m_entries.clear();
    endResetModel();
    // A large or slow folder is read off the GUI thread.
    QPointer<FolderListingModel> self(this);
    runInBackground([self, folder, generation, showsFiles = m_showsFiles] {
        auto entries = readEntries(folder, showsFiles);
        runOnMainThread([self, generation, entries = std::move(entries)]() mutable {
            if (self)
                self->show(generation, std::move(entries));
        });
    });
}

void FolderListingModel::show(quint64 generation, Result<std::vector<Entry>> entries)
{
    if (generation != m_generation)
        return;
    beginResetModel();
    m_failure = entries ? std::nullopt : std::optional<Error>(entries.error());
    m_entries = entries ? std::move(*entries) : std::vector<Entry> {};
    m_loading = false;
    endResetModel();
    Q_EMIT loaded();
}

int FolderListingModel::rowOf(const QByteArray &name) const
{
    // Compares raw bytes, not display names, as two different names can look alike once decoded.
    // While a listing is loading there are no entries, so the result is -1.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const Entry &entry) { return entry.path.name() == name; });
    return found == m_entries.end() ? -1 : int(found - m_entries.begin());
}

int FolderListingModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant FolderListingModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return plaintext::visible(entry.name);
    case Qt::ToolTipRole:
        return richTextShowing(entry.path.description());
    case Qt::DecorationRole:
        return entry.folder ? folderIcon() : fileIconForName(entry.name);
    default:
        return {};
    }
}

QVariant FolderListingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return localized(QT_TRANSLATE_NOOP("Localizable", "Name"));
    return QAbstractListModel::headerData(section, orientation, role);
}

} // namespace tarnwell
