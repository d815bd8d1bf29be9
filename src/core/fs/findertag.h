#pragma once
// A Finder tag with its optional label colour. Colours compare and hash by their hex text
// alone; tags by name and colour.

#include <optional>

#include <QHash>
#include <QString>

namespace tarnwell {

struct Color {
    QString hex; // "#" and six upper-case hexadecimal digits
    QString name; // the label colour's name; not compared

    friend bool operator==(const Color &a, const Color &b) { return a.hex == b.hex; }
};

inline size_t qHash(const Color &c, size_t seed = 0) { return qHash(c.hex, seed); }

struct FinderTag {
    QString name;
    std::optional<Color> color;

    friend bool operator==(const FinderTag &a, const FinderTag &b)
    {
        return a.name == b.name && a.color == b.color;
    }
};

inline size_t qHash(const FinderTag &t, size_t seed = 0)
{
    seed = qHashMulti(seed, t.name);
    return t.color ? qHashMulti(seed, 1, t.color->hex) : qHashMulti(seed, 0);
}

} // namespace tarnwell
