#include "app/shell/heldkeys.h"

#include <QGuiApplication>

#include "core/platform/logger.h"

// Last: X11 defines macros (None, Bool, Status) that break Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

QList<quint32> readHeldKeyCodes(_XDisplay *display)
{
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    QList<quint32> codes;
    for (int code = minCode; code <= maxCode && code < 256; ++code) {
        if (!((keymap[code / 8] >> (code % 8)) & 1))
            continue;
        const KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
        if (!IsModifierKey(symbol))
            codes << quint32(code);
    }
    return codes;
}

bool readKeyIsDown(_XDisplay *display, quint32 code)
{
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    return code < 256 && ((keymap[code / 8] >> (code % 8)) & 1);
}

namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Runs `read` on this session's X display; `fallback` on any other platform.
template <class T, class Read> T onSessionDisplay(Read read, T fallback)
{
    if (!onX11())
        return fallback;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return fallback;
    T result = read(display);
    XCloseDisplay(display);
    return result;
}

} // namespace

std::optional<QString> SystemKeyboardState::heldCharacters(const Logger &log) const
{
    return onSessionDisplay<std::optional<QString>>(
        [&log](Display *display) { return readHeldCharacters(display, log); }, std::nullopt);
}

QList<quint32> SystemKeyboardState::heldKeyCodes() const
{
    return onSessionDisplay<QList<quint32>>(readHeldKeyCodes, {});
}

SystemKeyboardState::~SystemKeyboardState()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool SystemKeyboardState::isKeyDown(quint32 nativeScanCode) const
{
    if (!m_display && onX11())
        m_display = XOpenDisplay(nullptr);
    return m_display && readKeyIsDown(m_display, nativeScanCode);
}

ModifierKeys SystemKeyboardState::heldModifiers() const
{
    // Asks the window system for the present state; keyboardModifiers() would report only what
    // past events have told Qt.
    return ModifierKeys::fromQt(QGuiApplication::queryKeyboardModifiers());
}

} // namespace tarnwell
