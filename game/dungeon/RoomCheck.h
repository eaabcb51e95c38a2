#pragma once

#include <string>
#include <vector>

#include "engine/data/Json.h"

namespace eng {
class World;
}

namespace game {

// What a room check found in one map.
struct RoomCheckResult {
    int variants = 0;  // variant combinations looked at
    std::vector<std::string>
        lines;  // one problem a line; empty when the room can be finished in every variant
};

// A room designer's check of one room map, with the game's own templates and physics. The map is loaded in
// the room preview together with `outsideOrganizers` (root objects of the scene that plays the room, each
// with a MarkedObjectOrganizer: the dressing the level manager carries into every room), and every
// combination of the variants of the room's organizers and of those is drawn in turn. For each one a search
// over the map's grid cells, from the entrance cell, over the walls and the blocking objects, finds where the
// player can go, opening what the room lets the player open on the way:
// - a locked door, with a key the player can pick up, from the cell below it (the unlock flies up); with
//   fewer keys than doors, the doors are opened in the order that serves the player best;
// - a chest, once enough monsters can get to the player for its kills (a spawner counts as many) and the
//   player can get something to kill them with (a rune, crossbow, bomb or instant fire; the player has no
//   attack of its own);
// - a breakable pot or crate, when an explosion can be had (a bomb pickup or a chest's bomb, a monster that
//   blows up);
// - the barrier or chasm of a pressure step, when a weight can be pushed onto the step (a player alone holds
//   a step only while standing on it, so that opens no way);
// and taking twin portals. It then reports, one line a problem, "MAP: VARIANT: cell (COLUMN, ROW): WHAT"
// (columns and rows as the editor counts them, from the top left; the variants named as briefly as they
// can be: "variant Props A" for every combination with Props A, "every variant" for a problem they all
// share):
// - an exit the player cannot reach, or no exit at all;
// - a pickup, key, chest, weight, step, portal or twin end that cannot be reached;
// - a chest that asks more kills than the room has monsters;
// - an elemental portal whose element cannot be had in the room (a rune or crossbow of it, lying or from a
//   chest or an item spawner), or that no wave can reach from a cell the player stands on; a broken
//   elemental pot or crate of its element just below it opens it too (its wave flies up);
// - a step that neither the player nor a weight can reach;
// - a cell where a weight can be pushed and from where it can never reach a step again;
// - a step barrier or chasm that the player can walk around: the exit is reached without ever opening it.
// A map without a room script is not a room and has nothing to check.
RoomCheckResult CheckRoomMap(eng::World& world, const std::string& mapFile,
                             const eng::Json& outsideOrganizers);

// The root objects with a MarkedObjectOrganizer component of a scene file's data: the organizers a level
// manager carries from room to room.
eng::Json OutsideOrganizers(const eng::Json& scene);

}  // namespace game
