// Entry of the app suite: an isolated home and a QApplication (offscreen unless a test
// binary is started with another platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "support/testenvironment.h"

int main(int argc, char **argv)
{
    const QString home = tarnwell::test::isolateEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    QDir(home).removeRecursively();
    return rc;
}
