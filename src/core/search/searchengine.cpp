/*
 * Turns search criteria into a plan, runs the catalog with it in rounds and hands the surviving
 * matches to the callback in batches. planSearch() decides what the catalog can narrow down
 * itself; PostFilters then decides on each match, with the cheap part of its tests also offered to
 * the catalog as a prefilter. runSearch() owns the state that lives across rounds: the parameter
 * blocks, the results buffer and the search state, to which the catalog block and the cancel hook
 * hold bare pointers or references. These must therefore outlast the loop, and the hook is cleared
 * before the state goes.
 */
#include "core/search/searchengine.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "core/fs/filesystems.h"
#include "core/fs/finderinfo.h"
#include "core/fs/package.h"
#include "core/search/directorywalk.h"
#include "core/search/namematcher.h"
#include "core/search/searchtext.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

constexpr uint32_t kMaxMatches = 500;
constexpr size_t kEntrySize = 272;
constexpr size_t kEntrySizeWithFinderInfo = 304;

// Copies the word in the machine's own byte order; memcpy puts no demand on the alignment of the
// target.
void writeWord(uint8_t *at, uint32_t v) { std::memcpy(at, &v, 4); }

void standardOutput(std::string_view line)
{
    // The line is written as it comes, so callers supply the newline. The flush makes it visible
    // at once even when stdout is a pipe or a file.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string_view view(const QByteArray &b)
{
    return std::string_view(b.constData(), size_t(b.size()));
}

// The path extension of a name, as a file URL gives it: after the last ".", none for a
// name whose only dot leads it.
std::string_view extensionOf(std::string_view name)
{
    // "a.tar.gz" gives "gz", ".profile" gives nothing, and "a." gives an empty extension, the same
    // result as for a name without a dot.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return name.substr(dot + 1);
}

// The post-filters, prepared once per search. The part that depends only on an item's
// name and own type also runs in the catalog's workers, each with a copy of the matcher.
class PostFilters {
public:
    PostFilters(const Path &root, const SearchDescriptor &criteria, const SearchPlan &plan,
        std::function<void(std::string_view)> output, bool checkLocation)
        : m_root(root.native())
        , m_criteria(criteria)
        , m_plan(plan)
        , m_output(std::move(output))
        , m_checkLocation(checkLocation)
    {
        // The matcher is built from the plan, not from the criteria: planSearch() leaves out a
        // name criterion whose terms are all empty, and then m_name stays null and names go
        // untested.
        if (plan.name)
            m_name = std::make_shared<NameMatcher>(plan.name->options, !plan.name->caseSensitive);
        if (criteria.extension) {
            const QByteArray v = criteria.extension->value.toUtf8();
            // Put in NFC once, as byName() does with a non-ASCII extension. Case is kept, so "TXT"
            // and "txt" differ.
            m_extension = searchtext::nfc(view(v));
        }
    }

    bool hasPrefilter() const { return m_name || m_criteria.extension || m_criteria.type; }

    // Tells whether passes() will look at the Finder flags of a match. The conditions mirror the
    // places there and in byType() that use finderFlags; a new use must be added here too, or the
    // catalog is told that the flags go unread. A search for folders or symbolic links alone does
    // not need them.
    bool readsFinderFlags() const
    {
        const bool kindByFlag = m_criteria.type && !m_criteria.type->isDirectory()
            && (m_criteria.type->fileKind() == FileKind::stationery
                || m_criteria.type->fileKind() == FileKind::alias);
        return m_plan.wantFinderInfo
            && (m_criteria.invisible || m_criteria.isPackage || kindByFlag);
    }

    // Each call of the factory makes a prefilter with its own matcher, because matching writes to
    // the matcher's scratch space. Copies of one prefilter share that matcher and must stay on one
    // thread. The closures keep a bare pointer to this object, so it has to outlive the catalog's
    // use of them.
    std::function<SearchBlock::Prefilter()> prefilterFactory() const
    {
        return [this]() -> SearchBlock::Prefilter {
            auto matcher = m_name ? std::make_shared<NameMatcher>(*m_name) : nullptr;
            return [this, matcher](std::string_view name, bool isFolder, bool isSymlink) {
                // Passing no match makes byType() let through what it could decide only by flags.
                // A true here is therefore provisional, and passes() repeats the tests with the
                // match at hand.
                return byName(name, matcher.get()) && byType(isFolder, isSymlink, nullptr, {});
            };
        };
    }

    // Gives the final decision on one match. The full path is checked first because the later
    // tests take the name and location from it.
    bool passes(const CatalogResults &results, const CatalogMatch &m)
    {
        if (!m.hasFullPath) {
            // A path of PATH_MAX bytes or more names nothing the system calls can reach.
            m_output(fmt::format("failed to get full path. filesystemId=fsid_t(val: ({}, {}))\n",
                m.fileSystemId.val[0], m.fileSystemId.val[1]));
            return false;
        }
        const QByteArrayView path = results.path(m);
        const std::string_view name(path.data() + m.nameOffset, size_t(path.size() - m.nameOffset));
        if (!byName(name, m_name.get()))
            return false;
        if (m_checkLocation && !inLocation(path)) {
            TW_LOG_VERBOSE("skipping file in wrong location: {}", path.toByteArray());
            return false;
        }
        const bool dotName = name.starts_with('.');
        // Flag-invisible items that are wanted are decided by their flag below.
        if (m_criteria.invisible && dotName != *m_criteria.invisible
            && !(*m_criteria.invisible && m_plan.wantFinderInfo))
            return false;
        if (!byType(m.isFolder, m.isSymlink, &m, path))
            return false;
        if (m_plan.wantFinderInfo && m_criteria.invisible) {
            // Either sign makes an item invisible, so "notes" with the flag set and ".notes"
            // without it both count.
            const bool invisible = (m.finderFlags & FinderInfo::kInvisible) || dotName;
            if (invisible != *m_criteria.invisible)
                return false;
        }
        if (m_criteria.isPackage) {
            // A non-folder is never a package, so a search that excludes packages keeps files.
            const bool package = m.isFolder
                && isPackageFolder(
                    QByteArrayView(name.data(), qsizetype(name.size())), m.finderFlags);
            if (package != *m_criteria.isPackage)
                return false;
        }
        return true;
    }

private:
    bool byName(std::string_view name, NameMatcher *matcher) const
    {
        // Equality means rejection: a miss when a match was wanted, or a match when the criterion
        // is negated. The plan's name can be read here because a matcher exists only when the plan
        // has one.
        if (matcher && matcher->matches(name) == m_plan.name->negate)
            return false;
        if (m_criteria.extension) {
            std::string_view ext = extensionOf(name);
            std::string composed;
            if (!searchtext::isAscii(ext)) {
                // Compared as the name shows, when it is not UTF-8.
                composed = searchtext::isValidUtf8(ext)
                    ? searchtext::nfc(ext)
                    : searchtext::nfc(searchtext::withReplacementCharacters(ext));
                ext = composed;
            }
            // A name without an extension compares as empty, so it passes a negated "txt".
            if ((ext == m_extension) == m_criteria.extension->negate)
                return false;
        }
        return true;
    }

    // Folder or not, and the item kind. With `m`, the Finder flags are at hand and a kind
    // mismatch is logged; without, only what the type alone decides.
    bool byType(bool isFolder, bool isSymlink, const CatalogMatch *m, QByteArrayView path) const
    {
        if (!m_criteria.type)
            return true;
        const TypeDescriptor &type = *m_criteria.type;
        if (type.isDirectory())
            return isFolder;
        // Every file kind excludes folders, also when negated: "not an alias" still means a file
        // that is not an alias.
        if (isFolder)
            return false;
        if (!m_plan.wantFinderInfo)
            return true;
        bool test;
        switch (type.fileKind()) {
        case FileKind::symlink:
            test = isSymlink;
            break;
        case FileKind::stationery:
            // Without the match the flags are unknown, and rejecting here would lose items for
            // good.
            if (!m)
                return true;
            test = (m->finderFlags & FinderInfo::kStationery) != 0;
            break;
        case FileKind::alias:
            if (!m)
                return true;
            test = (m->finderFlags & FinderInfo::kAlias) != 0;
            break;
        default:
            return true;
        }
        // The same rule as for names: with "alias" negated, a file with the alias flag gives true
        // == true and is dropped.
        if (test == type.negated()) {
            if (m)
                TW_LOG_VERBOSE(
                    "file kind doesn't match criteria. moving on... {}", path.toByteArray());
            return false;
        }
        return true;
    }

    bool inLocation(QByteArrayView path) const
    {
        // The root "/" already ends in the separator, so the boundary test below would look one
        // byte too far: in "/usr" it would find "u".
        if (m_root == "/")
            return path.startsWith('/');
        // The byte after the prefix must be a separator, or root "/home/a" would accept
        // "/home/ab". The size is compared first, which keeps the index inside the path when it is
        // the root itself.
        return path.startsWith(m_root)
            && (path.size() == m_root.size() || path[m_root.size()] == '/');
    }

    QByteArray m_root;
    SearchDescriptor m_criteria;
    SearchPlan m_plan;
    std::function<void(std::string_view)> m_output;
    const bool m_checkLocation;
    std::shared_ptr<NameMatcher> m_name;
    std::string m_extension;
};

void runSearch(SearchOperation &op, const Path &root, const SearchDescriptor &criteria,
    const BatchCallback &callback, const SearchEnvironment &env)
{
    const auto output
        = env.output ? env.output : std::function<void(std::string_view)>(standardOutput);
    const auto catalog = env.catalog ? env.catalog : std::make_shared<DirectoryWalkCatalog>();
    const auto fileSystem = env.fileSystem ? env.fileSystem : FileSystems::defaultFileSystem();

    const SearchPlan plan = planSearch(criteria);
    for (const QString &line : plan.announcements)
        output((line + QLatin1Char('\n')).toStdString());

    // The registry owns the parameter blocks, while the search block gets bare pointers to them.
    // Nothing may be released before the last catalog call.
    BlockRegistry registry;
    SearchBlock block;
    block.returnAttributes = plan.returnAttributes;
    block.bufferSize = plan.bufferSize;
    block.maxMatches = kMaxMatches;
    block.searchAttributes = plan.searchAttributes;
    if (plan.packedTerm) {
        // pack() cannot come back empty here, since planSearch() sets packedTerm only to a term
        // that it has already packed successfully.
        const PackedBlock one = *pack(*plan.packedTerm);
        const PackedBlock two = emptyBlock();
        registry.add("param1", one.bytes);
        registry.add("param2", two.bytes);
        block.searchParams1 = one.bytes.get();
        block.sizeOfSearchParams1 = one.size;
        block.searchParams2 = two.bytes.get();
        block.sizeOfSearchParams2 = two.size;
    } else {
        const PackedBlock both = emptyBlock();
        registry.add("bothParams", both.bytes);
        block.searchParams1 = block.searchParams2 = both.bytes.get();
        block.sizeOfSearchParams1 = block.sizeOfSearchParams2 = both.size;
    }
    auto results = std::make_shared<CatalogResults>();
    registry.add("results", results);
    block.results = results.get();

    // The walk's matches lie under the root by construction.
    PostFilters filters(root, criteria, plan, output, !catalog->keepsUnderTheRoot());
    if (filters.hasPrefilter())
        block.prefilter = filters.prefilterFactory();
    block.finderFlagsUnread = !filters.readsFinderFlags();

    SearchState state;
    // The hook refers to a local variable, so it is cleared after the loop, before the state goes
    // out of scope.
    op.setCancelHook([&state] { state.cancel(); });
    uint32_t options = plan.options | catalog::kStart;
    for (;;) {
        const CatalogResult r = catalog->search(root.native(), block, options, state);
        if (r.status == CatalogStatus::failed) {
            // The walk stands in for searchfs(); the text stays word for word for log readers.
            output(fmt::format("searchfs() function failed with error {} - \"{}\"\n", r.error,
                std::strerror(r.error)));
            break;
        }
        if (!results->empty())
            TW_LOG_DEBUG("search iteration finished. batchSize={}", results->size());
        // The survivors are handed on in the call's own buffer, or in one of their own when
        // they are few, so that a kept batch holds no room for the others. A buffer that the
        // callback did not keep serves the next call.
        PathBatch batch(fileSystem, results->bytes);
        for (const CatalogMatch &m : results->matches) {
            if (filters.passes(*results, m))
                batch.add(m.offset, m.length);
        }
        // With a second reference left here, takeBuffer() would find the buffer shared and the
        // next round would start without it. The matches go too, as their offsets refer to these
        // bytes.
        results->bytes = QByteArray(); // the batch alone holds the buffer now
        results->matches.clear();
        if (!batch.isEmpty())
            callback(batch.isSparse() ? batch.compacted() : batch);
        results->bytes = batch.takeBuffer();
        // Checked after the callback, so the last round's matches and those found before a
        // cancellation are still delivered.
        if (r.status == CatalogStatus::done || op.isCancelled())
            break;
        // The start flag belongs to the first round alone; later rounds go on with the same state.
        options &= ~catalog::kStart;
    }
    op.setCancelHook(nullptr);
    state.reset();
    registry.releaseAll();
}

} // namespace

// Builds a zeroed block of fixed size: three words, then the text from byte 12. The length word
// counts a terminating NUL, so "abc" stores 4. Returns nothing when text and NUL exceed the text
// area.
std::optional<PackedBlock> pack(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (size_t(utf8.size()) + 1 > catalog::kNameTextArea)
        return std::nullopt;
    PackedBlock b { std::shared_ptr<uint8_t[]>(new uint8_t[catalog::kNameBlockSize]()),
        catalog::kNameBlockSize };
    writeWord(b.bytes.get(), catalog::kNameBlockSize);
    writeWord(b.bytes.get() + 4, 8);
    writeWord(b.bytes.get() + 8, uint32_t(utf8.size()) + 1);
    // The terminator is not written, because the block was zeroed when allocated.
    std::memcpy(b.bytes.get() + 12, utf8.constData(), size_t(utf8.size()));
    return b;
}

// Differs from pack() with an empty text, which would store a length of 1 for the terminator; here
// it is 0.
PackedBlock emptyBlock()
{
    PackedBlock b { std::shared_ptr<uint8_t[]>(new uint8_t[catalog::kEmptyBlockSize]()),
        catalog::kEmptyBlockSize };
    writeWord(b.bytes.get(), 8);
    writeWord(b.bytes.get() + 4, 8);
    writeWord(b.bytes.get() + 8, 0);
    return b;
}

void BlockRegistry::add(const QByteArray &name, std::shared_ptr<void> block)
{
    // A block added under a name already present replaces the earlier one, and the registry gives
    // up its share of that.
    m_blocks[name] = std::move(block);
}

QList<QByteArray> BlockRegistry::names() const
{
    QList<QByteArray> out;
    for (const auto &entry : m_blocks)
        out.append(entry.first);
    return out;
}

// Drops the registry's shares; a block is freed only once no other shared pointer holds it.
void BlockRegistry::releaseAll()
{
    for (auto &[name, block] : m_blocks) {
        TW_LOG_DEBUG("releasing raw pointer named [{}]", name);
        block.reset();
    }
    m_blocks.clear();
}

// Translates the criteria into catalog options. These may only narrow the search where no wanted
// item is lost, as PostFilters sees nothing but what the catalog returns.
SearchPlan planSearch(const SearchDescriptor &criteria)
{
    using namespace catalog;
    SearchPlan plan;
    if (criteria.name && criteria.name->options.hasTerms())
        plan.name = criteria.name;
    auto packable = [](const QString &term) -> std::optional<QString> {
        // A term too long for the block goes unpacked; the post-filter decides alone.
        return pack(term) ? std::optional<QString>(term) : std::nullopt;
    };
    if (plan.name) {
        QStringList terms = plan.name->options.terms();
        terms.removeAll(QString());
        // The block holds one text, so a term is packed only when it is the sole non-empty one of
        // a term test (index 0 to 3). A negated name is left out, since the wanted items are those
        // that do not match it.
        if (plan.name->options.index() <= 3 && terms.size() == 1 && !plan.name->negate)
            plan.packedTerm = packable(terms.front());
        plan.searchAttributes = kAttrName;
        plan.options
            = kStart | kMatchPartialNames | kMatchFolders | kMatchFiles | kSkipInappropriate;
    } else {
        if (criteria.extension)
            plan.packedTerm = packable(criteria.extension->value);
        plan.options = kStart | kMatchFolders | kMatchFiles | kSkipInappropriate;
    }
    if (!criteria.includePackageContents) {
        plan.announcements.append(QStringLiteral("skipping packages"));
        plan.options |= kSkipPackages;
    }
    // Masks out the half that byType() would reject anyway: files for a folder search, folders for
    // a file kind.
    if (criteria.type)
        plan.options &= criteria.type->isDirectory() ? ~kMatchFiles : ~kMatchFolders;
    // Only a wish for visible items can be met by skipping. When invisible ones are wanted the
    // option stays off and passes() picks them out.
    if (criteria.invisible && !*criteria.invisible) {
        plan.announcements.append(QStringLiteral("skipping invisible"));
        plan.options |= kSkipInvisibles;
    }
    // For the two optional flags this tests presence, not value: asking for no packages needs the
    // Finder information as much as asking for packages.
    plan.wantFinderInfo = criteria.type || criteria.isPackage || criteria.invisible;
    plan.returnAttributes = kAttrName | kAttrFileSystemId | kAttrObjectId;
    if (plan.wantFinderInfo)
        plan.returnAttributes |= kAttrFinderInfo;
    // Sized for a full round of matches: 500 * 272 = 136000 bytes, or 500 * 304 = 152000 with
    // Finder information.
    plan.bufferSize = kMaxMatches * (plan.wantFinderInfo ? kEntrySizeWithFinderInfo : kEntrySize);
    return plan;
}

std::shared_ptr<SearchOperation> executeSearch(const Path &root, const SearchDescriptor &criteria,
    BatchCallback callback, SearchEnvironment environment)
{
    // The operation keeps its own copies of the root, criteria, callback and environment, so the
    // caller's may go away before it runs.
    return std::make_shared<SearchOperation>(
        [root, criteria, callback = std::move(callback), env = std::move(environment)](
            SearchOperation &op) { runSearch(op, root, criteria, callback, env); });
}

} // namespace tarnwell
