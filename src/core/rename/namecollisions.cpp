#include "core/rename/namecollisions.h"

#include <algorithm>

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
    const qsizetype count = std::min(items.size(), qsizetype(newNames.size()));
    std::vector<NameCollision> marks(size_t(items.size()), NameCollision::none);
    struct Folder {
        FolderEntries entries; // the listing as read; empty and case-sensitive when unread
        QHash<QByteArray, int> newNameUses;
    };
    struct Rename {
        qsizetype folder = -1; // none: no folder, or the name stays
        QByteArray key, old;
    };
    std::vector<Folder> folders;
    QHash<Path, qsizetype> folderIndex;
    std::vector<Rename> renames(static_cast<size_t>(count));
    std::optional<Path> parent;
    for (qsizetype i = 0; i < count; ++i) {
        const Path &item = items[i];
        // Items of one folder mostly come together: their parent is the folder's path and
        // the name, without asking Path to normalise each one.
        const QByteArray &bytes = item.native();
        const QByteArray name = item.name();
        const bool sameFolder = parent && bytes.size() == parent->native().size() + 1 + name.size()
            && bytes.startsWith(parent->native()) && bytes.endsWith(name) && name != "."
            && name != ".." && !name.contains('/') && parent->native() != "/";
        if (!sameFolder)
            parent = item.parent();
        if (!parent)
            continue;
        auto known = folderIndex.constFind(*parent);
        if (known == folderIndex.cend()) {
            known = folderIndex.insert(*parent, qsizetype(folders.size()));
            folders.push_back(Folder { entries.value(*parent), {} });
        }
        Folder &folder = folders[size_t(*known)];
        FolderEntries &listing = folder.entries;
        Rename &rename = renames[size_t(i)];
        rename.old = listing.caseInsensitive ? listing.nameKey(item.displayName()) : name;
        // The batch's own items are in their folders even where the listing is missing.
        listing.keys.insert(rename.old);
        const std::optional<QString> &newName = newNames[size_t(i)];
        if (!newName)
            continue;
        const QByteArray newBytes = QFile::encodeName(*newName);
        if (newBytes == name)
            continue;
        rename.folder = *known;
        rename.key = listing.caseInsensitive ? listing.nameKey(*newName) : newBytes;
        ++folder.newNameUses[rename.key];
    }

    // The order in which the renames will be made; a path given twice is dealt with once.
    auto check = [&](qsizetype i) {
        Rename &rename = renames[size_t(i)];
        if (rename.folder < 0)
            return;
        Folder &folder = folders[size_t(rename.folder)];
        rename.folder = -1;
        if (folder.newNameUses.value(rename.key) > 1)
            marks[size_t(i)] = NameCollision::sameNewName;
        // A change of case alone on a folder that ignores case names the same entry.
        if (rename.key == rename.old)
            return;
        if (folder.entries.keys.contains(rename.key)) {
            if (marks[size_t(i)] == NameCollision::none)
                marks[size_t(i)] = NameCollision::existingItem;
            return;
        }
        folder.entries.keys.remove(rename.old);
        folder.entries.keys.insert(rename.key);
    };
    const QList<Path> given = count == items.size() ? items : items.first(count);
    const QList<Path> ordered = deepestFirst(given);
    if (ordered.constData() == given.constData()) {
        // Nothing nested: the order given.
        for (qsizetype i = 0; i < count; ++i)
            check(i);
        return marks;
    }
    QHash<Path, qsizetype> index;
    for (qsizetype i = count - 1; i >= 0; --i)
        index.insert(items[i], i);
    for (const Path &item : ordered)
        check(index.value(item));
    return marks;
}

} // namespace tarnwell
