#pragma once
// Renders a drop-key binding for display: one glyph per held modifier in the order option
// ⌥, control ⌃, command ⌘, shift ⇧, then a space and the characters joined with "+", the
// first space character written as the word "space". Display only; nothing is parsed.
// Any thread.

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
    // The glyph of a one-flag set; empty for anything else.
    static QString glyph(ModifierKeys flag);
    // The localised word shown for a captured space.
    static QString spaceWord();
};

} // namespace tarnwell
