#pragma once
// The volume search engine: finds the items under a root that satisfy a SearchDescriptor.
// It asks the catalog (catalog.h; on Linux the directory walk) for candidate items in calls
// of at most 500 matches, keeps those that pass its post-filters and hands each call's
// survivors to the batch callback as one PathBatch (the call's buffer of path bytes, shared,
// with the span of each survivor), on the operation's thread. The location of a match is
// checked only for a catalog that does not keep under the root itself.
//
// The set-up (options word, parameter blocks, result buffer) is planned by planSearch and
// kept in a registry of named blocks that is freed once at the end. A few diagnostics go
// to standard output, one line each, flushed at once: "skipping packages", "skipping
// invisible", the full-path failure and the catalog failure. A catalog failure ends the
// search normally: the completion handler still runs.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "core/fs/path.h"
#include "core/search/catalog.h"
#include "core/search/pathbatch.h"
#include "core/search/searchdescriptor.h"
#include "core/search/searchoperation.h"

namespace tarnwell {

// A raw parameter block.
struct PackedBlock {
    std::shared_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

// The name block of one text; none when its UTF-8 form and NUL pass the 1024-byte text area.
std::optional<PackedBlock> pack(const QString &text);
PackedBlock emptyBlock();

// Raw blocks by name, each freed exactly once (at release or destruction), with a debug
// line "releasing raw pointer named [name]".
class BlockRegistry {
public:
    BlockRegistry() = default;
    BlockRegistry(const BlockRegistry &) = delete;
    BlockRegistry &operator=(const BlockRegistry &) = delete;
    ~BlockRegistry() { releaseAll(); }

    void add(const QByteArray &name, std::shared_ptr<void> block);
    QList<QByteArray> names() const;
    void releaseAll();

private:
    std::map<QByteArray, std::shared_ptr<void>> m_blocks;
};

struct SearchPlan {
    uint32_t options = 0;
    uint32_t searchAttributes = 0;
    uint32_t returnAttributes = 0;
    size_t bufferSize = 0;
    bool wantFinderInfo = false;
    // The term of parameter block 1; none when one empty block serves as both.
    std::optional<QString> packedTerm;
    // The name criterion as tested; none when it is absent or has only empty terms.
    std::optional<NameCriterion> name;
    // Standard-output lines of the set-up, in order.
    QStringList announcements;
};

SearchPlan planSearch(const SearchDescriptor &criteria);

using BatchCallback = std::function<void(const PathBatch &)>;

struct SearchEnvironment {
    std::shared_ptr<Catalog> catalog; // default: the directory walk
    std::function<void(std::string_view)> output; // default: standard output, flushed
    std::shared_ptr<FileSystem> fileSystem; // of the batch's paths; default one
};

// The operation that runs the search; not started here. The caller sets its completion
// handler and runs it where it likes. Several operations may run at once.
std::shared_ptr<SearchOperation> executeSearch(const Path &root, const SearchDescriptor &criteria,
    BatchCallback callback, SearchEnvironment environment = {});

} // namespace tarnwell
