/*
 * Answers questions about a path from a fresh read on every call, through the path's own file
 * system or straight from the comment's attribute, and keeps nothing afterwards. Deciding the kind
 * of an item needs a full view, while the folder count walks the tree with its own stack and tells
 * folders apart by mount, device and inode instead of by path.
 */
#include "core/fs/files.h"

#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>

#include "core/fs/filesystem.h"
#include "core/fs/findercomment.h"
#include "core/fs/mountid.h"
#include "core/fs/xattr.h"

namespace tarnwell {

std::optional<Files::Dates> Files::dates(const Path &path)
{
    if (!path.fileSystem())
        return std::nullopt;
    const auto view = path.fileSystem()->basicAttributes(path);
    if (!view)
        return std::nullopt;
    return Dates { view->creationDate(), view->lastModifiedDate(), view->lastAccessedDate() };
}

std::optional<QString> Files::comment(const Path &path)
{
    auto bytes = xattr::read(path, QString::fromLatin1(xattr::kFinderComment));
    if (!bytes)
        return std::nullopt;
    return FinderComment::decode(*bytes);
}

void Files::setComment(const Path &path, const std::optional<QString> &text)
{
    const QString name = QString::fromLatin1(xattr::kFinderComment);
    if (!text) {
        (void)xattr::remove(path, name);
        return;
    }
    // Text that cannot be encoded writes nothing, so the comment already on disk stays.
    if (const auto bytes = FinderComment::encode(*text))
        (void)xattr::write(path, name, *bytes);
}

FileType Files::type(const Path &path)
{
    const auto view = path.fileSystem() ? path.fileSystem()->allAttributes(path) : nullptr;
    return view ? type(*view) : FileType::file;
}

FileType Files::type(const FullAttributeView &view)
{
    // The first match wins, so a package that is also a directory must be tested before the folder
    // case.
    if (view.isAlias())
        return FileType::alias;
    if (view.isPackage())
        return FileType::package;
    if (view.isSymbolicLink())
        return FileType::symlink;
    if (view.isDirectory())
        return FileType::folder;
    return FileType::file;
}

std::optional<Files::Counts> Files::countContents(
    const Path &path, bool recursing, std::stop_token stop)
{
    const auto &fs = path.fileSystem();
    if (!fs || !fs->exists(path) || !fs->isDirectory(path))
        return std::nullopt;

    // Folders are entered by identity, once each, whatever the links that lead to them, and
    // only on the folder's own mount: a link to "/" or a mount inside counts as one folder.
    std::set<std::pair<uint64_t, uint64_t>> entered;
    const auto top = identityAt(AT_FDCWD, path.c_str(), 0);
    // Tests and marks in one step. The insertion comes last, so a folder on another mount is never
    // recorded.
    auto shouldEnter = [&entered, &top](const Path &folder) {
        const auto id = identityAt(AT_FDCWD, folder.c_str(), 0);
        return top && id && id->mount == top->mount
            && entered.emplace(id->device, id->inode).second;
    };

    Counts counts;
    // Marks the start, so a link back to it is counted but not entered again.
    shouldEnter(path);
    std::vector<Path> pending { path };
    while (!pending.empty()) {
        if (stop.stop_requested())
            return std::nullopt;
        const Path folder = std::move(pending.back());
        pending.pop_back();
        const auto children = fs->contentsOf(folder);
        // An unlistable folder adds no contents, and the count goes on.
        if (!children)
            continue;
        for (const Path &child : *children) {
            if (!fs->isDirectory(child)) {
                ++counts.files;
                continue;
            }
            if (!recursing)
                continue;
            // Counted before the identity test: a folder with 3 files plus a link to it gives 2
            // folders but 3 files.
            ++counts.folders;
            if (shouldEnter(child))
                pending.push_back(child);
        }
    }
    return counts;
}

} // namespace tarnwell
