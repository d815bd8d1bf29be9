#pragma once
// The keys held down when items are opened at launch. Modifiers come from Qt; characters
// from the X11 key map (XQueryKeymap), each held key's symbol taken at group 0, level 0
// (so "i", not "I") and turned into text with xkbcommon, in ascending key-code order. No
// event is ever synthesised. Wayland and headless platforms report no characters.
// GUI thread.

#include <optional>

#include <QString>

#include "app/shell/modifierkeys.h"

struct _XDisplay;

namespace tarnwell {

class Logger;

class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    // The characters of the held keys; none when there are none.
    virtual std::optional<QString> heldCharacters(const Logger &log) const = 0;
    virtual ModifierKeys heldModifiers() const = 0;
};

// The keyboard of the session the application runs in.
class SystemKeyboardState final : public KeyboardState {
public:
    std::optional<QString> heldCharacters(const Logger &log) const override;
    ModifierKeys heldModifiers() const override;
};

// The characters held on an X11 display.
std::optional<QString> readHeldCharacters(_XDisplay *display, const Logger &log);

} // namespace tarnwell
