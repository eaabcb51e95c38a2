#pragma once

#include <string>

// A monster-like template for the benchmarks: a sprite, a directional walking animator, a dynamic body that
// does not rotate, a circle of radius 0.4 and a shadow child, walked by the component registered as
// `walker`.
namespace bench {

inline std::string MonsterTemplate(const std::string& walker) {
    std::string text = R"({
  "name": "BenchMonster",
  "components": [
    {"type": "SpriteRenderer", "sprite": "bomber/down_0"},
    {"type": "Animator", "sheet": "bomber",
     "clips": {"idle_up": {"frames": ["up_0"]}, "idle_right": {"frames": ["right_0"]},
               "idle_down": {"frames": ["down_0"]},
               "walk_up": {"frames": ["up_1", "up_0"], "fps": 8},
               "walk_right": {"frames": ["right_1", "right_0"], "fps": 8},
               "walk_down": {"frames": ["down_1", "down_0"], "fps": 8}},
     "parameters": {"angle": 180, "vert": 0},
     "start": "Idle",
     "states": {
       "Idle": {"clip": "idle", "directional": true, "transitions": [{"to": "Walk", "when": ["vert > 0.1"]}]},
       "Walk": {"clip": "walk", "directional": true, "transitions": [{"to": "Idle", "when": ["vert <= 0.1"]}]}}},
    {"type": "Rigidbody", "bodyType": "Dynamic", "fixedRotation": true},
    {"type": "CircleCollider", "radius": 0.4},
    {"type": "WALKER"}
  ],
  "children": [
    {"name": "Shadow", "position": [0, -0.3],
     "components": [{"type": "SpriteRenderer", "sprite": "dungeon/shadow", "sortingOrder": -1}]}
  ]
})";
    const std::string slot = "WALKER";
    text.replace(text.find(slot), slot.size(), walker);
    return text;
}

}  // namespace bench
