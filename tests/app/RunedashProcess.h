#pragma once

// Runs the runedash executable as a user runs it, for the tests of the executable and of whole flows.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/TempFolder.h"

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `s` as one single-quoted shell word.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char ch : s)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs RUNEDASH_BINARY with `args` (each passed as one argument), no input, and collects its exit code and
// its standard output and error. `env` goes before the command as it is, e.g. "env -u DISPLAY"; the run is
// stopped after 60 s.
inline RunResult Runedash(const std::vector<std::string>& args, const std::string& env = "",
                          const std::string& binary = RUNEDASH_BINARY) {
    TempFolder folder;
    std::string command = (env.empty() ? "" : env + " ") + "timeout 60 " + Quote(binary);
    for (const std::string& a : args)
        command += " " + Quote(a);
    command += " >" + Quote(folder / "out") + " 2>" + Quote(folder / "err") + " </dev/null";
    RunResult r;
    const int status = std::system(command.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(folder / "out");
    r.err = ReadFile(folder / "err");
    return r;
}

// Width and height from a PNG's header, or {0, 0} when the bytes are no PNG.
inline std::pair<int, int> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}
