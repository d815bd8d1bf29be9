/*
 * Fills the key fields from stored or built-in bindings, takes captured keys into them and writes
 * the changed ones back. The fields themselves hold the unsaved state: loading and the binding
 * sheet put values in, and bindingsToStore reads them out for both save and the conflict note.
 * viewDidLoad must run first, because the other methods dereference the fields it looks up.
 * Captured keys reach the settings only through save.
 */
#include "app/shell/dropkeyspreferencecontroller.h"

#include <algorithm>
#include <array>

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>

#include "app/shell/dropkeybindingsheet.h"
#include "app/shell/dropkeyformatter.h"
#include "app/shell/droprouting.h"
#include "core/platform/analytics.h"
#include "core/platform/userdefaults.h"
#include "core/text/localized.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

using dropkeysettings::kKey;

struct FieldOutlet {
    DropAction::Value action;
    const char *objectName;
    const char *labelName; // the label naming the action
};
// The object names have to match those of the pane's widgets, since viewDidLoad finds the fields
// and title finds the labels by these strings.
constexpr std::array<FieldOutlet, 9> kOutlets { {
    { DropAction::ask, "askMeEachTimeBinding", "askMeEachTimeLabel" },
    { DropAction::info, "getInfoBinding", "getInfoLabel" },
    { DropAction::group, "groupInfoBinding", "groupInfoLabel" },
    { DropAction::rename, "renameBinding", "renameLabel" },
    { DropAction::list, "viewInListBinding", "viewInListLabel" },
    { DropAction::move, "moveBinding", "moveLabel" },
    { DropAction::copy, "copyBinding", "copyLabel" },
    { DropAction::alias, "makeAliasBinding", "makeAliasLabel" },
    { DropAction::similar, "findSimilarBinding", "findSimilarLabel" },
} };

// The actions whose bindings are stored, in the order they are loaded and saved.
constexpr std::array<DropAction::Value, 5> kLoadOrder { DropAction::info, DropAction::list,
    DropAction::rename, DropAction::move, DropAction::copy };
// This is only the order of insertion: the results go into maps sorted by action, so it does not
// show in the stored array.
constexpr std::array<DropAction::Value, 5> kSaveOrder { DropAction::info, DropAction::list,
    DropAction::rename, DropAction::copy, DropAction::move };

} // namespace

void DropKeysPreferenceController::viewDidLoad()
{
    for (const auto &[action, objectName, labelName] : kOutlets)
        m_fields[action] = outlet<DropKeyField>(objectName);
    m_conflicts = outlet<QLabel>("dropKeysConflicts");
    const auto buttons = findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // A "tag" property marks a capture button; a button without one stays unconnected.
        if (button->property("tag").isValid())
            connect(
                button, &QAbstractButton::clicked, this, [this, button] { setBinding(button); });
    }
    // The fields that are never stored show their built-in bindings in this desktop's words.
    for (const auto &[action, objectName, labelName] : kOutlets) {
        if (std::find(kLoadOrder.begin(), kLoadOrder.end(), action) == kLoadOrder.end())
            field(action)->setObjectValue(DropAction(action).defaultKey());
    }
    // Comes last because it writes to the fields and the conflict label looked up above.
    loadCurrentSettings();
}

void DropKeysPreferenceController::revertChanges() { loadCurrentSettings(); }

DropKeyField *DropKeysPreferenceController::field(DropAction action) const
{
    const auto it = m_fields.find(action);
    return it == m_fields.end() ? nullptr : it->second.data();
}

// Resets only the five stored actions, each to its built-in letter with no modifier set. The
// settings keep their old value until save.
void DropKeysPreferenceController::applyDefaults()
{
    for (const DropAction::Value action : kLoadOrder)
        field(action)->setObjectValue(
            DropKeys(DropAction(action).defaultKey().characters, std::nullopt));
    showConflicts();
}

void DropKeysPreferenceController::loadCurrentSettings()
{
    const auto loaded = dropkeysettings::load(defaults());
    if (!loaded)
        return;
    // There are two layers: the outer optional tells whether anything is stored, the inner result
    // whether it could be read. An unreadable value leaves the fields untouched.
    const auto &decoded = *loaded;
    if (!decoded) {
        TW_LOG_ERROR("failed to load settings: {}", decoded.error().message);
        return;
    }
    for (const DropAction::Value action : kLoadOrder) {
        const auto it = decoded->find(action);
        // save leaves out bindings equal to the built-in ones, so an action missing from the map
        // shows its built-in letter.
        field(action)->setObjectValue(it != decoded->end()
                ? it->second
                : DropKeys(DropAction(action).defaultKey().characters, std::nullopt));
    }
    showConflicts();
}

dropkeysettings::Bindings DropKeysPreferenceController::bindingsToStore() const
{
    dropkeysettings::Bindings bindings;
    for (const DropAction::Value action : kSaveOrder) {
        if (const auto keys = coalesce(field(action)->objectValue(), action))
            bindings.emplace(action, *keys);
    }
    return bindings;
}

void DropKeysPreferenceController::showConflicts()
{
    if (!m_conflicts)
        return;
    // What each stored action answers to once saved: its field, or its built-in letter.
    const auto keysOf = [this](DropAction action) {
        return field(action)->objectValue().value_or(
            DropKeys(action.defaultKey().characters, std::nullopt));
    };
    // Taken from the fields and not from the settings, so the note tells what the edits will do
    // after a save. boundAction below is the same function routeDrop uses, which keeps the note in
    // step with the routing.
    const dropkeysettings::Bindings stored = bindingsToStore();
    QStringList lines;
    for (size_t i = 0; i < kLoadOrder.size(); ++i) {
        // Starting at i + 1 compares each pair once, 10 pairs for five actions. Three actions
        // sharing one combination give three lines.
        for (size_t j = i + 1; j < kLoadOrder.size(); ++j) {
            const DropKeys keys = keysOf(kLoadOrder[i]);
            if (!dropkeysettings::sameKeys(keys, keysOf(kLoadOrder[j])))
                continue;
            // Keys are always read with a modifier set, possibly empty.
            const auto chosen = boundAction(
                DropKeys(keys.characters, keys.modifiers.value_or(ModifierKeys())), stored);
            lines << localized(QT_TRANSLATE_NOOP("Localizable",
                                   "%1 and %2 have the same keys (%3); holding them chooses %4."))
                         .arg(title(kLoadOrder[i]), title(kLoadOrder[j]),
                             DropKeyFormatter::string(keys),
                             chosen ? title(chosen->action) : title(kLoadOrder[i]));
        }
    }
    m_conflicts->setText(lines.join(u'\n'));
    m_conflicts->setVisible(!lines.isEmpty());
}

QString DropKeysPreferenceController::title(DropAction action) const
{
    for (const auto &[value, objectName, labelName] : kOutlets) {
        if (value == action) {
            const auto *label = findChild<QLabel *>(QLatin1String(labelName));
            QString text = label ? label->text().trimmed() : action.rawValue();
            // A label "Move:" gives "Move", so that the title can stand inside the conflict
            // sentence.
            if (text.endsWith(u':'))
                text.chop(1);
            return text;
        }
    }
    return action.rawValue();
}

std::optional<DropKeys> DropKeysPreferenceController::coalesce(
    const std::optional<DropKeys> &setting, DropAction action)
{
    if (!setting)
        return std::nullopt;
    TW_LOG_DEBUG("comparing default setting for {} with current setting: {}", action.rawValue(),
        setting->description());
    // Exact equality, stricter than sameKeys: "i" against "I", or no modifier set against an empty
    // one, counts as a change and is stored.
    if (*setting == action.defaultKey())
        return std::nullopt;
    return setting;
}

std::optional<Error> DropKeysPreferenceController::save()
{
    // This map, with none for each unchanged action, serves the log lines only; the bytes written
    // come from bindingsToStore.
    std::map<DropAction::Value, std::optional<DropKeys>> settings;
    for (const DropAction::Value action : kSaveOrder)
        settings[action] = coalesce(field(action)->objectValue(), action);
    const QString description = dropkeysettings::describe(settings);
    TW_LOG_DEBUG("all settings: {}", description);

    // When no field differs from its built-in binding this writes an empty array, which replaces
    // older bindings and loads as a valid, empty map.
    if (!defaults().setValue(kKey, dropkeysettings::encode(bindingsToStore()))) {
        const Error error = settingsWriteError(kKey);
        TW_LOG_ERROR("failed to write dropkeys to settings. settings={} error={}", description,
            error.message);
        analytics::trackEvent(QStringLiteral("dropkey-save-failure"));
        return error;
    }
    return std::nullopt;
}

DropKeyBindingSheet *DropKeysPreferenceController::setBinding(QObject *sender)
{
    auto *sheet = new DropKeyBindingSheet(window());
    // The pane or the button may be destroyed before the sheet answers, so the callback holds
    // guarded pointers and gives up when either is null.
    sheet->setCallback([pane = QPointer<DropKeysPreferenceController>(this),
                           button = QPointer<QObject>(sender)](const DropKeys &keys) {
        if (!pane || !button)
            return;
        bool ok = false;
        const int tag = button->property("tag").toInt(&ok);
        const auto action = ok ? DropAction::fromTag(tag) : std::nullopt;
        // An unset or non-numeric tag, a number that fromTag rejects and a missing field all end
        // here without effect.
        if (DropKeyField *target = action ? pane->field(*action) : nullptr) {
            target->setObjectValue(keys);
            pane->showConflicts();
        }
    });
    sheet->open();
    return sheet;
}

} // namespace tarnwell
