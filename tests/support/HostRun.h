#pragma once

// Runs quorvex-host as a user does, for the tests that play whole games through it.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace support {

struct HostRun
{
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

inline HostRun runHost(const std::string& arguments)
{
    const auto host = std::filesystem::path(QUORVEX_BINARY_DIR) / "host" / "quorvex-host";
    HostRun run;
    FILE* pipe = popen((host.string() + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    while (std::size_t got = fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's lines that hold something.
inline std::vector<std::string> linesOf(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

}
