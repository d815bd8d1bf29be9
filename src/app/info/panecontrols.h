#pragma once
// Small pieces the info window's panes share: the mark beside a control whose value has a
// pending edit, and the EditableField a control stands for. GUI thread.

#include <optional>

#include "app/info/editablefield.h"

class QLabel;
class QObject;

namespace tarnwell {

// The dynamic property that carries a control's EditableField raw value.
inline constexpr char kEditableFieldProperty[] = "editableField";

// Gives a label the look of the changed-value mark, hidden until a redraw shows it.
void prepareChangedMarker(QLabel *marker);

// The field whose raw value the control carries; none for a missing or unknown one.
std::optional<EditableField> editableFieldOf(const QObject *control);

} // namespace tarnwell
