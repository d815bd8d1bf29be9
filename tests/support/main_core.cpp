// Entry of the core suite: an isolated home and a QCoreApplication for event-loop tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QThreadPool>

#include "core/fs/sizewalks.h"
#include "support/testenvironment.h"

int main(int argc, char **argv)
{
    const QString home = tarnwell::test::isolateEnvironment();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Work a test left on the pools (details of rows it showed, a walk) ends before Qt's
    // globals go; a task still running at exit would use them after their destruction.
    tarnwell::finishBackgroundWork();
    QDir(home).removeRecursively();
    return rc;
}
