// Predicting the renames that a taken name would refuse; see namecollisions.h.
#include "core/rename/namecollisions.h"

#include <QFile>

#include "core/fs/filesystem.h"
#include "core/fs/pathnesting.h"

namespace tarnwell {

namespace {

// Whether the folder finds an entry under another case of its name. One lookup: a name of
// the listing with its case changed, when that spelling is not listed itself.
bool ignoresCase(const Path &folder, const std::vector<Path> &listing,
    const QSet<QByteArray> &listed, const FileSystem &fileSystem)
{
    for (const Path &entry : listing) {
        if (!entry.nameRoundTrips())
            continue;
        const QString name = entry.displayName();
        QString other = name.toUpper();
        if (other == name)
            other = name.toLower();
        if (other == name)
            continue;
        if (listed.contains(QFile::encodeName(other)))
            return false;
        const std::optional<Path> probe = folder.child(other);
        if (!probe)
            continue;
        return fileSystem.exists(*probe);
    }
    return false;
}

} // namespace

QByteArray FolderEntries::nameKey(const QString &name) const
{
    if (!caseInsensitive)
        return QFile::encodeName(name);
    return name.normalized(QString::NormalizationForm_C).toCaseFolded().toUtf8();
}

QByteArray FolderEntries::nameKey(const Path &item) const
{
    return caseInsensitive ? nameKey(item.displayName()) : item.name();
}

FolderEntriesMap readFolderEntries(const QList<Path> &items, const std::atomic<bool> &stopped)
{
    FolderEntriesMap folders;
    QSet<Path> seen;
    for (const Path &item : items) {
        if (stopped)
            break;
        const std::optional<Path> folder = item.parent();
        if (!folder || seen.contains(*folder))
            continue;
        seen.insert(*folder);
        const std::shared_ptr<FileSystem> &fileSystem = folder->fileSystem();
        if (!fileSystem)
            continue;
        const std::optional<std::vector<Path>> listing = fileSystem->contentsOf(*folder);
        if (!listing)
            continue;
        QSet<QByteArray> listed;
        listed.reserve(qsizetype(listing->size()));
        for (const Path &entry : *listing)
            listed.insert(entry.name());
        FolderEntries entries;
        entries.caseInsensitive = ignoresCase(*folder, *listing, listed, *fileSystem);
        if (entries.caseInsensitive) {
            entries.keys.reserve(listed.size());
            for (const Path &entry : *listing)
                entries.keys.insert(entries.nameKey(entry));
        } else {
            entries.keys = std::move(listed);
        }
        folders.insert(*folder, std::move(entries));
    }
    return folders;
}

std::vector<NameCollision> findNameCollisions(const QList<Path> &items,
    const std::vector<std::optional<QString>> &newNames, const FolderEntriesMap &entries)
{
    std::vector<NameCollision> marks(size_t(items.size()), NameCollision::none);
    struct Folder {
        FolderEntries entries; // the listing as read; empty and case-sensitive when unread
        QHash<QByteArray, int> newNameUses;
    };
    QHash<Path, Folder> folders;
    std::vector<std::optional<Path>> parents(size_t(items.size()));
    auto changes = [&](qsizetype i) {
        const auto &name = newNames[size_t(i)];
        return parents[size_t(i)] && name && *name != items[i].displayName();
    };
    for (qsizetype i = 0; i < items.size() && size_t(i) < newNames.size(); ++i) {
        parents[size_t(i)] = items[i].parent();
        if (!parents[size_t(i)])
            continue;
        const Path &parent = *parents[size_t(i)];
        auto folder = folders.find(parent);
        if (folder == folders.end())
            folder = folders.insert(parent, Folder { entries.value(parent), {} });
        // The batch's own items are in their folders even where the listing is missing.
        folder->entries.keys.insert(folder->entries.nameKey(items[i]));
        if (changes(i))
            ++folder->newNameUses[folder->entries.nameKey(*newNames[size_t(i)])];
    }

    // The order in which the renames will be made; a path given twice is dealt with once.
    QHash<Path, qsizetype> index;
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        index.insert(items[i], i);
    QSet<Path> done;
    for (const Path &item : deepestFirst(items)) {
        const qsizetype i = index.value(item, -1);
        if (i < 0 || size_t(i) >= newNames.size() || done.contains(item) || !changes(i))
            continue;
        done.insert(item);
        Folder &folder = folders[*parents[size_t(i)]];
        const QByteArray key = folder.entries.nameKey(*newNames[size_t(i)]);
        const QByteArray old = folder.entries.nameKey(item);
        if (folder.newNameUses.value(key) > 1)
            marks[size_t(i)] = NameCollision::sameNewName;
        // A change of case alone on a folder that ignores case names the same entry.
        if (key == old)
            continue;
        if (folder.entries.keys.contains(key)) {
            if (marks[size_t(i)] == NameCollision::none)
                marks[size_t(i)] = NameCollision::existingItem;
            continue;
        }
        folder.entries.keys.remove(old);
        folder.entries.keys.insert(key);
    }
    return marks;
}

} // namespace tarnwell
