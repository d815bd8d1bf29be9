/*
 * Turns clicks on two check boxes and two pop-ups into events for the find window's store. The
 * item-type pop-up is filled from a fixed table once the window reports that it has loaded, and
 * its items carry their table index as data, which is how a choice finds its way back to a
 * TypeDescriptor. The package pop-up is read by position and gets no items here. Events leave
 * through m_reactor, set with setReactor().
 */
#include "app/find/itemtyperow.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

#include "app/find/findwindowevents.h"
#include "app/find/findwindowstate.h"
#include "core/store/sharedevents.h"
#include "core/text/localized.h"
#include "core/util/background.h"

namespace tarnwell::findwindow {
namespace {

// One line of the item-type pop-up. A separator still needs a descriptor to fill the field, so it
// holds a directory that descriptorAt() does not hand out.
struct Kind {
    const char *title; // null: a separator
    TypeDescriptor descriptor;
};

// Positions in this table are what the pop-up stores as item data, so they tie the two together:
// "Is stationery" is at 3, after two kinds and a separator.
const std::array<Kind, 10> &kinds()
{
    static const std::array<Kind, 10> table { {
        { QT_TRANSLATE_NOOP("Localizable", "Is a file"), TypeDescriptor::file(FileKind::normal) },
        { QT_TRANSLATE_NOOP("Localizable", "Is a folder"), TypeDescriptor::directory() },
        { nullptr, TypeDescriptor::directory() },
        { QT_TRANSLATE_NOOP("Localizable", "Is stationery"),
            TypeDescriptor::file(FileKind::stationery) },
        { QT_TRANSLATE_NOOP("Localizable", "Is an alias"), TypeDescriptor::file(FileKind::alias) },
        { QT_TRANSLATE_NOOP("Localizable", "Is a symbolic link"),
            TypeDescriptor::file(FileKind::symlink) },
        { nullptr, TypeDescriptor::directory() },
        { QT_TRANSLATE_NOOP("Localizable", "Is not stationery"),
            TypeDescriptor::file(FileKind::stationery, true) },
        { QT_TRANSLATE_NOOP("Localizable", "Is not an alias"),
            TypeDescriptor::file(FileKind::alias, true) },
        { QT_TRANSLATE_NOOP("Localizable", "Is not a symbolic link"),
            TypeDescriptor::file(FileKind::symlink, true) },
    } };
    return table;
}

} // namespace

ItemTypeRow::ItemTypeRow(Outlets outlets, QObject *parent)
    : QObject(parent)
    , m_outlets(outlets)
{
    connect(m_outlets.itemTypeEnabledCheckbox, &QCheckBox::clicked, this,
        [this] { itemTypeCriterionChanged(m_outlets.itemTypeEnabledCheckbox); });
    connect(m_outlets.itemTypePopup, &QComboBox::activated, this,
        [this] { itemTypeCriterionChanged(m_outlets.itemTypePopup); });
    connect(m_outlets.packageRequirementEnabledCheckbox, &QCheckBox::clicked, this,
        &ItemTypeRow::packageRequirementCriterionChanged);
    connect(m_outlets.packageRequirementPopup, &QComboBox::activated, this,
        &ItemTypeRow::packageRequirementCriterionChanged);
}

void ItemTypeRow::middleware(const Event &event, const FindWindowState &)
{
    const auto *windowEvent = event.as<WindowEvents>();
    if (!windowEvent || windowEvent->kind() != WindowEvents::Case::loaded)
        return;
    // The guarded pointer covers a row that is destroyed before the main thread gets to the call.
    runOnMainThread([row = QPointer<ItemTypeRow>(this)] {
        if (row)
            row->populatePopups();
    });
}

void ItemTypeRow::populatePopups()
{
    QComboBox *popup = m_outlets.itemTypePopup;
    popup->clear();
    for (int i = 0; i < static_cast<int>(kinds().size()); ++i) {
        const Kind &kind = kinds()[static_cast<size_t>(i)];
        // A separator gets no index as data, which is how descriptorAt() recognises it.
        if (!kind.title)
            popup->insertSeparator(popup->count());
        else
            popup->addItem(localized(kind.title), i);
    }
}

std::optional<TypeDescriptor> ItemTypeRow::descriptorAt(int index) const
{
    bool ok = false;
    // Index -1 (nothing selected) and separators have no data, so toInt() clears ok and the result
    // is nullopt.
    const int row = m_outlets.itemTypePopup->itemData(index, Qt::UserRole).toInt(&ok);
    if (!ok || row < 0 || row >= static_cast<int>(kinds().size())
        || !kinds()[static_cast<size_t>(row)].title)
        return std::nullopt;
    return kinds()[static_cast<size_t>(row)].descriptor;
}

void ItemTypeRow::itemTypeCriterionChanged(QObject *sender)
{
    const std::optional<TypeDescriptor> descriptor
        = descriptorAt(m_outlets.itemTypePopup->currentIndex());
    if (!descriptor)
        return;
    // Choosing a kind switches the criterion on; a click on the box itself keeps the state the
    // user gave it. setChecked() does not emit clicked, so one event goes out.
    if (sender != m_outlets.itemTypeEnabledCheckbox)
        m_outlets.itemTypeEnabledCheckbox->setChecked(true);
    m_reactor.fire(
        FileKindCriterionUpdate(m_outlets.itemTypeEnabledCheckbox->isChecked(), *descriptor));
}

void ItemTypeRow::packageRequirementCriterionChanged()
{
    // Unlike the item-type row, choosing from this pop-up leaves the box as it is.
    m_reactor.fire(
        PackageRequirementCriterionUpdated(m_outlets.packageRequirementEnabledCheckbox->isChecked(),
            m_outlets.packageRequirementPopup->currentIndex() == 0));
}

} // namespace tarnwell::findwindow
