#pragma once
// The catalog-search call the search engine drives, and what travels through it: the
// options word, the search block with its parameter blocks and result buffer, the search
// state that keeps a search's place between calls, and the status of a call.
//
// A call returns at most `maxMatches` matches, or fewer once about `timeLimit` has passed
// (possibly none, with more to come), or the last ones with `done`; `failed` carries an
// errno value. The first call of a search carries kStart. Calls of one search come from one
// thread; SearchState::cancel may come from any thread and makes a waiting call return
// what it holds.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

namespace tarnwell {

namespace catalog {
// Options word.
inline constexpr uint32_t kStart = 0x01;
inline constexpr uint32_t kMatchPartialNames = 0x02;
inline constexpr uint32_t kMatchFolders = 0x04;
inline constexpr uint32_t kMatchFiles = 0x08;
inline constexpr uint32_t kSkipInvisibles = 0x20;
inline constexpr uint32_t kSkipPackages = 0x40;
inline constexpr uint32_t kSkipInappropriate = 0x80;

// Common attributes, for the search and return attribute lists.
inline constexpr uint32_t kAttrName = 0x1;
inline constexpr uint32_t kAttrFileSystemId = 0x4;
inline constexpr uint32_t kAttrObjectId = 0x20;
inline constexpr uint32_t kAttrFinderInfo = 0x4000;

// A name parameter block: a 32-bit total length, then a reference (32-bit offset counted
// from the reference, 32-bit length including the NUL) to the UTF-8 text at byte 12.
inline constexpr size_t kNameBlockSize = 1036;
inline constexpr size_t kNameTextArea = 1024;
inline constexpr size_t kEmptyBlockSize = 12;

// The term a name block holds; empty for an empty block or one that does not hold together.
QByteArray termOf(const uint8_t *block, size_t size);
} // namespace catalog

// The two numbers of a file system's id.
struct FileSystemId {
    int32_t val[2] = { 0, 0 };
    friend bool operator==(const FileSystemId &, const FileSystemId &) = default;
};

// One match of a call. Its full path's bytes (also when they are no usable path) are
// `length` bytes from `offset` in the call's results.
struct CatalogMatch {
    qsizetype offset = 0;
    qsizetype length = 0;
    qsizetype nameOffset = 0; // where the name starts in the path
    bool hasFullPath = false; // false: the path reaches PATH_MAX
    FileSystemId fileSystemId;
    uint64_t objectId = 0;
    bool isFolder = false; // never through a symbolic link
    bool isSymlink = false;
    uint16_t finderFlags = 0; // when Finder information was asked for; 0 without a record
};

// What one call returns, laid out as the catalog's result buffer: the full paths' bytes
// back to back, and a record of each match.
struct CatalogResults {
    QByteArray bytes;
    std::vector<CatalogMatch> matches;

    bool empty() const { return matches.empty(); }
    size_t size() const { return matches.size(); }
    // Keeps the room of a buffer that no one else holds.
    void clear()
    {
        bytes.resize(0);
        matches.clear();
    }
    // Appends a match whose full path is `path`; `match`'s offset and length are set here.
    void add(QByteArrayView path, CatalogMatch match)
    {
        match.offset = bytes.size();
        match.length = path.size();
        bytes.append(path);
        matches.push_back(match);
    }
    QByteArrayView path(const CatalogMatch &m) const
    {
        return QByteArrayView(bytes.constData() + m.offset, m.length);
    }
    QByteArrayView name(const CatalogMatch &m) const { return path(m).sliced(m.nameOffset); }
};

struct SearchBlock {
    uint32_t returnAttributes
        = catalog::kAttrName | catalog::kAttrFileSystemId | catalog::kAttrObjectId;
    size_t bufferSize = 0;
    uint32_t maxMatches = 500;
    std::chrono::milliseconds timeLimit { 100 };
    const uint8_t *searchParams1 = nullptr;
    size_t sizeOfSearchParams1 = 0;
    const uint8_t *searchParams2 = nullptr;
    size_t sizeOfSearchParams2 = 0;
    uint32_t searchAttributes = 0;
    CatalogResults *results = nullptr;
    // Optional: a test of an item by its name and its own (not followed) type that the
    // caller's post-filters can only be stricter than; it replaces the partial-name match.
    // The factory makes one test per worker thread.
    using Prefilter = std::function<bool(std::string_view name, bool isFolder, bool isSymlink)>;
    std::function<Prefilter()> prefilter;
    // The caller reads no Finder flags of the matches, though it asks for Finder
    // information: the catalog may leave them out (they read as 0).
    bool finderFlagsUnread = false;
};

enum class CatalogStatus { done, more, failed };

struct CatalogResult {
    CatalogStatus status = CatalogStatus::done;
    int error = 0; // errno value when failed
};

// Where a search stands between calls. Owned by the caller; the catalog keeps its session
// in it. Destroying it ends the session (a walk's workers are joined).
class SearchState {
public:
    class Session {
    public:
        virtual ~Session() = default;
        // Any thread: make a waiting call return and stop the work behind it.
        virtual void wake() = 0;
    };

    SearchState() = default;
    SearchState(const SearchState &) = delete;
    SearchState &operator=(const SearchState &) = delete;
    ~SearchState();

    // Any thread.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

    // The catalog's side.
    Session *session() const { return m_session.get(); }
    void setSession(std::unique_ptr<Session> session);
    void reset();

private:
    std::atomic<bool> m_cancelled { false };
    mutable std::mutex m_lock;
    std::unique_ptr<Session> m_session;
};

class Catalog {
public:
    virtual ~Catalog() = default;
    // True when every match lies under the root it was asked about, so that the caller need
    // not check.
    virtual bool keepsUnderTheRoot() const { return false; }
    // `root` is the search root's path. Matches go into `block.results` (cleared first).
    virtual CatalogResult search(
        const QByteArray &root, const SearchBlock &block, uint32_t options, SearchState &state)
        = 0;
};

} // namespace tarnwell
