#include "core/search/searchengine.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/fs/finderinfo.h"
#include "support/logcapture.h"

namespace tarnwell {
namespace {

using namespace catalog;

// A match as the fake catalog serves it: its full path and its record.
struct ScriptedMatch {
    QByteArray path;
    CatalogMatch record;
};

// One scripted answer of the fake catalog.
struct Step {
    Step(CatalogStatus s = CatalogStatus::done, std::vector<ScriptedMatch> m = {}, int e = 0,
        std::function<void()> d = {})
        : status(s)
        , matches(std::move(m))
        , error(e)
        , during(std::move(d))
    { }
    CatalogStatus status;
    std::vector<ScriptedMatch> matches;
    int error;
    std::function<void()> during; // runs inside the call, e.g. to cancel
};

// Kept as values instead of a pointer to the block, because the engine has released its buffers by
// the time the tests look at the calls.
struct SeenCall {
    uint32_t options;
    uint32_t searchAttributes;
    uint32_t returnAttributes;
    size_t bufferSize;
    QByteArray term;
    size_t size1, size2;
    bool sameBlock;
    bool cancelled;
};

class ScriptedCatalog : public Catalog {
public:
    explicit ScriptedCatalog(std::vector<Step> steps)
        : m_steps(std::move(steps))
    { }
    CatalogResult search(
        const QByteArray &, const SearchBlock &block, uint32_t options, SearchState &state) override
    {
        calls.push_back({ options, block.searchAttributes, block.returnAttributes, block.bufferSize,
            termOf(block.searchParams1, block.sizeOfSearchParams1), block.sizeOfSearchParams1,
            block.sizeOfSearchParams2, block.searchParams1 == block.searchParams2, false });
        block.results->clear();
        if (m_next >= m_steps.size()) {
            ADD_FAILURE() << "a call after the script ended";
            return { CatalogStatus::failed, EIO };
        }
        Step &s = m_steps[m_next++];
        if (s.during)
            s.during();
        calls.back().cancelled = state.isCancelled();
        for (const ScriptedMatch &m : s.matches)
            block.results->add(m.path, m.record);
        return { s.status, s.error };
    }
    std::vector<SeenCall> calls;

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
};

ScriptedMatch match(
    const QByteArray &path, bool isFolder = false, uint16_t flags = 0, bool isSymlink = false)
{
    CatalogMatch m;
    m.hasFullPath = true;
    m.nameOffset = path.lastIndexOf('/') + 1;
    m.isFolder = isFolder;
    m.isSymlink = isSymlink;
    m.finderFlags = flags;
    m.fileSystemId = { { 1, 2 } };
    return { path, m };
}

struct SearchRun {
    std::vector<QByteArray> delivered;
    std::vector<size_t> batchSizes;
    std::string output;
    int completions = 0;
    std::shared_ptr<ScriptedCatalog> catalog;
};

SearchRun runScript(const SearchDescriptor &d, std::vector<Step> steps,
    const QByteArray &root = "/r", std::function<void(SearchOperation &)> onBatch = {})
{
    SearchRun run;
    run.catalog = std::make_shared<ScriptedCatalog>(std::move(steps));
    SearchEnvironment env;
    env.catalog = run.catalog;
    env.output = [&run](std::string_view line) { run.output += line; };
    std::shared_ptr<SearchOperation> op;
    op = executeSearch(
        Path(root), d,
        [&](const PathBatch &batch) {
            run.batchSizes.push_back(size_t(batch.size()));
            for (qsizetype i = 0; i < batch.size(); ++i)
                run.delivered.push_back(batch.path(i).native());
            if (onBatch)
                onBatch(*op);
        },
        env);
    op->setCompletionHandler([&run] { ++run.completions; });
    op->run();
    op->run(); // a second run does nothing
    EXPECT_TRUE(op->isFinished());
    return run;
}

// The flag has the opposite sense of ignoringCase in a NameMatcher, so with the default false
// "report" matches "Report.txt".
SearchDescriptor withName(NameSearchOption option, bool caseSensitive = false, bool negate = false)
{
    SearchDescriptor d;
    d.name = NameCriterion { caseSensitive, std::move(option), negate };
    return d;
}

// --- set-up: options word, attribute lists and blocks ---

struct PlanRow {
    const char *label;
    SearchDescriptor criteria;
    uint32_t options;
    uint32_t searchAttributes;
    uint32_t returnAttributes;
    size_t bufferSize;
    const char *term; // nullptr: one empty block as both
    const char *announced;
};

void PrintTo(const PlanRow &row, std::ostream *os) { *os << row.label; }

// Lets a table row set fields of a descriptor inside an expression. The std::function fixes the
// argument type, so rows can write their lambdas with auto &d.
SearchDescriptor build(std::function<void(SearchDescriptor &)> f)
{
    SearchDescriptor d;
    f(d);
    return d;
}

// The options every search starts with: start, folders and files, skip packages and what is
// inappropriate; the rows add or take away from it.
constexpr uint32_t kEverything
    = kStart | kMatchFolders | kMatchFiles | kSkipPackages | kSkipInappropriate;
// Every match names itself, its file system and its object.
constexpr uint32_t kIdentity = kAttrName | kAttrFileSystemId | kAttrObjectId;
// Room for a batch of 500 matches, each 272 bytes, or 304 with the Finder information.
constexpr size_t kPlainBuffer = 500 * 272;
constexpr size_t kFinderInfoBuffer = 500 * 304;

class PlanTable : public ::testing::TestWithParam<PlanRow> { };

TEST_P(PlanTable, OptionsAndBlocks)
{
    const PlanRow &row = GetParam();
    test::LogCapture log;
    SearchRun run = runScript(row.criteria, { Step {} });
    // Has to be an ASSERT, since calls[0] must exist for the checks below.
    ASSERT_EQ(run.catalog->calls.size(), 1u);
    const SeenCall &c = run.catalog->calls[0];
    EXPECT_EQ(c.options, row.options);
    EXPECT_EQ(c.searchAttributes, row.searchAttributes);
    EXPECT_EQ(c.returnAttributes, row.returnAttributes);
    EXPECT_EQ(c.bufferSize, row.bufferSize);
    EXPECT_EQ(run.output, row.announced);
    std::vector<std::string> released;
    for (const auto &l : log.matching("releasing raw pointer named "))
        released.push_back(l.message);
    // Sorted so that the test does not depend on the order in which the blocks are released.
    std::sort(released.begin(), released.end());
    // A term needs a name block and a separate empty one, so three buffers are released with the
    // results. Without a term one empty block serves as both parameters and is released once,
    // which leaves two.
    if (row.term) {
        EXPECT_EQ(c.term, QByteArray(row.term));
        EXPECT_EQ(c.size1, kNameBlockSize);
        EXPECT_EQ(c.size2, kEmptyBlockSize);
        EXPECT_FALSE(c.sameBlock);
        EXPECT_EQ(released,
            (std::vector<std::string> { "releasing raw pointer named [param1]",
                "releasing raw pointer named [param2]", "releasing raw pointer named [results]" }));
    } else {
        EXPECT_TRUE(c.term.isEmpty());
        EXPECT_TRUE(c.sameBlock);
        EXPECT_EQ(c.size1, kEmptyBlockSize);
        EXPECT_EQ(released,
            (std::vector<std::string> { "releasing raw pointer named [bothParams]",
                "releasing raw pointer named [results]" }));
    }
}

// A block carries one term, so a name is sent only if it comes down to one non-empty term, is not
// negated and fits: { "Report", "" } sends "Report", while { "a", "b" } and 1024 letters send
// none. The name bits, kMatchPartialNames and kAttrName, are set for these rows all the same. A
// criterion with only empty terms is off, bits included. Type, visibility and package criteria ask
// for Finder information, and with it the larger buffer.
INSTANTIATE_TEST_SUITE_P(Engine, PlanTable,
    ::testing::Values(PlanRow { "nothingSet", SearchDescriptor {}, kEverything, 0, kIdentity,
                          kPlainBuffer, nullptr, "skipping packages\n" },
        PlanRow { "packageContents", build([](auto &d) { d.includePackageContents = true; }),
            kEverything & ~kSkipPackages, 0, kIdentity, kPlainBuffer, nullptr, "" },
        PlanRow { "oneTerm", withName(NameSearchOption::contains({ "Report" })),
            kEverything | kMatchPartialNames, kAttrName, kIdentity, kPlainBuffer, "Report",
            "skipping packages\n" },
        PlanRow { "oneTermAndEmptyOne", withName(NameSearchOption::startsWith({ "Report", "" })),
            kEverything | kMatchPartialNames, kAttrName, kIdentity, kPlainBuffer, "Report",
            "skipping packages\n" },
        PlanRow { "twoTerms", withName(NameSearchOption::contains({ "a", "b" })),
            kEverything | kMatchPartialNames, kAttrName, kIdentity, kPlainBuffer, nullptr,
            "skipping packages\n" },
        PlanRow { "negated", withName(NameSearchOption::is({ "a" }), false, true),
            kEverything | kMatchPartialNames, kAttrName, kIdentity, kPlainBuffer, nullptr,
            "skipping packages\n" },
        PlanRow { "length", withName(NameSearchOption::length(3)), kEverything | kMatchPartialNames,
            kAttrName, kIdentity, kPlainBuffer, nullptr, "skipping packages\n" },
        PlanRow { "onlyEmptyTermsIsOff",
            withName(NameSearchOption::contains({ "", "" }, BooleanOperator::or_)), kEverything, 0,
            kIdentity, kPlainBuffer, nullptr, "skipping packages\n" },
        PlanRow { "termTooLongForBlock",
            withName(NameSearchOption::contains({ QString(1024, 'x') })),
            kEverything | kMatchPartialNames, kAttrName, kIdentity, kPlainBuffer, nullptr,
            "skipping packages\n" },
        PlanRow { "extension", build([](auto &d) {
                     // An extension travels as the block's term but, unlike a name, sets neither
                     // kMatchPartialNames nor kAttrName.
                     d.extension = ExtensionCriterion { "txt", false };
                 }),
            kEverything, 0, kIdentity, kPlainBuffer, "txt", "skipping packages\n" },
        PlanRow { "folders", build([](auto &d) { d.type = TypeDescriptor::directory(); }),
            kEverything & ~kMatchFiles, 0, kIdentity | kAttrFinderInfo, kFinderInfoBuffer, nullptr,
            "skipping packages\n" },
        PlanRow { "files",
            build([](auto &d) { d.type = TypeDescriptor::file(FileKind::alias, true); }),
            kEverything & ~kMatchFolders, 0, kIdentity | kAttrFinderInfo, kFinderInfoBuffer,
            nullptr, "skipping packages\n" },
        PlanRow { "visibleOnly", build([](auto &d) { d.invisible = false; }),
            kEverything | kSkipInvisibles, 0, kIdentity | kAttrFinderInfo, kFinderInfoBuffer,
            nullptr, "skipping packages\nskipping invisible\n" },
        PlanRow { "invisibleOnly", build([](auto &d) {
                     // Asking for invisible items adds no option of its own; the filter table
                     // shows them being picked out of the matches instead.
                     d.invisible = true;
                     d.includePackageContents = true;
                 }),
            kEverything & ~kSkipPackages, 0, kIdentity | kAttrFinderInfo, kFinderInfoBuffer,
            nullptr, "" },
        PlanRow { "packageRequirement", build([](auto &d) { d.isPackage = true; }), kEverything, 0,
            kIdentity | kAttrFinderInfo, kFinderInfoBuffer, nullptr, "skipping packages\n" }),
    [](const auto &info) { return std::string(info.param.label); });

TEST(SearchEngineTest, PackedBlocks)
{
    const auto e = pack(QString::fromUtf8("\xc3\xa9"));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->size, kNameBlockSize);
    uint32_t words[3];
    std::memcpy(words, e->bytes.get(), sizeof words);
    EXPECT_EQ(words[0], 1036u);
    EXPECT_EQ(words[1], 8u);
    EXPECT_EQ(words[2], 3u); // two UTF-8 bytes and the NUL
    EXPECT_EQ(termOf(e->bytes.get(), e->size), QByteArray("\xc3\xa9"));
    // The three words fill bytes 0 to 11 and the accented letter takes 12 and 13, so the NUL is at
    // 14 and padding follows. All of it has to be zero.
    EXPECT_TRUE(std::all_of(
        e->bytes.get() + 14, e->bytes.get() + kNameBlockSize, [](uint8_t b) { return b == 0; }));

    // The limit counts bytes, NUL included: 1023 letters need 1024 and fit, while 1024 letters
    // need 1025 and are refused.
    EXPECT_TRUE(pack(QString(1023, 'x')).has_value());
    EXPECT_FALSE(pack(QString(1024, 'x')).has_value());

    const PackedBlock empty = emptyBlock();
    std::memcpy(words, empty.bytes.get(), sizeof words);
    EXPECT_EQ(words[0], 8u);
    EXPECT_EQ(words[1], 8u);
    // The length is 0 and not 1, so no NUL is counted for an empty block.
    EXPECT_EQ(words[2], 0u);
    EXPECT_TRUE(termOf(empty.bytes.get(), empty.size).isEmpty());

    // A block that does not hold together yields no term.
    uint8_t bad[kNameBlockSize] = {};
    // Starts from a good block and changes only the length word at byte 8, from 3 to 5000. That is
    // far more than the 1024 bytes pack() allows, so termOf() must check the length before
    // reading, or it would run past the end of the array.
    std::memcpy(bad, e->bytes.get(), kNameBlockSize);
    const uint32_t huge = 5000;
    std::memcpy(bad + 8, &huge, 4);
    EXPECT_TRUE(termOf(bad, sizeof bad).isEmpty());
}

// --- the call loop ---

TEST(SearchEngineTest, MoreWithoutMatchesIsFollowedByAnotherCall)
{
    test::LogCapture log;
    // The first answer is empty but says more, so the engine must go by the status, not by the
    // number of matches, when it decides whether to call again.
    SearchRun run = runScript(SearchDescriptor {},
        { Step { CatalogStatus::more, {} },
            Step { CatalogStatus::more, { match("/r/a"), match("/r/b") } },
            Step { CatalogStatus::done, { match("/r/c") } } });
    ASSERT_EQ(run.catalog->calls.size(), 3u);
    EXPECT_EQ(run.catalog->calls[0].options & kStart, kStart);
    // kStart begins a new search, so it belongs to the first call alone; sent again, it would
    // start over instead of going on from the saved state.
    EXPECT_EQ(run.catalog->calls[1].options & kStart, 0u);
    EXPECT_EQ(run.catalog->calls[2].options, run.catalog->calls[0].options & ~kStart);
    // Three calls but two batches: the empty answer is not passed on as a batch of size 0.
    EXPECT_EQ(run.batchSizes, (std::vector<size_t> { 2, 1 }));
    EXPECT_EQ(run.delivered, (std::vector<QByteArray> { "/r/a", "/r/b", "/r/c" }));
    EXPECT_EQ(run.completions, 1);
    EXPECT_EQ(log.matching("search iteration finished. batchSize=2").size(), 1u);
    EXPECT_EQ(log.matching("search iteration finished. batchSize=").size(), 2u);
}

TEST(SearchEngineTest, AKeptBatchHoldsOnlyWhatItsMatchesNeed)
{
    // A sparse name search keeps batches of a few matches out of full calls: each must not
    // hold the whole call's buffer.
    std::vector<ScriptedMatch> many;
    for (int i = 0; i < 500; ++i)
        many.push_back(match("/r/item-" + QByteArray::number(i)));
    many.push_back(match("/r/keep"));
    SearchEnvironment env;
    env.catalog = std::make_shared<ScriptedCatalog>(
        std::vector<Step> { Step { CatalogStatus::done, many } });
    env.output = [](std::string_view) {};
    std::vector<PathBatch> kept;
    auto op = executeSearch(
        Path("/r"), withName(NameSearchOption::contains({ "keep" })),
        [&kept](const PathBatch &batch) { kept.push_back(batch); }, env);
    op->run();
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[0].size(), 1);
    EXPECT_EQ(kept[0].native(0), QByteArrayView("/r/keep"));
    EXPECT_LT(kept[0].bufferSize(), 64);
}

TEST(SearchEngineTest, DoneEndsTheSearch)
{
    SearchRun run
        = runScript(SearchDescriptor {}, { Step { CatalogStatus::done, { match("/r/a") } } });
    EXPECT_EQ(run.catalog->calls.size(), 1u);
    EXPECT_EQ(run.delivered, (std::vector<QByteArray> { "/r/a" }));
    EXPECT_EQ(run.completions, 1);
}

TEST(SearchEngineTest, FailurePrintsItsLineAndStillCompletes)
{
    SearchDescriptor d;
    // Keeps the "skipping packages" line out of the output, which is compared as a whole below.
    d.includePackageContents = true;
    SearchRun run = runScript(d,
        { Step { CatalogStatus::more, { match("/r/a") } },
            Step { CatalogStatus::failed, { match("/r/b") }, EIO } });
    EXPECT_EQ(run.catalog->calls.size(), 2u);
    EXPECT_EQ(run.output, "searchfs() function failed with error 5 - \"Input/output error\"\n");
    EXPECT_EQ(run.delivered,
        (std::vector<QByteArray> { "/r/a" })); // the failed call's matches are not used
    EXPECT_EQ(run.completions, 1);
}

TEST(SearchEngineTest, CancelDuringACallDeliversThatBatchAndNothingAfter)
{
    std::shared_ptr<SearchOperation> op;
    SearchRun run;
    auto catalog = std::make_shared<ScriptedCatalog>(std::vector<Step> {
        Step { CatalogStatus::more, { match("/r/a") } },
        Step { CatalogStatus::more, { match("/r/b"), match("/r/c") }, 0, [&op] { op->cancel(); } },
        Step { CatalogStatus::done, { match("/r/d") } } });
    SearchEnvironment env;
    env.catalog = catalog;
    env.output = [](std::string_view) {};
    op = executeSearch(
        Path("/r"), SearchDescriptor {},
        [&](const PathBatch &batch) {
            for (qsizetype i = 0; i < batch.size(); ++i)
                run.delivered.push_back(batch.path(i).native());
        },
        env);
    op->setCompletionHandler([&] { ++run.completions; });
    op->run();
    ASSERT_EQ(catalog->calls.size(), 2u);
    EXPECT_TRUE(catalog->calls[1].cancelled); // the catalog's state was told at once
    EXPECT_EQ(run.delivered, (std::vector<QByteArray> { "/r/a", "/r/b", "/r/c" }));
    EXPECT_EQ(run.completions, 1);
    op->cancel();
    EXPECT_EQ(run.completions, 1);
}

TEST(SearchEngineTest, CancelledBeforeRunningSkipsTheSearchButCompletes)
{
    auto catalog = std::make_shared<ScriptedCatalog>(std::vector<Step> {});
    SearchEnvironment env;
    env.catalog = catalog;
    int completions = 0;
    auto op = executeSearch(
        Path("/r"), SearchDescriptor {}, [](const PathBatch &) { ADD_FAILURE(); }, env);
    op->setCompletionHandler([&] { ++completions; });
    op->cancel();
    op->run();
    EXPECT_TRUE(catalog->calls.empty());
    EXPECT_EQ(completions, 1);
}

// --- post-filters ---

struct FilterRow {
    const char *label;
    SearchDescriptor criteria;
    std::vector<ScriptedMatch> matches;
    std::vector<QByteArray> expected;
    const char *root = "/r/ann";
};

void PrintTo(const FilterRow &row, std::ostream *os) { *os << row.label; }

class FilterTable : public ::testing::TestWithParam<FilterRow> { };

TEST_P(FilterTable, Keeps)
{
    const FilterRow &row = GetParam();
    SearchRun run
        = runScript(row.criteria, { Step { CatalogStatus::done, row.matches } }, row.root);
    // Compares order as well as content, so the filters must leave the survivors in the order the
    // catalog gave them.
    EXPECT_EQ(run.delivered, row.expected);
}

constexpr uint16_t kInv = FinderInfo::kInvisible;

// A path is inside the root if it equals it or goes on with a slash: "/r/ann2/y" begins with
// "/r/ann" but is dropped. A leading dot or the Finder flag is enough to make an item invisible. A
// file kind leaves out folders even when negated, so notStationery keeps "f" and not "d".
// FileKind::normal asks for nothing beyond that, so the alias stays. A package must be a folder,
// which is why "file.app" does not count as one.
INSTANTIATE_TEST_SUITE_P(Engine, FilterTable,
    ::testing::Values(
        FilterRow { "locationNeedsSeparator", SearchDescriptor {},
            { match("/r/ann"), match("/r/ann/x"), match("/r/ann2/y"), match("/Applications/z") },
            { "/r/ann", "/r/ann/x" } },
        FilterRow { "rootSlashTakesAll", SearchDescriptor {}, { match("/a"), match("/b/c") },
            { "/a", "/b/c" }, "/" },
        FilterRow { "nameRespectingCase", withName(NameSearchOption::contains({ "Report" }), true),
            { match("/r/ann/Report.txt"), match("/r/ann/report.txt") }, { "/r/ann/Report.txt" } },
        FilterRow { "nameNegated", withName(NameSearchOption::contains({ "report" }), false, true),
            { match("/r/ann/Report.txt"), match("/r/ann/notes.txt") }, { "/r/ann/notes.txt" } },
        FilterRow { "nameOnlyEmptyTermsIsOff", withName(NameSearchOption::is({ "" })),
            { match("/r/ann/a"), match("/r/ann/b") }, { "/r/ann/a", "/r/ann/b" } },
        FilterRow { "extension", build([](auto &d) {
                       // The extension follows the last dot and is compared with regard to case,
                       // so "b.tar.txt" stays while "a.TXT" and "c.txt.gz" go. The dot that opens
                       // ".txt" does not start an extension.
                       d.extension = ExtensionCriterion { "txt", false };
                   }),
            { match("/r/ann/a.txt"), match("/r/ann/a.TXT"), match("/r/ann/.txt"),
                match("/r/ann/b.tar.txt"), match("/r/ann/c.txt.gz") },
            { "/r/ann/a.txt", "/r/ann/b.tar.txt" } },
        FilterRow { "extensionNegated", build([](auto &d) {
                       // A name without an extension cannot have the refused one, so "plain" is
                       // kept.
                       d.extension = ExtensionCriterion { "txt", true };
                   }),
            { match("/r/ann/a.txt"), match("/r/ann/b.pdf"), match("/r/ann/plain") },
            { "/r/ann/b.pdf", "/r/ann/plain" } },
        FilterRow { "invisibleKeepsFlagInvisible", build([](auto &d) { d.invisible = true; }),
            { match("/r/ann/.hidden"), match("/r/ann/Shown.txt"),
                match("/r/ann/Flagged", false, kInv) },
            { "/r/ann/.hidden", "/r/ann/Flagged" } },
        FilterRow { "visibleDropsBoth", build([](auto &d) { d.invisible = false; }),
            { match("/r/ann/.hidden"), match("/r/ann/Shown.txt"),
                match("/r/ann/Flagged", false, kInv) },
            { "/r/ann/Shown.txt" } },
        FilterRow { "folders", build([](auto &d) { d.type = TypeDescriptor::directory(); }),
            { match("/r/ann/d", true), match("/r/ann/f"),
                match("/r/ann/linkToFolder", false, 0, true) },
            { "/r/ann/d" } },
        FilterRow { "symlinkToFolderIsALink",
            build([](auto &d) { d.type = TypeDescriptor::file(FileKind::symlink); }),
            { match("/r/ann/d", true), match("/r/ann/f"),
                match("/r/ann/linkToFolder", false, 0, true) },
            { "/r/ann/linkToFolder" } },
        FilterRow { "stationery",
            build([](auto &d) { d.type = TypeDescriptor::file(FileKind::stationery); }),
            { match("/r/ann/s", false, FinderInfo::kStationery), match("/r/ann/f"),
                match("/r/ann/d", true, FinderInfo::kStationery) },
            { "/r/ann/s" } },
        FilterRow { "notStationery",
            build([](auto &d) { d.type = TypeDescriptor::file(FileKind::stationery, true); }),
            { match("/r/ann/s", false, FinderInfo::kStationery), match("/r/ann/f"),
                match("/r/ann/d", true) },
            { "/r/ann/f" } },
        FilterRow { "alias", build([](auto &d) { d.type = TypeDescriptor::file(FileKind::alias); }),
            { match("/r/ann/a", false, FinderInfo::kAlias), match("/r/ann/f") }, { "/r/ann/a" } },
        FilterRow { "normalFileTestsNoKind",
            build([](auto &d) { d.type = TypeDescriptor::file(FileKind::normal); }),
            { match("/r/ann/a", false, FinderInfo::kAlias), match("/r/ann/d", true) },
            { "/r/ann/a" } },
        FilterRow { "packagesOnly", build([](auto &d) { d.isPackage = true; }),
            { match("/r/ann/X.app", true), match("/r/ann/B", true, FinderInfo::kHasBundle),
                match("/r/ann/plain", true), match("/r/ann/file.app") },
            { "/r/ann/X.app", "/r/ann/B" } },
        FilterRow { "noPackages", build([](auto &d) { d.isPackage = false; }),
            { match("/r/ann/X.app", true), match("/r/ann/plain", true), match("/r/ann/file.app") },
            { "/r/ann/plain", "/r/ann/file.app" } }),
    [](const auto &info) { return std::string(info.param.label); });

TEST(SearchEngineTest, KindMismatchIsLoggedAndNoFullPathIsPrinted)
{
    test::LogCapture log;
    ScriptedMatch lost = match("/r/past-PATH_MAX");
    lost.record.hasFullPath = false;
    lost.record.fileSystemId = { { -7, 42 } };
    SearchDescriptor d;
    d.includePackageContents = true;
    d.type = TypeDescriptor::file(FileKind::alias);
    SearchRun run = runScript(
        d, { Step { CatalogStatus::done, { lost, match("/r/plain"), match("/elsewhere/x") } } });
    EXPECT_EQ(run.output, "failed to get full path. filesystemId=fsid_t(val: (-7, 42))\n");
    EXPECT_TRUE(run.delivered.empty());
    EXPECT_EQ(log.matching("file kind doesn't match criteria. moving on... /r/plain").size(), 1u);
    EXPECT_EQ(log.matching("skipping file in wrong location: /elsewhere/x").size(), 1u);
}

} // namespace
} // namespace tarnwell
