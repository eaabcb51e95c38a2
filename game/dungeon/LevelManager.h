#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/core/Manager.h"

namespace game {

class LevelScript;
class MarkedObjectOrganizer;

// The room sequence of a run. Init lays the scene's rooms out side by side along x, sorts them into
// difficulty buckets and enters the first; each finished room is binned and the next is drawn from the
// buckets the run's difficulty allows. Binned rooms return to their buckets once every room has been played
// (or at game over). In the tutorial bucket 0 holds the rooms in the order of their authored id and each exit
// skips the room that moved up into the place of the one left, so the walk enters the even ids (0, 2, 4,
// ...); the odd ids are the alternates a revival moves to, and passing the end of the bucket ends the
// tutorial.
//
// Invariant during a run: every placed room is either in the bucket of its iDifficulty or in the bin; the
// current room sits at CurrentLevel of bucket CurrentDifficulty from its entry until it is left.
//
// Data errors stop the scene with a DataError naming the scene and the room: a room whose iDifficulty lies
// outside [0, nDifficulties) and tutorial ids that are not 0 to n - 1 each once. A scene without any room has
// no sequence: nothing is entered and an exit only scores.
//
// Settings (default and unit in DungeonComponents.cpp): "fLevelOffset" (between neighbouring rooms along x).
class LevelManager : public Manager {
  public:
    float fLevelOffset{};
    int CurrentLevel = 0;
    int CurrentDifficulty = 0;
    // Rooms played since the last recycling, in the order they were left.
    std::vector<eng::Ref<LevelScript>> levelBin;
    // The organizers outside every room, carried to each room entered.
    std::vector<eng::Ref<MarkedObjectOrganizer>> mo;

    // Called once by the hub, after the player has been summoned: collects and places the rooms, chooses the
    // first, collects the outside organizers and enters the room.
    void Init() override;
    // Makes the room at CurrentLevel of bucket CurrentDifficulty the current room: the room comes back, the
    // countdown gets its time, the outside organizers move to it and redraw, the player goes to its entrance.
    void ActivateLevel();
    // Leaves the current room: pooled objects are put away, monsters chase the player again, the room is
    // deactivated and moved to the bin (which is recycled once it holds every room).
    void DeactivateLevel();
    // Draws the bucket: uniformly in [0, the run's difficulty]. When no bucket up to the run's difficulty
    // holds a room, the bin is recycled first (the difficulty is not lowered for it), and when the scene has
    // no room that easy at all, the easiest bucket holding one is taken. Then an empty bucket at the run's
    // difficulty lowers that difficulty by one (a lower bucket holds a room; the next point usually raises it
    // again).
    void CalcCurrentDifficulty();
    // Draws the room within the bucket: positions 0 to n - 2 of a bucket of n rooms (0 for one room), drawing
    // the bucket again while it is empty. In the tutorial the position advances by one past the room that
    // moved up into the place of the one just left.
    void CalcCurrentLevel();
    // The player reached the exit: the room is left, one point scored, the next room drawn and entered (in
    // the tutorial, once the position has passed the end of bucket 0, the tutorial ends), and the room's kill
    // count cleared.
    void EnterNextLevel();
    // After a revival: the room the player died in is left without a point and another room of the same
    // bucket entered (one drawn as after an exit when the bucket has none left); the kill count is cleared
    // and a key held is lost. In the tutorial the room that moved up into the position is entered: the odd
    // alternate of the even room left, from which the walk goes on through the odd ids; when no room follows
    // the current one in bucket 0, the current room starts again instead (RestartLevel).
    void ResetLevel();
    // The current room starts again: it is left as any room is, without a point and without being binned
    // (what the pools put into it goes away), and entered again, with its countdown and the player at its
    // entrance; the kill count is cleared and a key held is lost. A death in the tutorial comes back here.
    void RestartLevel();
    // Puts the player at the current room's entrance, or at the room's own position without one.
    void PlayerToEntrance();
    // Returns every binned room, first to last, to the end of the bucket of its iDifficulty.
    void RecycleBin();
    // Places each outside organizer at the current room's position and draws a new variant.
    void SetMos();

    // The rooms of bucket `difficulty` in draw order (empty for a bucket that does not exist).
    [[nodiscard]] const std::vector<eng::Ref<LevelScript>>& Bucket(int difficulty) const;
    // The current room, or null before Init.
    [[nodiscard]] LevelScript* CurrentRoom() const;
    [[nodiscard]] int RoomCount() const { return NLevels; }

  private:
    [[nodiscard]] bool Tutorial() const;
    // Leaves the current room without binning it: pooled objects away, monsters back on the player.
    void LeaveInPlace();
    [[nodiscard]] bool AnyRoomUpTo(int difficulty) const;
    [[noreturn]] void Fail(const std::string& message) const;
    void CheckDifficulty(const LevelScript& room) const;

    std::vector<std::vector<eng::Ref<LevelScript>>> levels;
    int NMo = 0;
    int NLevels = 0;
};

}  // namespace game
