#pragma once

#include "engine/core/Component.h"
#include "game/core/Manager.h"
#include "engine/core/Handle.h"
#include "engine/core/Registry.h"

namespace game {

class CharacterMotor;

// The catalogue of the game scene: templates of everything made at run time, the identifier enumerations,
// and the scene's key objects.
class AssetManager : public Manager {
public:
    enum SkinIDs : int {
        Norbert,
        Darkalot,
        SirLove,
        Wolfgang,
        Merlin,
        Cosplayer,
        CosplayerFire,
        CosplayerWater,
        CosplayerLife,
        CosplayerEnergy,
        CosplayerPsy,
        KapuKaka,
        Nene,
        nIDs
    };

    eng::Ref<CharacterMotor> playerMotor;

    void Init() override;
};

}  // namespace game

template <>
struct eng::EnumNames<game::AssetManager::SkinIDs> {
    static constexpr const char* names[] = {"Norbert",         "Darkalot",      "SirLove",       "Wolfgang",
                                            "Merlin",          "Cosplayer",     "CosplayerFire", "CosplayerWater",
                                            "CosplayerLife",   "CosplayerEnergy", "CosplayerPsy", "KapuKaka",
                                            "Nene"};
};
