/*
 * Turns a std::type_info into readable text through the C++ ABI demangler, and can cut the leading
 * namespaces off that text. A name that fails to demangle comes back raw.
 */
#include "core/util/typename.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace tarnwell {

QString typeName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must go back through free, not
    // delete.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
}

QString unqualifiedTypeName(const std::type_info &type)
{
    const QString name = typeName(type);
    // The namespaces end at the last "::" before any template arguments.
    const qsizetype templateStart = name.indexOf(u'<');
    const QString head = templateStart < 0 ? name : name.left(templateStart);
    const qsizetype scope = head.lastIndexOf(QStringLiteral("::"));
    return scope < 0 ? name : name.mid(scope + 2);
}

} // namespace tarnwell
