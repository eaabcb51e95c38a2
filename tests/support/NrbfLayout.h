#pragma once

// Save-file streams written out by hand for the tests: readable layouts of the published record layouts.
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace nrbf_layout {

using Bytes = std::vector<uint8_t>;

// Bytes from a readable layout: hex tokens ("0C", "01000000" — bytes in the order written), quoted text
// ("SaveData", raw bytes) and prefixed text (s"SaveData": a one-byte length, then the bytes).
inline Bytes Layout(const std::string& text) {
    Bytes out;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const bool prefixed = text[i] == 's' && i + 1 < text.size() && text[i + 1] == '"';
        if (prefixed || text[i] == '"') {
            const size_t open = prefixed ? i + 1 : i;
            const size_t close = text.find('"', open + 1);
            if (close == std::string::npos) throw std::invalid_argument("unclosed text in layout");
            const std::string s = text.substr(open + 1, close - open - 1);
            if (prefixed) {
                if (s.size() > 127) throw std::invalid_argument("prefixed text too long for one length byte");
                out.push_back(static_cast<uint8_t>(s.size()));
            }
            out.insert(out.end(), s.begin(), s.end());
            i = close + 1;
            continue;
        }
        size_t end = i;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == i || (end - i) % 2 != 0)
            throw std::invalid_argument("bad hex in layout at " + std::to_string(i));
        for (size_t k = i; k < end; k += 2)
            out.push_back(static_cast<uint8_t>(std::stoi(text.substr(k, 2), nullptr, 16)));
        i = end;
    }
    return out;
}

inline std::string Join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts)
        s += p + "\n";
    return s;
}

// Pieces of the default record's stream, for building variants: header (root 1, header id -1, version 1.0),
// library 2, class record 1 with the seven members, their types and values, the skin array 3, message end.
inline const std::string kHeader = "00 01000000 FFFFFFFF 01000000 00000000";
inline const std::string kLibrary = R"(0C 02000000 s"Assembly-CSharp")";
inline const std::string kClassStart = R"(05 01000000 s"SaveData" 07000000
    s"Highscore" s"Coins" s"iterator" s"tutorial" s"OwningSkin" s"mute" s"joystick")";
inline const std::string kTypes = "00 00 00 00 07 00 00  08 08 08 01 01 01 01  02000000";
inline const std::string kValues = "00000000 00000000 00000000 00 09 03000000 00 01";
inline const std::string kArray = "0F 03000000 0D000000 01 01 00 00 00 00 00 00 00 00 00 00 00 00";
inline const std::string kEnd = "0B";

}  // namespace nrbf_layout
