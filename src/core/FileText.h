#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small readers and writers shared by the bot's text files (results, learnt mining points).

// Names taken from outside input (an opponent's name) are capped so a file name stays well within
// every file system's limit.
constexpr std::size_t kMaxFileNamePart = 64;

// The text as it may stand in a file name without leaving its folder: letters, digits, '_', '.'
// and '-' are kept, every other character becomes '_'; "." and ".." become "_" and "__".
std::string safeFileName(std::string_view text);

// Reads one decimal integer after optional blanks, with an optional sign, and consumes it.
// Fails, consuming nothing useful, when there is no number or it does not fit a 32-bit int.
bool readInt(std::string_view& line, int& value);
