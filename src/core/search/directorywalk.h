#pragma once
// The catalog search on Linux: a parallel walk of the tree under the search root that
// keeps the catalog call's contract (see catalog.h).
//
// Scope: the root's file system only (mount ids from statx); no symbolic link is followed;
// mount points inside are returned but not entered. A pool of workers shares a stack of
// folders; each reads one folder at a time with openat/getdents64 into a buffer of its own,
// takes types from d_type (fstatat only where it is unknown), and hands matches to the
// caller through a bounded queue, so memory stays bounded however far the caller lags.
// Rules of the options word: files and folders, skipping invisible items (a leading "." or
// the Finder invisible flag; such a folder is not entered), packages (returned, not
// entered) and the top-level /proc, /sys, /dev and /run (returned, not entered). Finder
// information is read only when the call needs it, and not again on a file system that
// answered ENOTSUP. Names are bytes: one that is not UTF-8 comes back and is entered like
// any other. A full path of PATH_MAX bytes or more comes back without a full path and is
// not entered.
//
// A failure to open the root, or a root holding a NUL (EINVAL), fails the first call;
// folders that cannot be read inside are passed over. Thread-safe as the Catalog interface
// says.

#include "core/search/catalog.h"

namespace tarnwell {

class DirectoryWalkCatalog : public Catalog {
public:
    // Workers per search; 0: min(usable CPUs, 12). Measured on a tree of a million entries, warm:
    // twelve workers beat eight by a fifth to a third, and more than twelve gained nothing
    // (bench/results/search-workers.txt).
    explicit DirectoryWalkCatalog(int threads = 0);

    CatalogResult search(const QByteArray &root, const SearchBlock &block, uint32_t options,
        SearchState &state) override;
    bool keepsUnderTheRoot() const override { return true; }

    int threads() const { return m_threads; }
    static int defaultThreads();

private:
    int m_threads;
};

} // namespace tarnwell
