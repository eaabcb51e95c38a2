// A libFuzzer target for the JSON data reader with the scene and template builders (see CMakeLists.txt):
// any text must parse and build as a template, or as the objects of a scene, or fail with a DataError.
#ifdef RUNEDASH_FUZZ

#include <cstdint>
#include <string>

#include "engine/core/DataError.h"
#include "engine/data/JsonReader.h"
#include "tests/fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::World& world = fuzz::SharedWorld();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        eng::Json json = eng::ParseJson(text, "fuzz.json");
        // A scene's objects are built as the children of a template, so nothing of them starts running.
        // The template and scene loaders refuse anything but an object before building.
        if (!json.IsObject()) return 0;
        if (json.Contains("objects")) json = {{"children", json["objects"]}};
        world.ValidateTemplate(world.templates().Add("FuzzInput", std::move(json), "fuzz.json"));
    } catch (const eng::DataError&) {
    }
    return 0;
}

#endif
