/*
 * Moves drop-key bindings between the settings and the pane's fields. viewDidLoad() has to run
 * first, since it fills m_fields, on which loading, defaults and saving rely, and connects the
 * capture buttons. After that the fields themselves hold the unsaved state: loading, defaults and
 * the binding sheet write to them, and save() reads them back, leaves out bindings equal to the
 * built-in ones and stores the rest as one value.
 */
#include "app/shell/dropkeyspreferencecontroller.h"

#include <algorithm>
#include <array>

#include <QAbstractButton>

#include "app/shell/dropkeybindingsheet.h"
#include "core/platform/analytics.h"
#include "core/platform/userdefaults.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

using dropkeysettings::kKey;

// The object name must be the one the field has in the pane's interface, because viewDidLoad()
// looks it up by that name.
struct FieldOutlet {
    DropAction::Value action;
    const char *objectName;
};
constexpr std::array<FieldOutlet, 9> kOutlets { {
    { DropAction::ask, "askMeEachTimeBinding" },
    { DropAction::info, "getInfoBinding" },
    { DropAction::group, "groupInfoBinding" },
    { DropAction::rename, "renameBinding" },
    { DropAction::list, "viewInListBinding" },
    { DropAction::move, "moveBinding" },
    { DropAction::copy, "copyBinding" },
    { DropAction::alias, "makeAliasBinding" },
    { DropAction::similar, "findSimilarBinding" },
} };

// The actions whose bindings are stored, in the order they are loaded and saved.
constexpr std::array<DropAction::Value, 5> kLoadOrder { DropAction::info, DropAction::list,
    DropAction::rename, DropAction::move, DropAction::copy };
// Must name the same actions as kLoadOrder, or a binding would be loaded but not saved. The
// swapped copy and move do not show in the stored value, as save() collects into a map ordered by
// action.
constexpr std::array<DropAction::Value, 5> kSaveOrder { DropAction::info, DropAction::list,
    DropAction::rename, DropAction::copy, DropAction::move };

} // namespace

void DropKeysPreferenceController::viewDidLoad()
{
    for (const auto &[action, objectName] : kOutlets)
        m_fields[action] = outlet<DropKeyField>(objectName);
    const auto buttons = findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->property("tag").isValid())
            connect(
                button, &QAbstractButton::clicked, this, [this, button] { setBinding(button); });
    }
    // The fields that are never stored show their built-in bindings in this desktop's words.
    for (const auto &[action, objectName] : kOutlets) {
        // Set only here: reverting and applying defaults go through kLoadOrder and leave these
        // fields alone.
        if (std::find(kLoadOrder.begin(), kLoadOrder.end(), action) == kLoadOrder.end())
            field(action)->setObjectValue(DropAction(action).defaultKey());
    }
    loadCurrentSettings();
}

void DropKeysPreferenceController::revertChanges() { loadCurrentSettings(); }

DropKeyField *DropKeysPreferenceController::field(DropAction action) const
{
    const auto it = m_fields.find(action);
    return it == m_fields.end() ? nullptr : it->second.data();
}

void DropKeysPreferenceController::applyDefaults()
{
    // Takes only the characters of the built-in binding, with no modifier set. Nothing is stored
    // until save().
    for (const DropAction::Value action : kLoadOrder)
        field(action)->setObjectValue(
            DropKeys(DropAction(action).defaultKey().characters, std::nullopt));
}

void DropKeysPreferenceController::loadCurrentSettings()
{
    const auto loaded = dropkeysettings::load(defaults());
    // On the first load the stored actions' fields then hold no value, which save() takes as
    // nothing to store.
    if (!loaded)
        return;
    const auto &decoded = *loaded;
    if (!decoded) {
        TW_LOG_ERROR("failed to load settings: {}", decoded.error().message);
        return;
    }
    for (const DropAction::Value action : kLoadOrder) {
        // An action missing from the stored value was left out by save() as equal to its built-in
        // binding or without a value, so the built-in characters are shown.
        const auto it = decoded->find(action);
        field(action)->setObjectValue(it != decoded->end()
                ? it->second
                : DropKeys(DropAction(action).defaultKey().characters, std::nullopt));
    }
}

// Answers the binding to store, or none when there is nothing to store for the action.
std::optional<DropKeys> DropKeysPreferenceController::coalesce(
    const std::optional<DropKeys> &setting, DropAction action)
{
    if (!setting)
        return std::nullopt;
    TW_LOG_DEBUG("comparing default setting for {} with current setting: {}", action.rawValue(),
        setting->description());
    // A strict comparison: letter case counts, and an absent modifier set differs from an empty
    // one, unlike in dropkeysettings::matching().
    if (*setting == action.defaultKey())
        return std::nullopt;
    return setting;
}

std::optional<Error> DropKeysPreferenceController::save()
{
    std::map<DropAction::Value, std::optional<DropKeys>> settings;
    for (const DropAction::Value action : kSaveOrder)
        settings[action] = coalesce(field(action)->objectValue(), action);
    const QString description = dropkeysettings::describe(settings);
    TW_LOG_DEBUG("all settings: {}", description);

    dropkeysettings::Bindings bindings;
    for (const auto &[action, keys] : settings) {
        if (keys)
            bindings.emplace(action, *keys);
    }
    // Written even when no binding is left: the empty array replaces bindings stored earlier,
    // which would otherwise come back at the next load.
    if (!defaults().setValue(kKey, dropkeysettings::encode(bindings))) {
        const Error error = settingsWriteError(kKey);
        TW_LOG_ERROR("failed to write dropkeys to settings. settings={} error={}", description,
            error.message);
        analytics::trackEvent(QStringLiteral("dropkey-save-failure"));
        return error;
    }
    return std::nullopt;
}

// The sheet deletes itself when closed, so the returned pointer must not be kept beyond that.
DropKeyBindingSheet *DropKeysPreferenceController::setBinding(QObject *sender)
{
    auto *sheet = new DropKeyBindingSheet(window());
    // The pane or the button may be gone by the time the user saves, hence the guarded pointers.
    sheet->setCallback([pane = QPointer<DropKeysPreferenceController>(this),
                           button = QPointer<QObject>(sender)](const DropKeys &keys) {
        if (!pane || !button)
            return;
        bool ok = false;
        const int tag = button->property("tag").toInt(&ok);
        // A failed toInt() gives 0, which is the tag of info, so ok has to be checked first.
        const auto action = ok ? DropAction::fromTag(tag) : std::nullopt;
        if (DropKeyField *target = action ? pane->field(*action) : nullptr)
            target->setObjectValue(keys);
    });
    // Returns at once; the binding arrives later through the callback.
    sheet->open();
    return sheet;
}

} // namespace tarnwell
