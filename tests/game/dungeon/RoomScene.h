#pragma once

#include <string>

// Scene JSON for hand-built rooms: a root object `name` with a LevelScript, an entrance at (1, -3) from the
// room's root unless `entrance` is false, and `content` (JSON text of child objects) below it.
inline std::string Room(const std::string& name, int difficulty, float time = 10.0f, int id = 0,
                        bool entrance = true, const std::string& content = "") {
    std::string room = R"({"name": ")" + name +
                       R"(", "components": [{"type": "LevelScript", "iDifficulty": )" +
                       std::to_string(difficulty) + R"(, "fTime": )" + std::to_string(time) + R"(, "id": )" +
                       std::to_string(id);
    if (entrance) room += R"(, "entrance": ")" + name + R"(/Entrance")";
    room += R"(}], "children": [)";
    if (entrance)
        room += R"({"name": "Entrance", "position": [1, -3], "components": [{"type": "EntranceScript"}]})";
    if (!content.empty()) room += (entrance ? ", " : "") + content;
    return room + "]}";
}

// An organizer object `name` with one marking child per entry of `variants`, named after it.
inline std::string Organizer(const std::string& name, std::initializer_list<const char*> variants,
                             const std::string& position = "[0, 0]") {
    std::string o = R"({"name": ")" + name + R"(", "position": )" + position +
                    R"(, "components": [{"type": "MarkedObjectOrganizer"}], "children": [)";
    bool first = true;
    for (const char* v : variants) {
        if (!first) o += ", ";
        first = false;
        o += R"({"name": ")" + std::string(v) + R"(", "components": [{"type": "Marking"}]})";
    }
    return o + "]}";
}
