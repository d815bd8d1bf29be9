#include "core/fs/finderlabels.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "core/fs/plistnode.h"
#include "core/util/log.h"

namespace tarnwell::FinderLabels {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The Finder's label colours by number; label 0 stands for "no label" and shows white.
constexpr std::array<Rgb, 8> kLabelColors = { {
    { 0xFF, 0xFF, 0xFF },
    { 0xA8, 0xA8, 0xA8 },
    { 0x6C, 0xC1, 0x4C },
    { 0xB4, 0x6E, 0xD4 },
    { 0x3E, 0x8C, 0xF7 },
    { 0xF5, 0xCE, 0x3B },
    { 0xF1, 0x4F, 0x4A },
    { 0xF6, 0x9A, 0x3A },
} };

// Large enough for any real label list; a bigger file is not the Finder's.
constexpr qint64 kMaxPreferencesSize = 16 * 1024 * 1024;

// Shared by the threads of the process; set by the first request that falls back.
std::atomic<bool> fallbackNoticed { false };

QString quotedList(const QStringList &items)
{
    QStringList quoted;
    for (const QString &s : items)
        quoted << u'"' + s + u'"';
    return quoted.join(QStringLiteral(", "));
}

// What tells one state of the preferences file from another without reading it.
struct FileIdentity {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0; // nanoseconds
    int64_t changed = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

int64_t nanoseconds(const struct timespec &time)
{
    return time.tv_sec * 1'000'000'000 + time.tv_nsec;
}

// None for anything but a regular file: a pipe planted there would never end a read.
std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity { path, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim),
        nanoseconds(st.st_ctim) };
}

// The synced list as last read, kept until its file changes.
struct ReadList {
    std::mutex lock;
    std::optional<FileIdentity> identity;
    std::optional<std::vector<FinderTag>> labels;
};

ReadList &readList()
{
    static ReadList list;
    return list;
}

// The synced list, or none when any step fails.
std::optional<std::vector<FinderTag>> readSyncedLabels()
{
    const QString path = syncedPreferencesPath();
    const auto identity = identityOf(path);
    if (!identity || identity->size > kMaxPreferencesSize)
        return std::nullopt;
    ReadList &cache = readList();
    {
        const std::lock_guard guard(cache.lock);
        if (cache.identity == identity)
            return cache.labels;
    }
    // Read and parsed outside the lock: no caller waits for another one's reading.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxPreferencesSize + 1);
    if (bytes.size() > kMaxPreferencesSize)
        return std::nullopt;
    auto labels = parseSyncedLabels(bytes);
    // Kept only when the file did not change during the read, or the change would be missed.
    if (identityOf(path) == identity) {
        const std::lock_guard guard(cache.lock);
        cache.identity = identity;
        cache.labels = labels;
    }
    return labels;
}

} // namespace

std::optional<std::vector<FinderTag>> parseSyncedLabels(const QByteArray &bytes)
{
    const PlistNode root = PlistNode::parse(bytes);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;
    plist_t list = PlistNode::atKeyPath(root.get(), "values.FinderTagDict.value.FinderTags");
    if (list == nullptr || plist_get_node_type(list) != PLIST_ARRAY)
        return std::nullopt;
    const uint32_t count = plist_array_get_size(list);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t entry = plist_array_get_item(list, i);
        if (entry == nullptr || plist_get_node_type(entry) != PLIST_DICT)
            return std::nullopt;
    }

    std::vector<FinderTag> tags;
    QStringList described;
    for (uint32_t i = 0; i < count; ++i) {
        plist_t entry = plist_array_get_item(list, i);
        const auto name = PlistNode::string(plist_dict_get_item(entry, "n"));
        const auto number = PlistNode::unsignedInteger(plist_dict_get_item(entry, "l"));
        described << (number
                ? QStringLiteral("{n=%1, l=%2}").arg(name.value_or(QString())).arg(*number)
                : QStringLiteral("{n=%1}").arg(name.value_or(QString())));
        // An entry without a name is no tag.
        if (!name)
            continue;
        FinderTag tag { *name, std::nullopt };
        if (number && *number < kLabelColors.size())
            tag.color = labelColor(static_cast<qint64>(*number));
        tags.push_back(std::move(tag));
    }
    TW_LOG_VERBOSE("extracted data from plist. labels=[{}]", described.join(QStringLiteral(", ")));
    return tags;
}

const QStringList &labelColorNames()
{
    static const QStringList names = { QString(), QStringLiteral("Gray"), QStringLiteral("Green"),
        QStringLiteral("Purple"), QStringLiteral("Blue"), QStringLiteral("Yellow"),
        QStringLiteral("Red"), QStringLiteral("Orange") };
    return names;
}

const QStringList &builtInLabelNames() { return labelColorNames(); }

QString hexString(double red, double green, double blue)
{
    auto byte = [](double c) {
        // NaN and both infinities count as 1.0, because clamping does not remove NaN and rounding
        // it to an integer has no defined result. For a finite value, 0.5 gives 127.5, which
        // rounds to 128 and prints as 80.
        const double clamped = std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 1.0;
        return static_cast<int>(std::lround(clamped * 255.0));
    };
    return QString::asprintf("#%02X%02X%02X", byte(red), byte(green), byte(blue));
}

std::optional<Color> labelColor(qint64 number)
{
    if (number < 0 || number >= static_cast<qint64>(kLabelColors.size()))
        return std::nullopt;
    const Rgb c = kLabelColors[static_cast<size_t>(number)];
    // Dividing by 255 and scaling back in hexString returns the same byte, so 0x6C (108) prints as
    // 6C again.
    return Color { hexString(c.r / 255.0, c.g / 255.0, c.b / 255.0),
        labelColorNames()[static_cast<qsizetype>(number)] };
}

QString syncedPreferencesPath()
{
    return QDir::homePath() + QStringLiteral("/Library/SyncedPreferences/com.apple.finder.plist");
}

std::vector<FinderTag> finderLabels(bool customOnly) { return labelList(customOnly).labels; }

LabelList labelList(bool customOnly)
{
    TW_LOG_VERBOSE("trying to get labels. custom-only=[{}]", customOnly ? "true" : "false");
    // Tests whether the list could be read, not whether it has entries: an empty synced list is
    // still returned as synced and does not fall back.
    if (auto synced = readSyncedLabels()) {
        if (!customOnly)
            return { std::move(*synced), true };
        TW_LOG_VERBOSE("removing default labels from results. default-labels=[{}]",
            quotedList(builtInLabelNames()));
        // The built-in names include the empty one, so a synced label with an empty name is
        // removed as well.
        std::erase_if(
            *synced, [](const FinderTag &t) { return builtInLabelNames().contains(t.name); });
        return { std::move(*synced), true };
    }
    // On Linux the synced list is usually absent: say so once, not on every request.
    if (!fallbackNoticed.exchange(true)) {
        TW_LOG_INFO("failed to read finder's plist for custom labels. looks like we are stuck "
                    "with defaults. defaults=[{}]",
            quotedList(builtInLabelNames()));
    }
    if (customOnly)
        return {};
    std::vector<FinderTag> tags;
    // Label 0 is included, with an empty name and the white of the colour table.
    for (qsizetype i = 0; i < builtInLabelNames().size(); ++i)
        tags.push_back(FinderTag { builtInLabelNames()[i], labelColor(i) });
    return { std::move(tags), false };
}

void resetForTesting()
{
    fallbackNoticed.store(false);
    ReadList &cache = readList();
    const std::lock_guard guard(cache.lock);
    cache.identity.reset();
    cache.labels.reset();
}

} // namespace tarnwell::FinderLabels
