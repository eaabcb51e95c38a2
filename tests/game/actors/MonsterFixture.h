#pragma once

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/CharacterMotor.h"
#include "game/actors/MonsterController.h"
#include "game/actors/MonsterScript.h"
#include "game/actors/MonsterTargetManager.h"
#include "game/items/AssetManager.h"
#include "game/score/StatsManager.h"
#include "game/ui/LifeBarScript.h"
#include "tests/game/GameTestWorld.h"

// A hub whose effect, item and monster pools hold torches (a sprite and nothing else), so that what a
// monster releases shows as an active torch under the pool parent; a target to chase; and monsters built
// from a small description with a life bar, an attacking point half a unit above them and the two condition
// markers "Ice" and "Spark".
class MonsterFixture : public GameTestWorld {
  protected:
    // A monster at (x, y) with extra MonsterScript and MonsterController settings (JSON members without
    // braces).
    // `children` are extra child objects (JSON objects, comma separated).
    static std::string Monster(const std::string& name, float x, float y, const std::string& script = "",
                               const std::string& controller = "", const std::string& children = "") {
        return R"({"name": ")" + name + R"(", "tag": "Enemy", "position": [)" + std::to_string(x) + ", " +
               std::to_string(y) + R"(], "components": [
                {"type": "SpriteRenderer", "sprite": "dummy/down_0", "color": "#c0c0c0"},
                {"type": "Animator", "parameters": {"angle": 0, "vert": 0, "attack": false, "awake": false}},
                {"type": "Rigidbody", "bodyType": "Dynamic", "fixedRotation": true},
                {"type": "CircleCollider", "radius": 0.4},
                {"type": "CharacterMotor", "fSpeed": 2, "fAngularSpeed": 90},
                {"type": "MonsterScript")" +
               (script.empty() ? "" : ", " + script) + R"(},
                {"type": "MonsterController", "frozenMark": ")" +
               name + R"(/Ice", "paralyzedMark": ")" + name + R"(/Spark")" +
               (controller.empty() ? "" : ", " + controller) + R"(}],
              "children": [
                {"template": "LifeBar"},
                {"name": "AttackPoint", "position": [0, 0.5], "components": [{"type": "AttackPoint"}]},
                {"name": "Ice", "components": [{"type": "SpriteRenderer", "sprite": "dummy/sleep"}]},
                {"name": "Spark", "components": [{"type": "SpriteRenderer", "sprite": "dummy/sleep"}]})" +
               (children.empty() ? "" : ", " + children) + "]}";
    }

    // Loads the hub with the given room objects and a target at (tx, ty), then runs the set-up frame.
    void Load(const std::string& objects, float tx = 0.0f, float ty = 0.0f) {
        LoadHub(R"("parentTemplate": "Pools", "fireBallTemplate": "Torch", "explosionTemplate": "Torch",
                   "dustSmallTemplate": "Torch", "eggTemplate": "Torch", "invisibleTemplate": "Torch")",
                R"({"name": "Target", "position": [)" + std::to_string(tx) + ", " + std::to_string(ty) +
                    "]}" + (objects.empty() ? "" : ", " + objects));
        target = world.Find("Target");
        hub().targeter->SetTarget(target);
        Frame();
    }

  public:
    struct Parts {
        eng::SceneObject* object = nullptr;
        game::MonsterScript* script = nullptr;
        game::MonsterController* controller = nullptr;
        game::CharacterMotor* motor = nullptr;
        eng::SpriteRenderer* sprite = nullptr;
        game::LifeBarScript* bar = nullptr;
        eng::SceneObject* ice = nullptr;
        eng::SceneObject* spark = nullptr;
    };

  protected:
    Parts Get(const std::string& name) {
        Parts p;
        p.object = world.Find(name);
        if (!p.object) return p;
        p.script = p.object->GetComponent<game::MonsterScript>();
        p.controller = p.object->GetComponent<game::MonsterController>();
        p.motor = p.object->GetComponent<game::CharacterMotor>();
        p.sprite = p.object->GetComponent<eng::SpriteRenderer>();
        p.bar = p.object->GetComponentInChildren<game::LifeBarScript>(true);
        p.ice = p.object->FindChild("Ice");
        p.spark = p.object->FindChild("Spark");
        return p;
    }
    // The width of a monster's life bar (the fill's x scale).
    static float BarWidth(const Parts& p) { return p.bar && p.bar->bar ? p.bar->bar->localScale().x : -1.0f; }

    // The active copies under the pool parent, the things monsters released.
    std::vector<eng::SceneObject*> Released() const {
        std::vector<eng::SceneObject*> out;
        const game::AssetManager* assets = game::GameMaster::master->assets;
        if (!assets || !assets->pools) return out;
        for (eng::SceneObject* c : assets->pools->children()) {
            if (c->activeSelf()) out.push_back(c);
        }
        return out;
    }
    int Kills() { return hub().stats->iKillCount; }

    eng::SceneObject* target = nullptr;
};
