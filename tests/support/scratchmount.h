#pragma once
// A file system mounted for the length of a test (tmpfs, ramfs, a loop-mounted image), to
// meet what the build tree's file system cannot show: another device, no user attributes,
// case folding, a label. Mounting needs privilege: where it fails, ok() is false and
// reason() says why, for GTEST_SKIP. Unmounted (lazily) when it ends.

#include <string>

#include <QByteArray>
#include <QString>

namespace tarnwell::test {

class ScratchMount {
public:
    // Mounts a `type` file system (tmpfs, ramfs) at `folder`, which must exist.
    ScratchMount(const QByteArray &folder, const char *type, const char *options = "");
    // Binds the folder `source` at `folder`, which must exist.
    static ScratchMount bind(const QByteArray &source, const QByteArray &folder);
    // Makes a small ext4 image labelled `label` in `image` and loop-mounts it at `folder`.
    static ScratchMount ext4Image(
        const QByteArray &image, const QByteArray &folder, const QString &label);
    // A journaled ext4 image of `megabytes`, as a disk that can lose power would hold.
    static ScratchMount journaledExt4Image(
        const QByteArray &image, const QByteArray &folder, int megabytes);
    // Loop-mounts an image made before at `folder`.
    static ScratchMount loopImage(const QByteArray &image, const QByteArray &folder);
    ScratchMount(ScratchMount &&other) noexcept;
    ~ScratchMount();

    bool ok() const { return m_reason.empty(); }
    const std::string &reason() const { return m_reason; }
    // Unmounts now; true when that worked.
    bool unmount();

    // Makes the empty folder `folder` fold case, where its file system can (a tmpfs mounted
    // with "casefold"); false where it cannot.
    static bool foldCase(const QByteArray &folder);

private:
    ScratchMount() = default;
    QByteArray m_folder;
    std::string m_reason;
};

} // namespace tarnwell::test
