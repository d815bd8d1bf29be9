/*
 * Ties two pop-ups to two stored settings. viewDidLoad must run first: it finds the pop-ups,
 * attaches each action's raw value to its item and then loads the stored choices. From then on,
 * loading and resetting select items by position, while saving reads the raw value back from the
 * selected item, so the position constants and the attached values have to agree.
 */
#include "app/shell/generalpreferencecontroller.h"

#include <QSignalBlocker>

#include "app/shell/dropaction.h"
#include "app/shell/startupaction.h"
#include "core/platform/userdefaults.h"
#include "core/util/log.h"

namespace tarnwell {

namespace {

// Positions in the pop-ups, which must match the order of the items in the interface file.
constexpr int kStartupNone = 0, kStartupSeparator = 1, kStartupNewList = 2, kStartupFind = 3;
constexpr int kDropInfo = 0, kDropList = 1, kDropSeparator = 2, kDropRename = 3;

// The interface file holds a placeholder item where a separator belongs.
void makeSeparator(QComboBox *popup, int position)
{
    if (position >= popup->count())
        return;
    // One item goes and one comes, so later positions do not move: in the drop pop-up the
    // separator takes 2 and rename stays at 3.
    popup->removeItem(position);
    popup->insertSeparator(position);
}

// A position beyond the pop-up's items is skipped.
void setValue(QComboBox *popup, int position, const QString &rawValue)
{
    if (position < popup->count())
        popup->setItemData(position, rawValue);
}

void select(QComboBox *popup, int position)
{
    // Without the blocker, showing a stored or default choice would send the same change signals
    // as a choice made by the user.
    const QSignalBlocker blocker(popup);
    popup->setCurrentIndex(position);
}

// An item without data, or no current item, gives an empty string.
QString selectedValue(const QComboBox *popup) { return popup->currentData().toString(); }

} // namespace

void GeneralPreferenceController::viewDidLoad()
{
    m_startupActionPopup = outlet<QComboBox>("startupActionPopup");
    m_dropActionPopup = outlet<QComboBox>("dropActionPopup");

    makeSeparator(m_startupActionPopup, kStartupSeparator);
    setValue(m_startupActionPopup, kStartupNone, StartupAction(StartupAction::none).rawValue());
    setValue(
        m_startupActionPopup, kStartupNewList, StartupAction(StartupAction::newList).rawValue());
    setValue(m_startupActionPopup, kStartupFind, StartupAction(StartupAction::find).rawValue());

    makeSeparator(m_dropActionPopup, kDropSeparator);
    setValue(m_dropActionPopup, kDropInfo, DropAction(DropAction::info).rawValue());
    setValue(m_dropActionPopup, kDropList, DropAction(DropAction::list).rawValue());
    setValue(m_dropActionPopup, kDropRename, DropAction(DropAction::rename).rawValue());

    // Comes last, as it selects by position and needs the separators in place.
    revertChanges();
}

void GeneralPreferenceController::revertChanges()
{
    // Stays in force when nothing is stored or the stored text is not a known action.
    int startup = kStartupNone;
    if (const auto stored = defaults().string(QStringLiteral("startupAction"))) {
        if (const auto action = StartupAction::fromRawValue(*stored)) {
            switch (*action) {
            case StartupAction::none:
                startup = kStartupNone;
                break;
            case StartupAction::newList:
                startup = kStartupNewList;
                break;
            case StartupAction::find:
                startup = kStartupFind;
                break;
            }
        }
    }
    select(m_startupActionPopup, startup);

    int drop = kDropInfo;
    if (const auto stored = defaults().string(QStringLiteral("dropAction"))) {
        if (const auto action = DropAction::fromRawValue(*stored)) {
            switch (*action) {
            case DropAction::info:
                drop = kDropInfo;
                break;
            case DropAction::list:
                drop = kDropList;
                break;
            case DropAction::rename:
                drop = kDropRename;
                break;
            // Other drop actions are valid values but have no item here, so the pop-up falls back
            // to info. The stored value is left alone until save() writes what the pop-up shows.
            default:
                TW_LOG_WARNING("unsupported default action: {}", action->rawValue());
                break;
            }
        }
    }
    select(m_dropActionPopup, drop);
}

// Changes only the pop-ups; the settings keep their values until save(), and revertChanges()
// brings those back.
void GeneralPreferenceController::applyDefaults()
{
    select(m_startupActionPopup, kStartupNone);
    select(m_dropActionPopup, kDropInfo);
}

// Stops at the first key that cannot be written. If "dropAction" fails, "startupAction" has
// already been stored with its new value.
std::optional<Error> GeneralPreferenceController::save()
{
    const QString startup = selectedValue(m_startupActionPopup);
    TW_LOG_DEBUG("saving startup action: {}", startup);
    if (!defaults().setValue(QStringLiteral("startupAction"), startup))
        return settingsWriteError(QStringLiteral("startupAction"));

    const QString drop = selectedValue(m_dropActionPopup);
    TW_LOG_DEBUG("saving drop action: {}", drop);
    if (!defaults().setValue(QStringLiteral("dropAction"), drop))
        return settingsWriteError(QStringLiteral("dropAction"));
    return std::nullopt;
}

} // namespace tarnwell
