#pragma once
// The settings of the rename dialog as the user changes them: the kind of change made to the
// stem (ChangeMode, numbered as the mode pop-up's tags) and one event per control. Plain
// values; any thread.

#include <array>
#include <memory>
#include <optional>

#include <QList>
#include <QSet>
#include <QString>

#include "core/fs/path.h"
#include "core/rename/caseformat.h"
#include "core/rename/namecollisions.h"
#include "core/rename/namemodification.h"
#include "core/store/event.h"

namespace tarnwell {

// What happens to the stem; the values are the mode pop-up's tags.
enum class ChangeMode {
    replaceText = 0,
    deleteText = 1,
    replaceCharacters = 2,
    deleteCharacters = 3,
    regex = 4,
    none = 5,
};

// Every mode, by tag.
inline constexpr std::array kChangeModes { ChangeMode::replaceText, ChangeMode::deleteText,
    ChangeMode::replaceCharacters, ChangeMode::deleteCharacters, ChangeMode::regex,
    ChangeMode::none };

// The mode of a pop-up tag; none for a tag outside 0 to 5.
std::optional<ChangeMode> changeModeForTag(int tag);
bool isDeleteMode(ChangeMode mode);
// Whether the pattern is a list of single characters rather than a text.
bool isCharacterMode(ChangeMode mode);

struct NameChangeModeUpdated final : Event {
    explicit NameChangeModeUpdated(ChangeMode mode)
        : mode(mode)
    { }
    ChangeMode mode;
};

struct PatternUpdated final : Event {
    explicit PatternUpdated(QString value)
        : value(std::move(value))
    { }
    QString value;
};

struct ReplacementValueUpdated final : Event {
    explicit ReplacementValueUpdated(std::optional<QString> value)
        : value(std::move(value))
    { }
    std::optional<QString> value;
};

struct ReplacementModeChanged final : Event {
    explicit ReplacementModeChanged(ReplacementMode mode)
        : mode(mode)
    { }
    ReplacementMode mode;
};

struct MatchLocationsChanged final : Event {
    explicit MatchLocationsChanged(MatchLocation locations)
        : locations(locations)
    { }
    MatchLocation locations;
};

struct PrefixChanged final : Event {
    PrefixChanged(bool enabled, QString prefix)
        : enabled(enabled)
        , prefix(std::move(prefix))
    { }
    bool enabled;
    QString prefix;
};

struct SuffixChanged final : Event {
    SuffixChanged(bool enabled, QString suffix)
        : enabled(enabled)
        , suffix(std::move(suffix))
    { }
    bool enabled;
    QString suffix;
};

struct TrimNameToggled final : Event {
    explicit TrimNameToggled(bool enabled)
        : enabled(enabled)
    { }
    bool enabled;
};

struct MaxNameLengthUpdated final : Event {
    explicit MaxNameLengthUpdated(std::optional<int> maxLength)
        : maxLength(maxLength)
    { }
    std::optional<int> maxLength;
};

struct CaseFormatChanged final : Event {
    explicit CaseFormatChanged(std::optional<CaseFormat> format)
        : format(format)
    { }
    std::optional<CaseFormat> format;
};

struct CaseSensitivityToggled final : Event {
    explicit CaseSensitivityToggled(bool enabled)
        : enabled(enabled)
    { }
    bool enabled;
};

struct ExtensionPreservationChanged final : Event {
    explicit ExtensionPreservationChanged(bool preserveExtension)
        : preserveExtension(preserveExtension)
    { }
    bool preserveExtension;
};

// What the disk said of `items`: which are folders, and the entries of the folders holding
// them; dropped when the items have changed since.
struct ItemsRead final : Event {
    ItemsRead(
        QList<Path> items, QSet<Path> folders, std::shared_ptr<const FolderEntriesMap> entries)
        : items(std::move(items))
        , folders(std::move(folders))
        , entries(std::move(entries))
    { }
    QList<Path> items;
    QSet<Path> folders;
    std::shared_ptr<const FolderEntriesMap> entries;
};

} // namespace tarnwell
