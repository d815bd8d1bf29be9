#include "app/shell/dropkeyformatter.h"

#include <QKeySequence>
#include <QStringList>

namespace tarnwell {

namespace {

QString nativeText(QKeyCombination combination)
{
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

// A character as the key that types it is named: letters upper-case, a space by its key's
// name.
QString keyText(char32_t c)
{
    if (c == U' ')
        return nativeText(QKeyCombination(Qt::Key_Space));
    return QString::fromUcs4(&c, 1).toUpper();
}

} // namespace

QString DropKeyFormatter::string(const DropKeys &keys)
{
    QStringList parts;
    if (keys.modifiers && !keys.modifiers->isEmpty()) {
        // Qt names the modifiers of a combination without a key as "Ctrl+Shift+".
        QString words = nativeText(QKeyCombination(keys.modifiers->toQt(), Qt::Key(0)));
        while (words.endsWith(u'+'))
            words.chop(1);
        parts << words;
    }
    if (keys.characters) {
        for (const char32_t c : keys.characters->toUcs4())
            parts << keyText(c);
    }
    return parts.join(u'+');
}

std::optional<QString> DropKeyFormatter::string(const std::optional<DropKeys> &keys)
{
    if (!keys)
        return std::nullopt;
    return string(*keys);
}

} // namespace tarnwell
