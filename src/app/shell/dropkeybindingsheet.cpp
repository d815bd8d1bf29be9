/*
 * Captures a key combination by filtering the whole application's key events and keeping those
 * aimed at widgets of this sheet. The filter sends modifier keys to flagsChanged and presses of
 * other keys to keyDown. Both update m_letters and m_modifiers, which capturedKeys turns into the
 * binding that is displayed and that save passes to the callback. Added modifiers count at once,
 * while other modifier changes wait in the debouncer. The filter is installed in the constructor
 * and removed when the dialog finishes or is destroyed, whichever comes first.
 */
#include "app/shell/dropkeybindingsheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/shell/dropkeyformatter.h"
#include "app/shell/modifierkeys.h"
#include "core/util/log.h"

#include "ui_DropKeyBindingSheet.h"

namespace tarnwell {

namespace {

// Flags outside this set, such as the keypad flag, don't count as a held modifier when a release
// is judged.
constexpr Qt::KeyboardModifiers kHeldMask
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The modifier a modifier key stands for; none for other keys.
std::optional<Qt::KeyboardModifier> modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return Qt::MetaModifier;
    default:
        return std::nullopt;
    }
}

// AltGr and the lock keys have no flag in modifierOfKey but must still count here. Otherwise
// pressing one would reach keyDown and wipe the captured letter.
bool isModifierKey(int key)
{
    return modifierOfKey(key) || key == Qt::Key_AltGr || key == Qt::Key_CapsLock
        || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock;
}

// The text is tested as well as the key code, so a combination that types a tab or escape
// character also passes through uncaptured.
bool passesThrough(const QKeyEvent &event)
{
    const int key = event.key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape
        || event.text().contains(u'\t') || event.text().contains(u'\x1b');
}

// Qt reports a modifier key's own event with the state either before or after it; the held
// set is the same either way once the key itself is added or taken away.
Qt::KeyboardModifiers flagsAfter(const QKeyEvent &event)
{
    Qt::KeyboardModifiers flags = event.modifiers();
    if (const auto own = modifierOfKey(event.key()))
        flags.setFlag(*own, event.type() == QEvent::KeyPress);
    return flags;
}

// The key's character as if no modifier but shift applied: Qt's key code is that character
// (upper-case for letters) for every key that types one.
QString charactersIgnoringModifiers(const QKeyEvent &event)
{
    // Codes from Key_Escape upwards are keys without a character, such as F5, and surrogates are
    // not characters by themselves; both give an empty string. Key_M is 0x4D and gives "M".
    const int key = event.key();
    if (key <= 0 || key >= Qt::Key_Escape || (key >= 0xD800 && key <= 0xDFFF))
        return {};
    const char32_t c = static_cast<char32_t>(key);
    return QString::fromUcs4(&c, 1);
}

bool isAlphanumeric(const QString &character)
{
    // Combining marks are accepted along with letters and digits. An empty string is refused.
    for (const char32_t c : character.toUcs4()) {
        if (!QChar::isLetterOrNumber(c) && !QChar::isMark(c))
            return false;
    }
    return !character.isEmpty();
}

} // namespace

DropKeyBindingSheet::DropKeyBindingSheet(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::DropKeyBindingSheet>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setFocusPolicy(Qt::StrongFocus);
    m_combination = findChild<QLabel *>(QStringLiteral("combination"));
    if (auto *button = findChild<QPushButton *>(QStringLiteral("saveButton")))
        connect(button, &QPushButton::clicked, this, &DropKeyBindingSheet::save);
    if (auto *button = findChild<QPushButton *>(QStringLiteral("cancelButton")))
        connect(button, &QPushButton::clicked, this, &DropKeyBindingSheet::cancel);
    connect(this, &QDialog::finished, this, &DropKeyBindingSheet::removeMonitors);

    // Key events go to the focused child, not to the dialog, so the filter sits on the application
    // and eventFilter sorts out the sheet's own.
    qApp->installEventFilter(this);
    m_monitoring = true;
    recalculateDisplayString();
}

DropKeyBindingSheet::~DropKeyBindingSheet() { removeMonitors(); }

void DropKeyBindingSheet::removeMonitors()
{
    // Runs on finished and again from the destructor; the flag makes the second call do nothing.
    if (!m_monitoring)
        return;
    qApp->removeEventFilter(this);
    m_monitoring = false;
}

QString DropKeyBindingSheet::combinationText() const
{
    return m_combination ? m_combination->text() : QString();
}

bool DropKeyBindingSheet::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // Only keys typed into this sheet are captured.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (passesThrough(key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept(); // the key is ours, not a menu shortcut's
        return true;
    }
    if (isModifierKey(key.key())) {
        flagsChanged(flagsAfter(key));
    } else if (type == QEvent::KeyPress) {
        keyDown(key);
    }
    // Consuming the event keeps it from the focused child, so Space is captured instead of
    // pressing a focused button.
    return true;
}

void DropKeyBindingSheet::keyDown(const QKeyEvent &event)
{
    TW_LOG_VERBOSE("keys down. {} + {}", describeFlags(event.modifiers()),
        event.text().isEmpty() ? QStringLiteral("none")
                               : QStringLiteral("[") + event.text() + u']');
    QStringList letters;
    for (const char32_t c : charactersIgnoringModifiers(event).toUcs4()) {
        // Upper-casing can lengthen the text, as "ß" becomes "SS", so the result is handled as a
        // string.
        const QString character = QString::fromUcs4(&c, 1).toUpper();
        if (character == QStringLiteral(" ") || isAlphanumeric(character))
            letters << character;
    }
    // Each press replaces the letters: M then N leaves N. A key with no letter, digit or space
    // leaves the list empty.
    m_letters = letters;
    m_modifiers = event.modifiers();
    recalculateDisplayString();
}

void DropKeyBindingSheet::flagsChanged(Qt::KeyboardModifiers flags)
{
    TW_LOG_VERBOSE("flags changed: {} rawValue: {}", describeFlags(flags), flags.toInt());
    if (flags & ~m_modifiers) {
        // An earlier release would otherwise take away the key just added.
        m_modifierDebouncer.setHandler({});
        m_modifiers = flags;
        recalculateDisplayString();
        return;
    }
    // With Ctrl+Shift displayed, releasing Shift queues Ctrl alone. If Ctrl follows within the
    // interval, the new handler carries no held modifier and changes nothing, so Ctrl+Shift stays.
    m_modifierDebouncer.setHandler([this, flags] {
        if (flags & kHeldMask) {
            m_modifiers = flags;
            recalculateDisplayString();
        }
    });
    m_modifierDebouncer.renewInterval();
}

// Shown as the pane's field will show it once saved.
DropKeys DropKeyBindingSheet::capturedKeys() const
{
    const QString characters = m_letters.join(QString());
    return DropKeys(characters.isEmpty() ? std::nullopt : std::optional<QString>(characters),
        ModifierKeys::fromQt(m_modifiers));
}

void DropKeyBindingSheet::recalculateDisplayString()
{
    if (m_combination)
        m_combination->setText(DropKeyFormatter::string(capturedKeys()));
}

void DropKeyBindingSheet::save()
{
    // The callback runs before accept(), while the captured state is still intact.
    if (m_callback)
        m_callback(capturedKeys());
    accept();
}

void DropKeyBindingSheet::cancel() { reject(); }

QString DropKeyBindingSheet::describeFlags(Qt::KeyboardModifiers flags)
{
    // The table's order sets the order of the names; flags not listed are left out.
    static const std::pair<Qt::KeyboardModifier, const char *> kNames[] = {
        { Qt::ControlModifier, ".command" },
        { Qt::MetaModifier, ".control" },
        { Qt::ShiftModifier, ".shift" },
        { Qt::KeypadModifier, ".keypad" },
        { Qt::AltModifier, ".option" },
        { Qt::GroupSwitchModifier, ".groupSwitch" },
    };
    QStringList names;
    for (const auto &[flag, name] : kNames) {
        if (flags.testFlag(flag))
            names << QLatin1String(name);
    }
    return u'[' + names.join(u',') + u']';
}

} // namespace tarnwell
