// A libFuzzer target for the command line (see CMakeLists.txt): the input's lines are the arguments; any
// arguments parse to options or to an error message, never to both.
#ifdef RUNEDASH_FUZZ

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == '\n') {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    (void)app::ParseOptions(static_cast<int>(argv.size()), argv.data());
    return 0;
}

#endif
