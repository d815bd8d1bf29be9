/*
 * Takes a snapshot of the keyboard at the moment of the call, without waiting for key events.
 * Characters come from a short-lived X11 connection of its own, modifiers from Qt. The key map is
 * walked bit by bit, and each held key that produces text adds it to the result.
 */
#include "app/shell/heldkeys.h"

#include <QGuiApplication>

#include "core/platform/logger.h"

// Last: X11 defines macros (None, Bool, Status) that break Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

namespace tarnwell {

std::optional<QString> readHeldCharacters(_XDisplay *display, const Logger &log)
{
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    QString result;
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    // The key map has 32 bytes of 8 bits, so codes end at 255; the bound also keeps the cast to
    // the one-byte KeyCode exact.
    for (int code = minCode; code <= maxCode && code < 256; ++code) {
        log.trace(QStringLiteral("checking char code %1...").arg(code));
        // Key code 38, for example, is bit 6 of byte 4.
        const bool down = (keymap[code / 8] >> (code % 8)) & 1;
        log.trace(QStringLiteral("charCode keyState: %1 => %2")
                      .arg(code)
                      .arg(down ? QStringLiteral("true") : QStringLiteral("false")));
        if (!down)
            continue;
        const KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
        if (symbol == NoSymbol)
            continue;
        char utf8[16] = {};
        // Modifier keys and other keys without text give nothing.
        if (xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(symbol), utf8, sizeof utf8) <= 1)
            continue;
        const QString characters = QString::fromUtf8(utf8);
        log.trace(QStringLiteral("detected character pressed: ") + characters);
        result += characters;
    }
    log.debug(QStringLiteral("current keyboard state: ") + result);
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<QString> SystemKeyboardState::heldCharacters(const Logger &log) const
{
    // Checked first because a Wayland session may also offer an X display, which XOpenDisplay
    // would then open.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    auto characters = readHeldCharacters(display, log);
    XCloseDisplay(display);
    return characters;
}

ModifierKeys SystemKeyboardState::heldModifiers() const
{
    // Asks the window system for the present state; keyboardModifiers() would report only what
    // past events have told Qt.
    return ModifierKeys::fromQt(QGuiApplication::queryKeyboardModifiers());
}

} // namespace tarnwell
