#include "app/shell/dropkeyformatter.h"

#include <QStringList>

#include "core/text/localized.h"

namespace tarnwell {

QString DropKeyFormatter::glyph(ModifierKeys flag)
{
    switch (flag.rawValue()) {
    case ModifierKeys::option:
        return QStringLiteral("\u2325");
    case ModifierKeys::control:
        return QStringLiteral("\u2303");
    case ModifierKeys::command:
        return QStringLiteral("\u2318");
    case ModifierKeys::shift:
        return QStringLiteral("\u21E7");
    default:
        return {};
    }
}

QString DropKeyFormatter::spaceWord() { return localized("space"); }

QString DropKeyFormatter::string(const DropKeys &keys)
{
    QString text;
    if (keys.modifiers) {
        for (const ModifierKeys flag : keys.modifiers->flags())
            text += glyph(flag);
    }
    if (keys.characters) {
        if (!text.isEmpty())
            text += u' ';
        QStringList characters;
        bool spaceShown = false;
        for (const char32_t c : keys.characters->toUcs4()) {
            if (c == U' ' && !spaceShown) {
                characters << spaceWord();
                spaceShown = true;
            } else {
                characters << QString::fromUcs4(&c, 1);
            }
        }
        text += characters.join(u'+');
    }
    return text;
}

std::optional<QString> DropKeyFormatter::string(const std::optional<DropKeys> &keys)
{
    if (!keys)
        return std::nullopt;
    return string(*keys);
}

} // namespace tarnwell
