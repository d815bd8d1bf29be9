#pragma once
// What a renaming rule does to the stem of a name (the name without its kept extension), and
// the two small enumerations it uses. Plain values; any thread.

#include <variant>

#include <QString>
#include <QStringList>

#include "core/rename/regularexpression.h"

namespace tarnwell {

// Which match of the find text or expression is replaced.
enum class ReplacementMode { first, last, all };

// Where the find text of a plain-text replacement must stand in the stem.
enum class MatchLocation { beginning, end, everywhere };

namespace modification {

// Plain-text find and replace; the replacement is taken literally.
struct Replace {
    QString find;
    QString replacement;
    ReplacementMode mode = ReplacementMode::all;
    MatchLocation location = MatchLocation::everywhere;
};

// Replace by a compiled expression and a template ("$n" groups, "\" escapes).
struct Regex {
    RegularExpression expression;
    QString replacementTemplate;
    ReplacementMode mode = ReplacementMode::all;
};

// Character-for-character substitution, pair by pair in list order.
struct ReplaceCharacters {
    QStringList find;
    QStringList replacement;
    bool maintainCase = false; // kept for the dialog; has no effect
};

// Removal of the listed characters.
struct DeleteCharacters {
    QStringList characters;
};

// The stem is left unchanged.
struct None { };

} // namespace modification

using NameModification = std::variant<modification::Replace, modification::Regex,
    modification::ReplaceCharacters, modification::DeleteCharacters, modification::None>;

} // namespace tarnwell
