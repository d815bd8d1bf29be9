/*
 * Replaces or balances the characters of an outside text that would disturb the line it is shown
 * in. The three other public functions build on visible(), which swaps one UTF-16 unit for one:
 * fromPeer() relies on the unchanged length for its limit, and isolated() on the line breaks being
 * gone, since a paragraph separator would end its isolate.
 */
#include "core/text/plaintext.h"

namespace tarnwell::plaintext {

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool opensIsolate(char16_t c) { return c == 0x2066 || c == 0x2067 || c == kFirstStrongIsolate; }

} // namespace

QString visible(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QChar(char16_t(0x21B5));
        else if (u < 0x20 || u == 0x7F)
            c = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString isolated(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    out.append(QChar(kFirstStrongIsolate));
    // Isolates of the text's own still open: "a", U+2066, "b" ends with 1, so two U+2069 are
    // appended, the last for the outer isolate.
    int open = 0;
    for (const QChar c : visible(text)) {
        if (opensIsolate(c.unicode())) {
            ++open;
        } else if (c.unicode() == kPopDirectionalIsolate) {
            // One that closes nothing of the text's own would end the outer isolate.
            if (open == 0)
                continue;
            --open;
        }
        out.append(c);
    }
    out.append(QString(open + 1, QChar(kPopDirectionalIsolate)));
    return out;
}

QString menuText(const QString &text) { return visible(text).replace(u'&', QStringLiteral("&&")); }

QString fromPeer(const QString &text)
{
    if (text.size() <= kPeerTextLength)
        return visible(text);
    // Leaves one place for the "…": 499 + 1 = 500.
    qsizetype cut = kPeerTextLength - 1;
    // Never half of a surrogate pair.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return visible(text.left(cut)) + QChar(0x2026);
}

} // namespace tarnwell::plaintext
