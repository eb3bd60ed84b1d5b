#pragma once
#include <string>
#include <string_view>

namespace host {

// SHA-1 of a byte string as 40 lower-case hex digits: the game identifies a map by the hash of its file.
std::string sha1Hex(std::string_view bytes);

}
