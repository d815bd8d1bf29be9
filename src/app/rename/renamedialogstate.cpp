/*
 * Reduces the dialog's events into plain settings and builds a renaming rule from them on demand.
 * react() stores what each event says, with a few links between settings, and keeps the items'
 * paths current after renames. strategy() first asks isValid() and then makes a new rule, so
 * nothing built is kept in the state and a later change of setting does not reach a rule already
 * handed out.
 */
#include "app/rename/renamedialogstate.h"

#include <QTextBoundaryFinder>

#include "core/rename/regularexpression.h"
#include "core/store/applicationevents.h"

namespace tarnwell {

namespace {

// The user-perceived characters of `text`, each one string.
QStringList characters(const QString &text)
{
    QStringList out;
    // Splitting at grapheme boundaries keeps a letter and its combining accent together: "e"
    // followed by U+0301 is one string, not two, and counts as one character in isValid().
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        out.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return out;
}

} // namespace

std::optional<ChangeMode> changeModeForTag(int tag)
{
    if (tag < 0 || tag >= static_cast<int>(kChangeModes.size()))
        return std::nullopt;
    return kChangeModes[static_cast<size_t>(tag)];
}

bool isDeleteMode(ChangeMode mode)
{
    return mode == ChangeMode::deleteText || mode == ChangeMode::deleteCharacters;
}

bool isCharacterMode(ChangeMode mode)
{
    return mode == ChangeMode::replaceCharacters || mode == ChangeMode::deleteCharacters;
}

void RenameDialogState::react(const Event &event)
{
    if (const auto *e = event.as<NameChangeModeUpdated>()) {
        mode = e->mode;
        // Going to a delete mode and back to replaceText leaves the replacement unset, so there is
        // no rule until one is typed again.
        if (isDeleteMode(mode))
            replacement.reset();
    } else if (const auto *e = event.as<PatternUpdated>()) {
        pattern = e->value;
    } else if (const auto *e = event.as<ReplacementValueUpdated>()) {
        replacement = e->value;
    } else if (const auto *e = event.as<ReplacementModeChanged>()) {
        replacementMode = e->mode;
    } else if (const auto *e = event.as<MatchLocationsChanged>()) {
        locations = e->locations;
    } else if (const auto *e = event.as<PrefixChanged>()) {
        // Enabled with empty text is not the same as disabled: the first keeps the field visible,
        // the second hides it.
        prefix = e->enabled ? std::optional(e->prefix) : std::nullopt;
    } else if (const auto *e = event.as<SuffixChanged>()) {
        suffix = e->enabled ? std::optional(e->suffix) : std::nullopt;
    } else if (const auto *e = event.as<TrimNameToggled>()) {
        trimLength = e->enabled;
    } else if (const auto *e = event.as<MaxNameLengthUpdated>()) {
        // Typing 12 stores 12 and turns trimming on. Clearing the field only turns trimming off:
        // the 12 stays, and ticking the box alone brings the limit back.
        if (e->maxLength) {
            maxNameLength = e->maxLength;
            trimLength = true;
        } else {
            trimLength = false;
        }
    } else if (const auto *e = event.as<CaseFormatChanged>()) {
        caseFormat = e->format;
    } else if (const auto *e = event.as<CaseSensitivityToggled>()) {
        caseSensitive = e->enabled;
    } else if (const auto *e = event.as<ExtensionPreservationChanged>()) {
        preserveExtensions = e->preserveExtension;
    } else if (const auto *e = event.as<ItemsRead>()) {
        if (e->items == items) {
            folders = e->folders;
            entries = e->entries;
        }
    } else if (const auto *e = event.as<ApplicationEvents>()) {
        // Renamed items keep their place, and their kind, under their new path; the folders'
        // entries as read before no longer hold.
        if (e->kind() != ApplicationEvents::Case::itemsRenamed)
            return;
        for (Path &item : items) {
            const auto renamed = e->items().constFind(item);
            if (renamed == e->items().cend())
                continue;
            // remove() is true only for a known folder. It needs the old path, so it comes before
            // `item` is overwritten; folders not yet read stay unread.
            if (folders && folders->remove(item))
                folders->insert(renamed.value());
            item = renamed.value();
            entries.reset();
        }
    }
}

bool RenameDialogState::isValid() const
{
    switch (mode) {
    case ChangeMode::replaceText:
        return !pattern.isEmpty() && replacement && !replacement->isEmpty();
    case ChangeMode::replaceCharacters:
        // Counted in user-perceived characters: "abc" with "xyz" passes, "abc" with "xy" does not,
        // as 3 and 2 differ.
        return !pattern.isEmpty() && replacement
            && characters(pattern).size() == characters(*replacement).size();
    case ChangeMode::deleteText:
    case ChangeMode::deleteCharacters:
        return !pattern.isEmpty();
    case ChangeMode::regex:
        // Compiled here only to see whether the pattern is accepted; strategy() compiles it again
        // with the case setting.
        return replacement.has_value() && RegularExpression::compile(pattern).ok();
    case ChangeMode::none:
        return true;
    }
    return false;
}

std::shared_ptr<const BasicRenamingStrategy> RenameDialogState::strategy() const
{
    if (!isValid())
        return nullptr;
    auto rule = std::make_shared<BasicRenamingStrategy>();
    rule->setApplyToFiles(includeFiles);
    rule->setApplyToDirectories(includeFolders);
    rule->setCaseSensitive(caseSensitive);
    rule->setPrefix(prefix);
    rule->setSuffix(suffix);
    rule->setPreserveExtensions(preserveExtensions);
    // With trimming off the rule gets no limit, although maxNameLength is kept.
    rule->setMaxLength(trimLength ? maxNameLength : std::nullopt);
    rule->setCaseFormat(caseFormat);
    switch (mode) {
    case ChangeMode::replaceText:
        rule->setName(modification::Replace {
            pattern, replacement.value_or(QString()), replacementMode, locations });
        break;
    case ChangeMode::deleteText:
        // Deleting a text is replacing it with nothing, so the occurrence and location settings
        // are passed on as for a replacement.
        rule->setName(modification::Replace { pattern, QString(), replacementMode, locations });
        break;
    case ChangeMode::replaceCharacters: {
        const QStringList find = characters(pattern);
        const QStringList put = characters(replacement.value_or(QString()));
        if (find.isEmpty() || find.size() != put.size())
            return nullptr;
        rule->setName(modification::ReplaceCharacters { find, put, maintainCase });
        break;
    }
    case ChangeMode::deleteCharacters: {
        const QStringList drop = characters(pattern);
        if (drop.isEmpty())
            return nullptr;
        rule->setName(modification::DeleteCharacters { drop });
        break;
    }
    case ChangeMode::regex: {
        auto expression = RegularExpression::compile(pattern, !caseSensitive);
        if (!expression)
            return nullptr;
        rule->setName(modification::Regex {
            std::move(expression).value(), replacement.value_or(QString()), replacementMode });
        break;
    }
    case ChangeMode::none:
        rule->setName(modification::None {});
        break;
    }
    // Reads the limit from the rule, so it counts only with trimming on: a length of 5 then gives
    // no rule, but has no effect with trimming off. While 12 is being typed, the first digit alone
    // gives no rule.
    if (rule->maxLength() && *rule->maxLength() < 8)
        return nullptr;
    return rule;
}

} // namespace tarnwell
