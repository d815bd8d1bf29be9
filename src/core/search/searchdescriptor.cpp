/*
 * Hashes a type criterion and a whole descriptor over the same fields that their equality
 * compares.
 */
#include "core/search/searchdescriptor.h"

#include <QHashFunctions>

namespace tarnwell {

size_t qHash(const TypeDescriptor &type, size_t seed)
{
    // directory() fixes the kind and negation, so they add nothing here.
    if (type.isDirectory())
        return qHashMulti(seed, 1);
    return qHashMulti(seed, 0, static_cast<int>(type.fileKind()), type.negated());
}

size_t qHash(const SearchDescriptor &d, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, d.name.has_value());
    if (d.name)
        seed = qHashMulti(seed, d.name->caseSensitive, d.name->options, d.name->negate);
    seed = combine(seed, d.extension.has_value());
    if (d.extension)
        seed = qHashMulti(seed, d.extension->value, d.extension->negate);
    // Pairing value_or(false) with has_value() separates absent (false, false) from a present
    // false (false, true).
    seed = qHashMulti(seed, d.invisible.value_or(false), d.invisible.has_value(),
        d.includePackageContents, d.isPackage.value_or(false), d.isPackage.has_value(),
        d.type.has_value());
    if (d.type)
        seed = combine(seed, *d.type);
    return seed;
}

} // namespace tarnwell
