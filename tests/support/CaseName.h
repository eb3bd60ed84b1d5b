#pragma once

// Names for the cases of a table of tests: GoogleTest allows only letters, digits and underscores.
#include <cctype>
#include <string>

namespace support {

inline std::string testName(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

// For INSTANTIATE_TEST_SUITE_P: each case is named after its `name` field.
struct CaseName
{
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return testName(info.param.name);
    }
};

}
