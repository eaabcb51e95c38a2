#pragma once

#include <string>

#include "engine/data/JsonFwd.h"

namespace eng {

class LoadContext;
class SceneObject;
class World;
struct Template;

// Builds scene objects from their JSON description without running any callbacks: names, tags, layers,
// active flags, transforms, components with their settings, children, and template instances with
// overrides. The caller runs the context's fixups and then the creation pass.
//
// An object description:
//   {"name": "Hub", "tag": "", "layer": 0, "active": true, "position": [x, y, z], "rotation": degrees,
//    "scale": [x, y, z], "components": [{"type": "GameMaster", "setting": value, ...}], "children": [...]}
// or a template instance, whose keys override the template's root:
//   {"template": "Norbert", "name": "...", "position": [...], "settings": {"CharacterMotor": {"fSpeed": 3}}}
// or a room, built from the map assets/rooms/NAME.tmj (or a map file named by its path, "x/y.tmj"; see
// RoomBuilder), whose keys override the room's root:
//   {"room": "TestRoom", "name": "...", "position": [...]}
class SceneBuilder {
  public:
    SceneBuilder(World& world, LoadContext& ctx) : world_(world), ctx_(ctx) {}

    SceneObject& Build(const Json& desc, const std::string& path, SceneObject* parent);
    // Builds a template's tree in its own context (paths inside it resolve within the template).
    // `referencePath` is where this builder's file names the template: a template that contains itself,
    // directly or through others, fails there, in the file that closes the cycle.
    SceneObject& BuildTemplate(const Template& t, SceneObject* parent, const std::string& referencePath = "");

  private:
    void ApplyCommon(SceneObject& o, const Json& desc, const std::string& path);
    void AddComponents(SceneObject& o, const Json& list, const std::string& path);
    void ApplySettings(SceneObject& o, const Json& settings, const std::string& path);
    // Builds the room named by the "room" value `room` (at `path`) under `parent`.
    SceneObject& BuildRoom(const Json& room, const std::string& path, SceneObject* parent);
    // Builds the "children" of an object or template description `desc` (at `path`) under `parent`.
    void BuildChildren(SceneObject& parent, const Json& desc, const std::string& path);

    World& world_;
    LoadContext& ctx_;
};

}  // namespace eng
