#pragma once
// Readable names of C++ types for log lines and usage events. Any thread.

#include <typeinfo>

#include <QString>

namespace tarnwell {

// The demangled name with its namespaces: "tarnwell::ListWindowState".
QString typeName(const std::type_info &type);
// The same without the namespaces in front: "ListWindowState", "Holder<tarnwell::Item>".
QString unqualifiedTypeName(const std::type_info &type);

} // namespace tarnwell
