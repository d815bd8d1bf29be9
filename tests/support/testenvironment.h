#pragma once
// Points HOME and the XDG folders into a fresh temporary folder before any test runs,
// so no test touches the real home, trash, settings or logs.

#include <QString>

namespace tarnwell::test {

// Sets up the environment; call first thing in main. Returns the temporary home.
QString isolateEnvironment();

} // namespace tarnwell::test
