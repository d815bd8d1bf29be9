#pragma once
// Names, paths and texts from outside, shown as what they are. A label reads text that looks
// like markup as rich text, a line break splits a name over two lines or cuts it short in a
// one-line view, and bidirectional controls reorder the text around them. Pure functions;
// any thread.

#include <QString>

namespace tarnwell::plaintext {

// The text on one line: every line break (LF, CR, U+0085, U+2028, U+2029) as "↵" (U+21B5)
// and every other control character as U+FFFD, marks the desktop's fonts have (the control
// pictures of U+2400 are missing from most).
QString visible(const QString &text);

// visible(text) as one directional isolate (U+2068 ... U+2069): whatever bidirectional
// controls it holds, it reorders nothing around it. Its own isolates are balanced first, so
// none of them can end the outer one early or leave it open.
QString isolated(const QString &text);

// visible(text) for a menu item's or a button's title, where "&" would mark a shortcut key.
QString menuText(const QString &text);

// A text a peer sent (a file manager's error, say), fit to show and to log: at most
// kPeerTextLength characters, the cut marked with "…", on one line.
inline constexpr qsizetype kPeerTextLength = 500;
QString fromPeer(const QString &text);

} // namespace tarnwell::plaintext
