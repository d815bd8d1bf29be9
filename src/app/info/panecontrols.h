#pragma once
// Small pieces the info window's panes share: the mark beside a control whose value has a
// pending edit, and the EditableField a control stands for. GUI thread.

#include <optional>

#include <QMap>

#include "app/info/editablefield.h"
#include "app/info/fieldvalue.h"
#include "app/info/infowindowcommands.h"

class QCheckBox;
class QLabel;
class QObject;

namespace tarnwell {

// The dynamic property that carries a control's EditableField raw value.
inline constexpr char kEditableFieldProperty[] = "editableField";

// Gives a label the look of the changed-value mark, hidden until a redraw shows it.
void prepareChangedMarker(QLabel *marker);

// Checks the box by the pending Boolean for `field` when there is one, else by `onDisk`;
// the mark shows while there is any pending entry for the field.
void drawFlag(QCheckBox *checkbox, QLabel *marker, const QMap<EditableField, FieldValue> &changes,
    EditableField field, bool onDisk);

// The action of a flag check box: FieldUpdated for the field `sender` carries, true exactly
// when it is checked. Nothing for a box without a known field, or without a store.
void fireFlagToggled(InfoWindowStore *reactor, const QCheckBox *sender);

// The field whose raw value the control carries; none for a missing or unknown one.
std::optional<EditableField> editableFieldOf(const QObject *control);

} // namespace tarnwell
