// Entry of the core suite: an isolated home and a QCoreApplication for event-loop tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "support/testenvironment.h"

int main(int argc, char **argv)
{
    const QString home = tarnwell::test::isolateEnvironment();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    QDir(home).removeRecursively();
    return rc;
}
