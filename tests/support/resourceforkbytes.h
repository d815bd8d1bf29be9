/*
 * Supplies one fixed resource fork as literal bytes, independent of buildFork, so a test can check
 * a reader against data that the builder did not produce.
 */
#pragma once
// Resource forks for tests of what reads them, as the bytes stored on disk.

#include <QByteArray>

namespace tarnwell::test {

// A fork with one "vers" resource whose short version text is "1.2".
inline QByteArray versionFork()
{
    // The adjacent literals join into one hex string before decoding, so the row breaks have no
    // effect on the result. fromHex keeps zero bytes, which a plain C string would end at. Each
    // byte needs both its digits: a dropped one shifts the pairing of others. The format locates
    // its parts by stored offsets and lengths, so inserting or removing bytes means updating those
    // too.
    return QByteArray::fromHex("00000020"
                               "00000040"
                               "0000001F"
                               "0000004B"
                               "00000000000000000000000000000000"
                               "00000013"
                               "01028000"
                               "0000"
                               "03312E32"
                               "08312E322C20A92054"
                               "00000004"
                               "6E6F7465"
                               "00"
                               "000000000000000000000000000000000000000000000000"
                               "001C"
                               "0046"
                               "0001"
                               "76657273"
                               "0000"
                               "0012"
                               "43454B49"
                               "0000"
                               "001E"
                               "0001"
                               "FFFF"
                               "00"
                               "000000"
                               "00000000"
                               "0080"
                               "0000"
                               "20"
                               "000017"
                               "00000000"
                               "044E9A7465");
}

} // namespace tarnwell::test
