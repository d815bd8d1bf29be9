#pragma once
// A read-only field that shows one drop-key binding through DropKeyFormatter. Its value is
// the binding itself (or none); without one it keeps the text its interface file gave it.
// The user cannot type into it. GUI thread.

#include <optional>

#include <QLineEdit>

#include "app/shell/dropkeys.h"

namespace tarnwell {

class DropKeyField : public QLineEdit {
    Q_OBJECT
public:
    explicit DropKeyField(QWidget *parent = nullptr);

    const std::optional<DropKeys> &objectValue() const { return m_value; }
    // Shows the binding's text; none leaves the field empty.
    void setObjectValue(std::optional<DropKeys> value);

private:
    std::optional<DropKeys> m_value;
};

} // namespace tarnwell
