/*
 * Links check boxes and their marks with pending edits in both directions: drawing goes from the
 * changes map to the controls, and a toggle goes from the control's dynamic property to the store
 * as a FieldUpdated.
 */
#include "app/info/panecontrols.h"

#include <QCheckBox>
#include <QLabel>
#include <QSizePolicy>
#include <QVariant>

#include "app/info/infowindowevents.h"
#include "core/text/localized.h"

namespace tarnwell {

void prepareChangedMarker(QLabel *marker)
{
    marker->setText(QStringLiteral("\u25CF"));
    marker->setStyleSheet(QStringLiteral("color: #d08000;"));
    marker->setToolTip(localized(QT_TRANSLATE_NOOP("Localizable", "Changed")));
    // Its place is kept while it is hidden, so nothing beside it moves when it shows.
    QSizePolicy policy = marker->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    marker->setSizePolicy(policy);
    marker->hide();
}

void drawFlag(QCheckBox *checkbox, QLabel *marker, const QMap<EditableField, FieldValue> &changes,
    EditableField field, bool onDisk)
{
    const auto it = changes.constFind(field);
    const bool *pending = it == changes.cend() ? nullptr : it->toBool();
    // An entry that is not a Boolean leaves the disk value in the box, yet the mark still shows.
    // setChecked emits toggled when the state changes, but not clicked.
    checkbox->setChecked(pending ? *pending : onDisk);
    marker->setVisible(it != changes.cend());
}

void fireFlagToggled(InfoWindowStore *reactor, const QCheckBox *sender)
{
    const std::optional<EditableField> field = sender ? editableFieldOf(sender) : std::nullopt;
    if (field && reactor)
        reactor->fire(info::FieldUpdated(*field, sender->isChecked()));
}

std::optional<EditableField> editableFieldOf(const QObject *control)
{
    bool ok = false;
    // A missing property clears ok; its 0 must not be taken for a raw value.
    const int raw = control->property(kEditableFieldProperty).toInt(&ok);
    return ok ? editableFieldFromRawValue(raw) : std::nullopt;
}

} // namespace tarnwell
