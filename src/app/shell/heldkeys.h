#pragma once
// The keys held down when items are opened at launch. Modifiers come from Qt; characters
// from the X11 key map (XQueryKeymap), each held key's symbol taken at group 0, level 0
// (so "i", not "I") and turned into text with xkbcommon, in ascending key-code order; the
// held keys' codes are read the same way. No event is ever synthesised. Wayland and
// headless platforms report no characters and no codes.
// GUI thread.

#include <optional>

#include <QList>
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
    // The native scan codes of the held keys that are not modifiers; none where the
    // platform does not tell.
    virtual QList<quint32> heldKeyCodes() const { return {}; }
    // Whether the key of that native scan code is down now.
    virtual bool isKeyDown(quint32 nativeScanCode) const
    {
        (void)nativeScanCode;
        return false;
    }
};

// The keyboard of the session the application runs in.
class SystemKeyboardState final : public KeyboardState {
public:
    SystemKeyboardState() = default;
    SystemKeyboardState(const SystemKeyboardState &) = delete;
    SystemKeyboardState &operator=(const SystemKeyboardState &) = delete;
    ~SystemKeyboardState() override;

    std::optional<QString> heldCharacters(const Logger &log) const override;
    ModifierKeys heldModifiers() const override;
    QList<quint32> heldKeyCodes() const override;
    // Asked often while keys are guarded, so the connection to X is kept once made.
    bool isKeyDown(quint32 nativeScanCode) const override;

private:
    mutable _XDisplay *m_display = nullptr;
};

// The characters held on an X11 display.
std::optional<QString> readHeldCharacters(_XDisplay *display, const Logger &log);
// The key codes held on an X11 display, modifier keys left out, in ascending order.
QList<quint32> readHeldKeyCodes(_XDisplay *display);
bool readKeyIsDown(_XDisplay *display, quint32 code);

} // namespace tarnwell
