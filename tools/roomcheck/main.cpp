// Checks that room maps can be finished in every variant they can draw (see game/dungeon/RoomCheck.h):
//
//   check-rooms [--assets DIR] [MAP.tmj | FOLDER]...
//
// With no map or folder it checks the maps of the asset folder's rooms/. Each room is checked with the
// variant organizers that the scene playing it carries into its rooms; a folder's maps that no scene places
// are skipped (a map named on its own is always checked). Prints one line per problem and exits with 1 when
// there is any, 0 when every room is clean; run through scripts/check-rooms.sh.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "game/Game.h"
#include "game/dungeon/RoomCheck.h"

namespace {

namespace fs = std::filesystem;
using eng::Json;

// Whether `object` or one below it places the room `stem`.
bool PlacesRoom(const Json& object, const std::string& stem) {
    if (!object.IsObject()) return false;
    if (const Json* room = object.Find("room"); room && room->IsString()) {
        if (fs::path(room->AsString()).stem().string() == stem) return true;
    }
    if (const Json* children = object.Find("children")) {
        for (const Json& child : *children) {
            if (PlacesRoom(child, stem)) return true;
        }
    }
    return false;
}

// The organizers carried into the room by the first scene (by file name) that places it; null when no scene
// does.
Json CarriedOrganizers(const fs::path& scenes, const std::string& stem) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scenes, ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // A scene that does not read is the game's to report; here it places no room.
        Json scene;
        try {
            scene = eng::ReadJsonFile(file.string());
        } catch (const std::exception&) {
            continue;
        }
        const Json* objects = scene.Find("objects");
        if (!objects) continue;
        for (const Json& object : *objects) {
            if (PlacesRoom(object, stem)) return game::OutsideOrganizers(scene);
        }
    }
    return Json();
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = RUNEDASH_ASSET_DIR;
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: check-rooms [--assets DIR] [MAP.tmj | FOLDER]...\n";
            return 0;
        } else if (arg.rfind("-", 0) == 0) {
            std::cerr << "check-rooms: unknown option " << arg
                      << "\nusage: check-rooms [--assets DIR] [MAP.tmj | FOLDER]...\n";
            return 2;
        } else {
            given.push_back(arg);
        }
    }
    if (given.empty()) given.push_back((fs::path(assets) / "rooms").string());
    std::vector<std::pair<std::string, bool>> maps;  // and whether it was named (not found in a folder)
    for (const std::string& g : given) {
        std::error_code ec;
        if (fs::is_directory(g, ec)) {
            std::vector<std::string> found;
            for (const auto& entry : fs::directory_iterator(g, ec)) {
                if (entry.path().extension() == ".tmj") found.push_back(entry.path().string());
            }
            std::sort(found.begin(), found.end());
            for (const std::string& f : found)
                maps.emplace_back(f, false);
        } else if (fs::is_regular_file(g, ec)) {
            maps.emplace_back(g, true);
        } else {
            std::cerr << "check-rooms: " << g << ": no such map or folder\n";
            return 2;
        }
    }

    eng::HostConfig config;
    config.assetRoot = assets;
    config.loadSprites = false;
    config.registerComponents = game::RegisterAll;
    config.virtualClock = true;
    eng::Host host(std::move(config));
    int rooms = 0, variants = 0, problems = 0;
    for (const auto& [map, named] : maps) {
        try {
            const std::string stem = fs::path(map).stem().string();
            Json carried = CarriedOrganizers(fs::path(assets) / "scenes", stem);
            if (carried.IsNull()) {
                // A map of a folder that no scene plays (a test fixture) is left alone.
                if (!named) continue;
                carried = Json::MakeArray();
            }
            const game::RoomCheckResult result = game::CheckRoomMap(host.world(), map, carried);
            if (result.variants == 0) continue;  // not a room
            ++rooms;
            variants += result.variants;
            problems += static_cast<int>(result.lines.size());
            for (const std::string& line : result.lines)
                std::cout << line << "\n";
        } catch (const std::exception& e) {
            std::cout << "check-rooms: " << e.what() << "\n";
            ++problems;
        }
    }
    auto count = [](int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
    std::cout << "check-rooms: " << count(rooms, "room") << ", " << count(variants, "variant") << ", "
              << (problems == 0 ? std::string("no problems") : count(problems, "problem")) << std::endl;
    return problems == 0 ? 0 : 1;
}
