#pragma once
// Renders a drop-key binding as this desktop writes key combinations (QKeySequence's native
// text): the held modifiers in Qt's order and words (command = Ctrl, option = Alt,
// shift = Shift, control = Meta), then each character as its key, all joined with "+":
// "Ctrl+Shift+M", "Alt+I", "Meta+L", "Space". Display only; nothing is parsed. GUI thread
// (the words come from the translations).

#include <optional>

#include <QString>

#include "app/shell/dropkeys.h"

namespace tarnwell {

class DropKeyFormatter {
public:
    DropKeyFormatter() = delete;

    static QString string(const DropKeys &keys);
    // None for no binding.
    static std::optional<QString> string(const std::optional<DropKeys> &keys);
};

} // namespace tarnwell
