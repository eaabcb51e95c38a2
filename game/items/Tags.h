#pragma once

#include <string_view>

namespace game {

// The object tags the contact handlers compare against: the game's whole vocabulary. Every scene object
// carries one, set on its template or in its room and never changed by code. A tag outside this list (and the
// untagged state) has no reaction of its own; only the catch-all branches of the handlers apply to it.
//
// Compare with `object.tag() == Tags::Player`: the constants are views, so a comparison allocates nothing.
struct Tags {
    // The player character (every skin template).
    static constexpr std::string_view Player{"Player"};
    // Monsters; crossbow turrets aim only at these.
    static constexpr std::string_view Enemy{"Enemy"};
    // Blast effects: hurt the player and monsters, break breakables.
    static constexpr std::string_view Explosion{"Explosion"};
    // The player's attack effects: hurt monsters.
    static constexpr std::string_view PlayerAttack{"PlayerAttack"};
    // Hostile fire effects: hurt the player.
    static constexpr std::string_view Fire{"Fire"};
    // Acid left by acid trails: hurts the player.
    static constexpr std::string_view Acid{"Acid"};
    // The five element tags, borne by effects of the element (Fire, Water, Life, Energy, Psy).
    static constexpr std::string_view Heat{"Heat"};
    static constexpr std::string_view Cold{"Cold"};
    static constexpr std::string_view Life{"Life"};
    static constexpr std::string_view Energy{"Energy"};
    static constexpr std::string_view Magic{"Magic"};
    // Opens a portal whose element is outside the five; no template bears it.
    static constexpr std::string_view Finish{"Finish"};
    // Item-less collectable pickups: coins and keys.
    static constexpr std::string_view Coin{"Coin"};
    static constexpr std::string_view Key{"Key"};
    // Pickups that carry an item.
    static constexpr std::string_view Interactable{"Interactable"};
    // The exit of a room.
    static constexpr std::string_view Door{"Door"};
    // The unlock effect released by using a key.
    static constexpr std::string_view Unlock{"Unlock"};
    // The two ends of a twin portal.
    static constexpr std::string_view Wormhole{"Wormhole"};
    // Pressure steps.
    static constexpr std::string_view StepSwitch{"StepSwitch"};
    // Movable objects meant to hold a pressure step down.
    static constexpr std::string_view Weight{"Weight"};
    // The charm effect that puts a moving object under the player's control.
    static constexpr std::string_view ControllCharm{"ControllCharm"};
};

}  // namespace game
