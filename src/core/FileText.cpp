/*
 * Turns outside text into file name parts and parses integers from a line view that shrinks as it
 * is read, so repeated calls walk through several numbers.
 */
#include "core/FileText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

std::string safeFileName(std::string_view text)
{
    // The cap counts bytes, so a two-byte UTF-8 letter becomes two underscores.
    std::string name(text.substr(0, kMaxFileNamePart));
    for (auto& c : name)
    {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '.' || c == '-';
        if (!allowed)
            c = '_';
    }
    if (name == "." || name == "..")
        std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

bool readInt(std::string_view& line, int& value)
{
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    bool negative = false;
    // from_chars takes no leading plus, so the sign is consumed here; in "--5" it then reads -5,
    // which the negative check rejects.
    if (!line.empty() && (line.front() == '+' || line.front() == '-'))
    {
        negative = line.front() == '-';
        line.remove_prefix(1);
    }
    long long magnitude = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), magnitude);
    if (error != std::errc() || magnitude < 0)
        return false;
    // The wider type lets -2147483648 pass while 2147483648 fails.
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return false;
    value = static_cast<int>(signedValue);
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    return true;
}
