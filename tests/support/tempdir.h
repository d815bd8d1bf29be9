#pragma once
// A unique temporary folder per test: made in SetUp, removed in TearDown (and the removal
// checked). Files are made with given bytes, times and extended attributes.

#include <map>
#include <optional>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "core/fs/path.h"
#include "core/text/timestamp.h"

namespace tarnwell::test {

struct FileTimes {
    std::optional<Timestamp> accessed;
    std::optional<Timestamp> modified;
};

class TempDir : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute native path of `relative` inside the folder.
    QByteArray at(const QByteArray &relative) const;
    Path path(const QByteArray &relative) const;
    const QByteArray &root() const { return m_root; }

    // Creates the file (and missing parent folders) with the bytes, times and attributes
    // (attribute names as stored on disk, e.g. "user.com.apple.FinderInfo").
    Path createFile(const QByteArray &relative, const QByteArray &bytes = {},
        const FileTimes &times = {}, const std::map<QByteArray, QByteArray> &attributes = {});
    Path createFolder(const QByteArray &relative);
    Path createSymlink(const QByteArray &relative, const QByteArray &target);
    QByteArray readFile(const QByteArray &relative) const;

    // Whether the folder's file system takes user extended attributes.
    bool supportsUserXattrs() const;

private:
    QByteArray m_root;
};

// TempDir plus a second folder on /dev/shm, another file system than the build tree's, for
// what crosses devices. Skips the test where /dev/shm is missing or is the same file system;
// the second folder is removed in TearDown.
class CrossDeviceDir : public TempDir {
protected:
    void SetUp() override;
    void TearDown() override;

    QByteArray m_shm;
};

// Whether `folder`'s file system takes user extended attributes.
bool takesUserAttributes(const QByteArray &folder);

// Skips the test with a reason when the temporary folder cannot hold user attributes.
#define TARNWELL_REQUIRE_USER_XATTRS()                                                             \
    do {                                                                                           \
        if (!supportsUserXattrs())                                                                 \
            GTEST_SKIP() << "the temporary folder's file system has no user extended attributes";  \
    } while (0)

} // namespace tarnwell::test
