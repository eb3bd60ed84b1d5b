#pragma once

#include <filesystem>
#include <string_view>

// Writes the whole content to a fresh temporary file in the same folder, flushes it to disk and
// renames it over the target, so a crash while writing never leaves the old file half
// overwritten. The temporary file gets a unique name and is created exclusively: two games
// writing at once, or a link planted under the temporary name, can neither mix nor redirect the
// contents. Returns false, leaving the target untouched, when the folder cannot be written.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view content);
