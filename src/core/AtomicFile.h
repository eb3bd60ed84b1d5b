#pragma once

#include <filesystem>
#include <string_view>

// Writes the whole content to a temporary file in the same folder and renames it over the
// target, so a crash while writing never leaves the old file half overwritten. Returns false,
// leaving the target untouched, when the folder cannot be written.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view content);
