// The attribute views of DefaultFileSystem and the snapshots behind them. A view that cannot
// be read is null and nothing is logged; see defaultattributes.h for what is read when.
#include "core/fs/defaultfilesystem.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>

#include "core/fs/defaultattributes.h"
#include "core/fs/files.h"
#include "core/fs/finderlabels.h"
#include "core/fs/findertags.h"
#include "core/fs/foldersize.h"
#include "core/fs/fourcharcode.h"
#include "core/fs/package.h"
#include "core/fs/xattr.h"
#include "core/text/localized.h"

namespace tarnwell {

namespace {

// Nullopt covers both an item without the record and one whose record could not be read; callers
// cannot tell the two apart here. FinderInfoEdit::save does tell them apart, so it reads the
// attribute itself instead of using this.
std::optional<FinderInfo> readOwnFinderInfo(const QByteArray &native)
{
    static const QByteArray key = xattr::linuxName(QString::fromLatin1(xattr::kFinderInfo));
    // One call in the common case: the record is 32 bytes.
    char buffer[64];
    // The l form of the call reads the item itself and does not follow a link. The returned count
    // is the stored length, so a record shorter than the buffer is decoded at its true size.
    const ssize_t got = ::lgetxattr(native.constData(), key.constData(), buffer, sizeof buffer);
    if (got >= 0)
        return FinderInfo::decode(QByteArray(buffer, got));
    // ERANGE means the value is longer than the 64-byte buffer: one of 100 bytes fails here and is
    // read again whole below. Any other error, ENODATA included, ends as no record.
    if (errno != ERANGE)
        return std::nullopt;
    auto bytes = xattr::readNoFollow(native, QString::fromLatin1(xattr::kFinderInfo));
    if (!bytes)
        return std::nullopt;
    return FinderInfo::decode(*bytes);
}

// A null buffer of size zero asks for the length alone, so a large fork is not copied into memory.
// Absent, empty and unreadable forks all come out as 0, which resourceSize reports as none.
int64_t ownResourceForkSize(const QByteArray &native)
{
    static const QByteArray key = xattr::linuxName(QString::fromLatin1(xattr::kResourceFork));
    const ssize_t size = ::lgetxattr(native.constData(), key.constData(), nullptr, 0);
    return size > 0 ? size : 0;
}

// Which of the attributes a record reads the item has. One listing answers for all three,
// so an item without any (most) costs one call instead of one per attribute. A list that
// cannot be had, or does not fit, says "maybe" for each: they are then asked one by one.
struct OwnAttributes {
    // These defaults are the "maybe" answer: an OwnAttributes built without values sends the
    // reader to each attribute in turn.
    bool finderInfo = true;
    bool resourceFork = true;
    bool tags = true;
};

OwnAttributes listOwnAttributes(const QByteArray &native)
{
    static const QByteArray finderInfo = xattr::linuxName(QString::fromLatin1(xattr::kFinderInfo));
    static const QByteArray resourceFork
        = xattr::linuxName(QString::fromLatin1(xattr::kResourceFork));
    static const QByteArray tags = xattr::linuxName(QString::fromLatin1(xattr::kUserTags));
    char names[1024];
    const ssize_t got = ::llistxattr(native.constData(), names, sizeof names);
    // A list longer than 1024 bytes fails with ERANGE and lands here too. Answering false instead
    // would hide attributes that the item does have.
    if (got < 0)
        return {};
    // From here the list is complete, so a name that does not turn up is known to be absent. An
    // empty list (got is 0) skips the loop and leaves all three false.
    OwnAttributes own { false, false, false };
    // The kernel returns the names back to back, each ended by a NUL. For "user.a" and "user.bc"
    // got is 15: the steps land on offsets 0 and 7, then on 15, where the loop ends.
    for (const char *name = names; name < names + got; name += std::strlen(name) + 1) {
        const QByteArrayView listed(name);
        own.finderInfo = own.finderInfo || listed == finderInfo;
        own.resourceFork = own.resourceFork || listed == resourceFork;
        own.tags = own.tags || listed == tags;
    }
    return own;
}

// Account names through NSS; none when the id has no entry.
template <typename Entry, typename Lookup>
std::optional<QString> accountName(uint32_t id, Lookup lookup, char *Entry::*nameField)
{
    // The entry's strings are stored in this buffer, so it has to outlive every use of the entry.
    std::vector<char> buffer(1024);
    for (;;) {
        Entry entry;
        Entry *found = nullptr;
        // These lookups return their error instead of setting errno. An id without an entry is
        // usually no error at all: rc is 0 and found stays null.
        const int rc = lookup(id, &entry, buffer.data(), buffer.size(), &found);
        // The buffer grows fourfold from 1024 through 4096, 16384, 65536 and 262144 to 1048576
        // bytes. At that size the test fails, so another ERANGE gives up with no name instead of
        // looping on.
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        if (rc != 0 || found == nullptr || found->*nameField == nullptr)
            return std::nullopt;
        // The name is copied into the QString before the buffer goes out of scope.
        return QString::fromLocal8Bit(found->*nameField);
    }
}

// Stands in for an owner or group whose id has no entry or whose lookup failed, so the view has
// some text for both.
const QString kUnknownName = QStringLiteral("????");

} // namespace

// ---- ItemRecord ---------------------------------------------------------------------------

std::optional<ItemRecord> ItemRecord::read(const Path &path)
{
    // When statx fails, nothing after it runs, so errno still holds its reason. The update
    // functions depend on that: they clear errno, call the reader and turn what is left into the
    // error they throw.
    struct statx sx { };
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx)
        != 0)
        return std::nullopt;
    ItemRecord r;
    r.mode = sx.stx_mode;
    r.uid = sx.stx_uid;
    r.gid = sx.stx_gid;
    r.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    r.inode = sx.stx_ino;
    r.size = static_cast<int64_t>(sx.stx_size);
    // stx_blocks counts units of 512 bytes whatever the block size of the file system: 8 blocks
    // are 4096 bytes. For a sparse file the result can be smaller than size.
    r.allocated = static_cast<int64_t>(sx.stx_blocks) * 512;
    r.accessed = timestampFrom(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    r.modified = timestampFrom(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    // Some file systems set the birth-time bit but leave the field zero: no date, not 1970.
    if ((sx.stx_mask & STATX_BTIME) && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0))
        r.created = timestampFrom(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    // The mask tells whether the file system reports this attribute at all. Where it does not, the
    // item counts as unlocked.
    r.immutable = (sx.stx_attributes_mask & STATX_ATTR_IMMUTABLE)
        && (sx.stx_attributes & STATX_ATTR_IMMUTABLE);
    r.name = path.name();
    // Links and special files cannot carry user attributes: spare the calls.
    if (S_ISREG(r.mode) || S_ISDIR(r.mode)) {
        const OwnAttributes own = listOwnAttributes(path.native());
        // True may mean no more than "maybe" when the listing failed. DefaultAppleAttributes::make
        // settles it by reading the tags, and a failed read there leaves the list empty.
        r.hasTags = own.tags;
        // When the attribute is absent, finderInfo stays unset instead of becoming an all-zero
        // record. lacksFinderInfo relies on the difference, so that a roll-back can remove the
        // attribute again.
        if (own.finderInfo)
            r.finderInfo = readOwnFinderInfo(path.native());
        if (S_ISREG(r.mode) && own.resourceFork)
            r.resourceForkSize = ownResourceForkSize(path.native());
    } else {
        r.hasTags = false;
    }
    return r;
}

bool ItemRecord::isDirectory() const { return S_ISDIR(mode); }
bool ItemRecord::isSymbolicLink() const { return S_ISLNK(mode); }
bool ItemRecord::isRegularFile() const { return S_ISREG(mode); }

bool ItemRecord::isPackage() const
{
    return isDirectory() && isPackageFolder(QByteArrayView(name), finderFlags());
}

bool ItemRecord::isInvisible() const
{
    // A leading dot hides the item whatever the Finder flag says. Clearing the flag could not make
    // such an item visible, which is why updateBasicAttributes refuses that change.
    return name.startsWith('.') || (finderFlags() & FinderInfo::kInvisible) != 0;
}

namespace {

// QMimeDatabase answers under one lock that all threads share, and compiles its rarer glob
// patterns anew for every name it is asked about: tens of microseconds for a name that
// matches nothing, asked once per row of a list. Each thread keeps the kinds it made by type,
// and the type of a name without a dot that no dot-less pattern matches, which is the same
// for every such name (the extension decides, and it has none).
class KindLookup {
public:
    QMimeType forName(const char *type) const
    {
        return m_db.mimeTypeForName(QString::fromLatin1(type));
    }

    QMimeType forFile(const QString &fileName)
    {
        // The extension can decide here, so names with a dot go to the database each time and
        // their types are not kept.
        if (fileName.contains(QLatin1Char('.')))
            return m_db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        loadDotlessPatterns();
        // The patterns have to be tried before the kept type is used. If some type lists the
        // pattern "makefile", the name "Makefile" goes to the database, while a name that no
        // pattern matches takes the shared answer below.
        for (const QRegularExpression &pattern : m_dotless) {
            if (pattern.match(fileName).hasMatch())
                return m_db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        }
        // The first unmatched name fills this in for all later ones. That works because
        // MatchExtension looks at the name alone and does not open the file.
        if (!m_unmatched)
            m_unmatched = m_db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        return *m_unmatched;
    }

    ItemKind kind(const QMimeType &mime, bool unrecognised)
    {
        // The suffix keeps two entries apart for one type, since the description differs: the
        // general text for an unrecognised file, the type's own comment otherwise.
        const QString key = mime.name() + (unrecognised ? u'?' : u'!');
        auto found = m_kinds.constFind(key);
        if (found == m_kinds.constEnd())
            found = m_kinds.insert(key,
                ItemKind { unrecognised
                        ? localized(QT_TRANSLATE_NOOP("Localizable", "Unrecognized File Type"))
                        : mime.comment(),
                    mime.iconName() });
        // Returned by value, so the caller's copy does not depend on the hash, whose entries may
        // move when a later insert makes it grow.
        return *found;
    }

private:
    void loadDotlessPatterns()
    {
        if (m_loaded)
            return;
        // Set before the patterns are gathered, and it stays set even if there are none, so each
        // thread pays for this loop once.
        m_loaded = true;
        // Matched ignoring case: a pattern that only matches with another case makes the
        // name go to the database, which then decides.
        for (const QMimeType &type : m_db.allMimeTypes()) {
            for (const QString &glob : type.globPatterns()) {
                // A pattern such as "*.txt" needs a dot in the name, and forFile has already sent
                // names with a dot elsewhere. Leaving those patterns out keeps the list short.
                if (!glob.contains(QLatin1Char('.')))
                    m_dotless.emplace_back(QRegularExpression::wildcardToRegularExpression(glob),
                        QRegularExpression::CaseInsensitiveOption);
            }
        }
    }

    QMimeDatabase m_db;
    bool m_loaded = false;
    std::vector<QRegularExpression> m_dotless;
    std::optional<QMimeType> m_unmatched;
    QHash<QString, ItemKind> m_kinds;
};

KindLookup &kindLookup()
{
    // One instance per thread lets the members change without a lock of their own. The cost is
    // that each thread builds its own patterns and kinds, on first use.
    thread_local KindLookup lookup;
    return lookup;
}

} // namespace

// Works from the record alone and does not touch the item again. The order of the tests matters: a
// package is also a directory, so it has to be asked about before the plain folder.
ItemKind ItemKind::of(const ItemRecord &record)
{
    KindLookup &lookup = kindLookup();
    auto named = [&](const char *type) { return lookup.kind(lookup.forName(type), false); };
    const QString fileName = QFile::decodeName(record.name);
    if (record.isPackage()) {
        const QMimeType mime = lookup.forFile(fileName);
        // A package whose name gives only the default type falls through and is described as an
        // ordinary folder.
        if (!mime.isDefault())
            return lookup.kind(mime, false);
    }
    if (record.isDirectory())
        return named("inode/directory");
    if (record.isSymbolicLink())
        return named("inode/symlink");
    if (S_ISFIFO(record.mode))
        return named("inode/fifo");
    if (S_ISSOCK(record.mode))
        return named("inode/socket");
    if (S_ISCHR(record.mode))
        return named("inode/chardevice");
    if (S_ISBLK(record.mode))
        return named("inode/blockdevice");
    // Regular files arrive here, as do modes that none of the tests above names. The default type
    // means that the name told the database nothing, so the kind is marked unrecognised.
    const QMimeType mime = lookup.forFile(fileName);
    return lookup.kind(mime, mime.isDefault() || !mime.isValid());
}

// ---- DefaultBasicAttributes ---------------------------------------------------------------

DefaultBasicAttributes::DefaultBasicAttributes(Path path, ItemRecord record)
    : m_path(std::move(path))
    , m_record(std::move(record))
{ }

std::shared_ptr<const DefaultBasicAttributes> DefaultBasicAttributes::make(const Path &path)
{
    auto record = ItemRecord::read(path);
    if (!record)
        return nullptr;
    return std::make_shared<const DefaultBasicAttributes>(path, std::move(*record));
}

// True for what the three tests leave over: pipes, sockets and device nodes.
bool DefaultBasicAttributes::isOther() const
{
    return !isDirectory() && !isSymbolicLink() && !isRegularFile();
}

bool DefaultBasicAttributes::isExtensionHidden() const
{
    return (m_record.finderFlags() & FinderInfo::kExtensionHidden) != 0;
}

FileSize DefaultBasicAttributes::totalSize(std::stop_token stop) const
{
    // The fork's length is added to both sums, as no allocated size is known for it. A file of
    // 1000 bytes with 4096 allocated and a fork of 300 gives 1300 and 4396.
    if (m_record.isRegularFile())
        return { m_record.size + m_record.resourceForkSize,
            m_record.allocated + m_record.resourceForkSize };
    if (!m_record.isDirectory())
        return FileSize::unknown();
    // Measures the folder anew at each call, so the cost grows with what it holds and the answer
    // may be newer than the snapshot. The stop token is the way to end a long walk early.
    const FolderTotals totals
        = FolderSize::measure(m_path.native(), FolderSize::defaultThreads(), std::move(stop));
    // A stopped walk has counted only part of the folder, so its sum is dropped instead of being
    // shown as a size.
    if (totals.stopped)
        return FileSize::unknown();
    // The walk gives one total, which serves as both sizes. The third value is true when something
    // was skipped, so the total may be too low.
    return { totals.size, totals.size, totals.skipped > 0 };
}

// ---- DefaultPosixAttributes ---------------------------------------------------------------

DefaultPosixAttributes::DefaultPosixAttributes(Path path, ItemRecord record)
    : m_path(std::move(path))
    , m_record(std::move(record))
{
    // Both names are looked up when the view is made, not when they are asked for, so every view
    // costs two account lookups, which may be slow where accounts come from a network service.
    m_owner = accountName<::passwd>(m_record.uid, &::getpwuid_r, &::passwd::pw_name)
                  .value_or(kUnknownName);
    m_group = accountName<::group>(m_record.gid, &::getgrgid_r, &::group::gr_name)
                  .value_or(kUnknownName);
}

std::shared_ptr<const DefaultPosixAttributes> DefaultPosixAttributes::make(const Path &path)
{
    auto record = ItemRecord::read(path);
    if (!record)
        return nullptr;
    return std::make_shared<const DefaultPosixAttributes>(path, std::move(*record));
}

// ---- DefaultAppleAttributes ---------------------------------------------------------------

DefaultAppleAttributes::DefaultAppleAttributes(
    Path path, ItemRecord record, std::vector<FinderTags::Entry> tags)
    : m_path(std::move(path))
    , m_record(std::move(record))
    , m_tagEntries(std::move(tags))
{ }

std::shared_ptr<const DefaultAppleAttributes> DefaultAppleAttributes::make(const Path &path)
{
    auto record = ItemRecord::read(path);
    if (!record)
        return nullptr;
    return make(path, std::move(*record));
}

// Takes a record already read, so that allAttributes can build all of its views from one statx.
// The tags are not part of the record and are read here.
std::shared_ptr<const DefaultAppleAttributes> DefaultAppleAttributes::make(
    const Path &path, ItemRecord record)
{
    std::vector<FinderTags::Entry> tags;
    if (record.hasTags && (record.isRegularFile() || record.isDirectory())) {
        auto bytes = xattr::readNoFollow(path.native(), QString::fromLatin1(xattr::kUserTags));
        // A failed read leaves the list empty, the same as an item without tags; the view is still
        // made.
        if (bytes)
            tags = FinderTags::decode(*bytes);
    }
    return std::make_shared<const DefaultAppleAttributes>(path, std::move(record), std::move(tags));
}

// Read through the path at each call, so unlike the fields of the record it can show a comment
// changed after the snapshot.
std::optional<QString> DefaultAppleAttributes::comments() const { return Files::comment(m_path); }

bool DefaultAppleAttributes::isStationary() const
{
    // Reads the Finder information again instead of using the record's flags, so the answer is
    // current. If it cannot be read, the item counts as not stationery.
    auto info = readFinderInfo(m_path);
    return info && info->hasFlag(FinderInfo::kStationery);
}

namespace {

std::optional<QString> codeText(const ItemRecord &record, uint32_t code)
{
    // A folder's first eight bytes are its window rectangle, not codes.
    if (!record.isRegularFile() || !record.finderInfo)
        return std::nullopt;
    QString text = FourCharCode::string(code);
    // A code without text is reported as no code. When such a value is written back, codeOf in the
    // updates turns it into 0.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> DefaultAppleAttributes::creatorCode() const
{
    // The 0 only avoids reaching into a missing record: codeText checks for the record itself and
    // returns nothing before it looks at the code.
    return codeText(m_record, m_record.finderInfo ? m_record.finderInfo->creatorCode() : 0);
}

std::optional<QString> DefaultAppleAttributes::typeCode() const
{
    return codeText(m_record, m_record.finderInfo ? m_record.finderInfo->typeCode() : 0);
}

QList<FinderTag> DefaultAppleAttributes::tags() const
{
    // Leaves early so that items without tags do not cost a look at the label list.
    if (m_tagEntries.empty())
        return {};
    const FinderLabels::LabelList list = FinderLabels::labelList(false);
    if (!list.synced)
        return FinderTags::withoutLabelList(m_tagEntries, list.labels);
    // With a synced list the names alone are matched against the labels; whatever else the stored
    // entries hold is used only in the branch above.
    QStringList names;
    for (const FinderTags::Entry &entry : m_tagEntries)
        names << entry.name;
    return FinderTags::match(names, list.labels);
}

bool DefaultAppleAttributes::isAlias() const
{
    return (m_record.finderFlags() & FinderInfo::kAlias) != 0;
}

FileSize DefaultAppleAttributes::dataSize() const
{
    if (m_record.isRegularFile())
        return { m_record.size, m_record.allocated };
    if (!m_path.fileSystem())
        return FileSize::unknown();
    // Everything but a regular file is answered by a new basic view. For a folder this walks the
    // whole tree, and no stop token is passed on, so a caller that needs to cancel should use the
    // basic view's totalSize.
    const auto basic = m_path.fileSystem()->basicAttributes(m_path);
    return basic ? basic->totalSize() : FileSize::unknown();
}

std::optional<FileSize> DefaultAppleAttributes::resourceSize() const
{
    // Zero covers a missing, an empty and an unreadable fork alike, so none of them is shown as a
    // size of 0.
    if (!m_record.isRegularFile() || m_record.resourceForkSize == 0)
        return std::nullopt;
    return FileSize { m_record.resourceForkSize, m_record.resourceForkSize };
}

bool DefaultAppleAttributes::hasExtendedAttribute(const QString &name) const
{
    // Reads the value to learn whether it is there, and any error counts as absent. A caller that
    // also wants the bytes saves a read by calling extendedAttribute directly.
    return xattr::read(m_path, name).ok();
}

std::optional<QByteArray> DefaultAppleAttributes::extendedAttribute(const QString &name) const
{
    auto bytes = xattr::read(m_path, name);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

// ---- AllAttributesView --------------------------------------------------------------------

AllAttributesView::AllAttributesView(std::shared_ptr<const BasicAttributeView> basic,
    std::shared_ptr<const PosixFileAttributeView> posix,
    std::shared_ptr<const AppleAttributeView> finder)
    : m_basic(std::move(basic))
    , m_posix(std::move(posix))
    , m_finder(std::move(finder))
{ }

// ---- Files::summary ------------------------------------------------------------------------

std::optional<Files::Summary> Files::summary(const Path &path)
{
    const auto &fileSystem = path.fileSystem();
    const auto basic = fileSystem ? fileSystem->basicAttributes(path) : nullptr;
    if (!basic)
        return std::nullopt;
    Summary summary;
    summary.creation = basic->creationDate();
    summary.modified = basic->lastModifiedDate();
    // A link to a folder counts as a folder, which takes one more question to the file system,
    // asked only for links.
    summary.isDirectory
        = basic->isDirectory() || (basic->isSymbolicLink() && fileSystem->isDirectory(path));
    // Never a folder's size here: that would walk it.
    if (!summary.isDirectory)
        summary.byteCount = basic->totalSize().actual;
    // Only this file system's own view carries a record. Views from another implementation take
    // the other branch, which asks for a Finder view and leaves the device as Summary sets it by
    // default.
    if (const auto *own = dynamic_cast<const DefaultBasicAttributes *>(basic.get())) {
        // The kind comes from the same reading: no second one for the Finder view.
        const ItemKind kind = ItemKind::of(own->record());
        summary.device = own->record().device;
        summary.kind = kind.description;
        summary.iconName = kind.iconName;
    } else if (const auto finder = fileSystem->finderAttributes(path)) {
        summary.kind = finder->kind().value_or(QString());
        summary.iconName = finder->iconName();
    }
    return summary;
}

// ---- DefaultFileSystem --------------------------------------------------------------------

std::shared_ptr<const BasicAttributeView> DefaultFileSystem::basicAttributes(const Path &path) const
{
    if (!isPassable(path))
        return nullptr;
    // The snapshot's statx is this file system's existence test (lstat) and more: one call
    // answers both, which matters for a view made per list row.
    return DefaultBasicAttributes::make(path);
}

std::shared_ptr<const PosixFileAttributeView> DefaultFileSystem::posixAttributes(
    const Path &path) const
{
    if (!isPassable(path))
        return nullptr;
    return DefaultPosixAttributes::make(path);
}

std::shared_ptr<const AppleAttributeView> DefaultFileSystem::finderAttributes(
    const Path &path) const
{
    if (!isPassable(path))
        return nullptr;
    return DefaultAppleAttributes::make(path);
}

std::shared_ptr<const FullAttributeView> DefaultFileSystem::allAttributes(const Path &path) const
{
    if (!isPassable(path))
        return nullptr;
    if (!path.fileSystem() || !path.fileSystem()->exists(path))
        return nullptr;
    // One read serves the three views: they describe the same moment.
    auto record = ItemRecord::read(path);
    // Still needed after exists(): the item may vanish between the two calls.
    if (!record)
        return nullptr;
    // The first two views copy the record and the last one takes it over, so the Finder view has
    // to be made last.
    auto basic = std::make_shared<const DefaultBasicAttributes>(path, *record);
    auto posix = std::make_shared<const DefaultPosixAttributes>(path, *record);
    auto finder = DefaultAppleAttributes::make(path, std::move(*record));
    return std::make_shared<const AllAttributesView>(
        std::move(basic), std::move(posix), std::move(finder));
}

} // namespace tarnwell
