#pragma once

#include <QString>

// How a text shows on one line: a value in a grid cell (apart from the value that copying takes), a name
// in a list.

// The first MaxChars characters of Text; a pair of surrogates is never cut in half.
QString CutText(const QString& Text, int MaxChars);

// The mark that ends a text shown cut short.
inline constexpr char16_t CutMark = u'\u2026'; // …

// Text when it has at most MaxChars characters (or MaxChars is negative); otherwise its first MaxChars
// characters (a pair of surrogates is never cut in half) followed by CutMark. Every text shown cut short is
// cut here.
QString CutWithMark(QString Text, int MaxChars);

// The mark a cell shows in place of a line break.
inline constexpr char16_t LineBreakMark = u'\u21B5'; // ↵

// Text on one line, as a grid cell shows it: each line break (CR LF, CR, LF, vertical tab, form feed, next
// line, line and paragraph separator) becomes LineBreakMark and each tab a space, so a cell of several lines
// shows all of them instead of its first line alone.
QString OneLineText(QString Text);

// The most characters a cell or a name shows. Showing and measuring a text cost what its length costs, and
// a value or a name may be megabytes long.
inline constexpr int MaxDisplayChars = 255;

// A value or a name as a cell, a list or a caption shows it: OneLineText of its first MaxDisplayChars
// characters, followed by CutMark when Text is longer. Only what is shown is cut: copying, SQL and
// completion take the whole text.
QString ShownText(QString Text);

// The most characters a message box shows of a message: one that holds a name or a value of megabytes shows
// its start, as no one reads further.
inline constexpr int MaxMessageChars = 1000;
// A message as a box shows it: its first MaxMessageChars characters, its lines kept, followed by CutMark
// when the message is longer.
QString ShownMessage(const QString& Message);
