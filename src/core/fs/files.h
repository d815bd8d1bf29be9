#pragma once
// Stateless helpers over paths: dates, the Finder comment, the kind of item and a count of
// a folder's contents. Each asks the path's own file system where it needs one. Synchronous,
// any thread; reads that fail answer nothing, and writing the comment drops its failures.

#include <cstdint>
#include <optional>
#include <stop_token>

#include <QString>

#include "core/fs/filetypes.h"
#include "core/fs/path.h"
#include "core/text/timestamp.h"

namespace tarnwell {

class FullAttributeView;

class Files {
public:
    Files() = delete;

    struct Dates {
        std::optional<Timestamp> creation;
        Timestamp modified;
        Timestamp accessed;
        friend bool operator==(const Dates &, const Dates &) = default;
    };

    struct Counts {
        int64_t files = 0;
        int64_t folders = 0;
        friend bool operator==(const Counts &, const Counts &) = default;
    };

    // From a basic view; none when it cannot be made.
    static std::optional<Dates> dates(const Path &path);

    // What a list of items shows of one, from a single reading of it: on the default file
    // system one statx and one listing of its attributes (a final link is not followed, but
    // stat'ed once more to learn whether it leads to a folder). None when the item cannot
    // be read.
    struct Summary {
        bool isDirectory = false; // a final link followed, as FileSystem::isDirectory
        std::optional<Timestamp> creation;
        Timestamp modified;
        int64_t byteCount = -1; // a regular file's forks together; -1 for anything else
        uint64_t device = 0; // of the item itself
        QString kind; // the Finder kind text; empty without one
        QString iconName;
    };
    static std::optional<Summary> summary(const Path &path);

    // The Finder comment; none when missing, unreadable or not a text.
    static std::optional<QString> comment(const Path &path);
    // A text is written (an empty one too); none removes the comment. Failures are dropped.
    static void setComment(const Path &path, const std::optional<QString> &text);

    // Alias, package, symbolic link, folder, in that order, else file (an item that cannot
    // be read is a file).
    static FileType type(const Path &path);
    // The same from views read already.
    static FileType type(const FullAttributeView &view);

    // The files and folders below a folder, the folder itself not counted; none for a
    // missing item or a non-folder. A link to a folder counts as a folder and is entered,
    // but every physical folder is entered once, so links into a cycle end, and only on the
    // folder's own mount (by mount id): a folder elsewhere, reached through a link or a mount
    // point, counts as one folder and is not entered. Without
    // `recursing`, only the folder's files are counted. A count that ends on `stop` has no
    // answer either; it stops before the next folder is read.
    static std::optional<Counts> countContents(
        const Path &path, bool recursing = true, std::stop_token stop = {});
};

} // namespace tarnwell
