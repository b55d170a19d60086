#pragma once
// Settings read back from the registry are checked before they are used. A store damaged or
// edited by hand may hold anything, and a value the program never writes (a text of a
// megabyte, an hour of 99) must not reach a window, a menu or a file name. A bad value is
// dropped, so its control keeps its default; good values are kept as they are.

#include <cstddef>
#include <string>

class TStrings;

// The longest text kept in one stored setting (a name, a comment, a message, a path).
inline constexpr size_t MaxStoredText = 1024;

// Whether a stored value of one of the tracker's windows may be restored, by its name: the
// countdown's and the alarm's fields hold nothing or a number in their ranges; every other
// text ("..._Text", "..._Caption") is a single line of at most MaxStoredText bytes without
// control characters. Other values are checked where they are read.
bool StoredValueFits(const std::string& name, const std::string& value);
// Drops the lines that do not fit as stored texts.
void KeepFittingLines(TStrings& lines);
