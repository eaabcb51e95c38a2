#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The words of a line of a text file (touch scripts, replays): the runs between spaces, tabs and the other
// white space characters of the C locale.
inline std::vector<std::string> SplitWords(std::string_view line) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && space(line[at]))
            ++at;
        size_t end = at;
        while (end < line.size() && !space(line[end]))
            ++end;
        if (end > at) words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace eng
