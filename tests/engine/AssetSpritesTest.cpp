#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/SpriteLibrary.h"

// The game's own sprite files: they must all load, and every frame that templates, scenes and animators name
// must be there, so that a renamed or broken frame fails here rather than at a scene load on a phone.

namespace eng {
namespace {

std::string SpriteFolder() {
    return std::string(RUNEDASH_ASSET_DIR) + "/sprites";
}

const SpriteLibrary& Library() {
    static const SpriteLibrary library = [] {
        SpriteLibrary l;
        l.LoadDirectory(SpriteFolder());
        return l;
    }();
    return library;
}

// Actors whose animator clips play these frames by name (left is right drawn mirrored), by family: every
// sheet of a family has the same frames.
struct ActorFamily {
    std::vector<std::string> sheets;
    std::vector<std::string> cycle;  // walk and idle frames, swapped in place
    // Each attack frame with the standing frame of its direction.
    std::vector<std::pair<std::string, std::string>> attacks;
};

const std::vector<ActorFamily> kActors = {
    // The player skins.
    {{"norbert", "darkalot", "sirlove", "wolfgang", "merlin", "cosplayer", "cosplayer_fire",
      "cosplayer_water", "cosplayer_life", "cosplayer_energy", "cosplayer_psy", "kapukaka", "nene"},
     {"up_0", "up_1", "up_2", "right_0", "right_1", "right_2", "down_0", "down_1", "down_2"},
     {{"up_attack", "up_0"}, {"right_attack", "right_0"}, {"down_attack", "down_0"}}},
    // The monsters and the companion.
    {{"dummy", "dummy_fire", "dummy_water", "dummy_life", "dummy_energy", "dummy_psy", "candle", "bomber",
      "patreon", "invisible", "spear", "sleeper"},
     {"up_0", "up_1", "right_0", "right_1", "down_0", "down_1", "sleep"},
     {{"up_attack", "up_0"}, {"right_attack", "right_0"}, {"down_attack", "down_0"}}},
};

// Frames that scenes, templates and the HUD name directly, per sheet, separated by spaces.
struct SheetFrames {
    const char* sheet;
    const char* frames;
};

const std::vector<SheetFrames> kRequired = {
    {"ui",
     "joystick_base joystick_knob heart_full heart_empty coin pause button button_pressed heart_break_0 "
     "heart_break_1 heart_break_2 slot panel button_square sound_on sound_off play home restart arrow_left "
     "arrow_right lock timer lifebar_back lifebar_fill title hand_0 hand_1 video trophy skull"},
    {"dungeon",
     "wall_top door_closed door_open key coin_0 coin_1 coin_2 "
     "coin_3 chest_closed chest_open shadow portal_fire_closed portal_fire_open portal_water_closed "
     "portal_water_open portal_life_closed portal_life_open portal_energy_closed portal_energy_open "
     "portal_psy_closed portal_psy_open step_up step_down wormhole_0 wormhole_1 wormhole_2 wormhole_3 "
     "stairs torch_0 torch_1 crate pot sign turret_base spikes_0 spikes_1 pedestal bones cobweb banner "
     "barrier chasm "
     "bridge weight"},
    {"marks", "ice spark arrow"},
    {"items",
     "rune_fire rune_water rune_life rune_energy rune_psy crossbow_fire crossbow_water crossbow_life "
     "crossbow_energy crossbow_psy bomb bomb_super bomb_ultra instant_fire egg hourglass hourglass_super "
     "hourglass_ultra diamond brick bait"},
    {"transitions",
     "iris_0 iris_1 iris_2 iris_3 iris_4 iris_5 iris_6 iris_7 bars_0 bars_1 bars_2 bars_3 bars_4 bars_5 "
     "bars_6 "
     "bars_7 diamonds_0 diamonds_1 diamonds_2 diamonds_3 diamonds_4 diamonds_5 diamonds_6 diamonds_7"},
    {"effects",
     "fireball_0 fireball_1 explosion_0 explosion_1 explosion_2 explosion_3 explosion_4 dust_0 dust_1 "
     "dust_2 wave_fire_0 wave_fire_1 wave_fire_2 wave_water_0 wave_water_1 wave_water_2 wave_life_0 "
     "wave_life_1 wave_life_2 wave_energy_0 wave_energy_1 wave_energy_2 wave_psy_0 wave_psy_1 "
     "wave_psy_2 arrow_fire arrow_water arrow_life arrow_energy arrow_psy lightball_0 lightball_1 "
     "unlock_0 unlock_1 unlock_2 acid_0 acid_1 time_0 time_1 time_2 lock alarm_0 alarm_1 bait "
     "bricks_0 bricks_1 bricks_2 bomb_0 bomb_1 firecracker_0 firecracker_1"},
};

// Frames that one object shows by turns (an animation, or two looks of one widget or prop): they must share
// one size and pivot, or the object would jump or change its pixel scale between them.
const std::vector<const char*> kSwappedTogether = {
    "ui/heart_full ui/heart_empty ui/heart_break_0 ui/heart_break_1 ui/heart_break_2",
    "ui/button ui/button_pressed",
    "ui/sound_on ui/sound_off",
    "ui/hand_0 ui/hand_1",
    "transitions/iris_0 transitions/iris_7 transitions/bars_0 transitions/bars_7 transitions/diamonds_0 "
    "transitions/diamonds_7",
    "dungeon/door_closed dungeon/door_open",
    "dungeon/chest_closed dungeon/chest_open",
    "dungeon/portal_fire_closed dungeon/portal_fire_open dungeon/portal_water_closed "
    "dungeon/portal_water_open "
    "dungeon/portal_life_closed dungeon/portal_life_open dungeon/portal_energy_closed "
    "dungeon/portal_energy_open "
    "dungeon/portal_psy_closed dungeon/portal_psy_open",
    "dungeon/step_up dungeon/step_down",
    "dungeon/wormhole_0 dungeon/wormhole_1 dungeon/wormhole_2 dungeon/wormhole_3",
    "dungeon/spawner_0 dungeon/spawner_1",
    "dungeon/coin_0 dungeon/coin_1 dungeon/coin_2 dungeon/coin_3",
    "dungeon/torch_0 dungeon/torch_1",
    "dungeon/spikes_0 dungeon/spikes_1",
    "effects/fireball_0 effects/fireball_1",
    "effects/explosion_0 effects/explosion_1 effects/explosion_2 effects/explosion_3 effects/explosion_4",
    "effects/dust_0 effects/dust_1 effects/dust_2",
    "effects/lightball_0 effects/lightball_1",
    "effects/unlock_0 effects/unlock_1 effects/unlock_2",
    "effects/acid_0 effects/acid_1",
    "effects/time_0 effects/time_1 effects/time_2",
    "effects/alarm_0 effects/alarm_1",
    "effects/bricks_0 effects/bricks_1 effects/bricks_2",
    "effects/bomb_0 effects/bomb_1",
    "effects/firecracker_0 effects/firecracker_1",
    "effects/wave_fire_0 effects/wave_fire_1 effects/wave_fire_2 effects/wave_water_0 effects/wave_water_1 "
    "effects/wave_water_2 effects/wave_life_0 effects/wave_life_1 effects/wave_life_2 effects/wave_energy_0 "
    "effects/wave_energy_1 effects/wave_energy_2 effects/wave_psy_0 effects/wave_psy_1 effects/wave_psy_2",
};

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The frame called `name`, or nullptr once the test has been failed for its absence.
const SpriteSheet::Frame* FrameOrFail(const SpriteLibrary& library, const std::string& name) {
    const int index = library.Find(name);
    if (index < 0) {
        ADD_FAILURE() << "missing sprite " << name;
        return nullptr;
    }
    return &library.Get(index).frame;
}

bool HasOpaquePixel(const Image& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.GetPixel(x, y).a != 0) return true;
        }
    }
    return false;
}

// The share of the opaque pixels of `a` that `b` repeats in the same colour, with the two pivots on one
// point.
double RepeatedShare(const SpriteSheet::Frame& a, const SpriteSheet::Frame& b) {
    const int dx = static_cast<int>(b.pivot.x - a.pivot.x);
    const int dy = static_cast<int>(b.pivot.y - a.pivot.y);
    int opaque = 0;
    int covered = 0;
    for (int y = 0; y < a.image.height; ++y) {
        for (int x = 0; x < a.image.width; ++x) {
            if (a.image.GetPixel(x, y).a == 0) continue;
            ++opaque;
            const int bx = x + dx;
            const int by = y + dy;
            if (bx >= 0 && by >= 0 && bx < b.image.width && by < b.image.height &&
                b.image.GetPixel(bx, by) == a.image.GetPixel(x, y)) {
                ++covered;
            }
        }
    }
    return opaque == 0 ? 0.0 : static_cast<double>(covered) / opaque;
}

// The only frames meant to show nothing: the open first frame of each transition.
const std::vector<std::string> kEmptyOnPurpose = {"transitions/iris_0", "transitions/bars_0",
                                                  "transitions/diamonds_0"};

TEST(AssetSpritesTest, EveryFileLoadsAndNoFrameIsBlank) {
    SpriteLibrary library;
    ASSERT_NO_THROW(library.LoadDirectory(SpriteFolder()));
    ASSERT_GT(library.size(), 0) << "no sprites found in " << SpriteFolder();
    for (int i = 0; i < library.size(); ++i) {
        const SpriteLibrary::Entry& entry = library.Get(i);
        const bool emptyOnPurpose =
            std::find(kEmptyOnPurpose.begin(), kEmptyOnPurpose.end(), entry.name) != kEmptyOnPurpose.end();
        EXPECT_EQ(HasOpaquePixel(entry.frame.image), !emptyOnPurpose)
            << entry.name << (emptyOnPurpose ? " should be empty" : " is fully transparent");
    }
}

TEST(AssetSpritesTest, NamedFramesExist) {
    const SpriteLibrary& library = Library();
    for (const SheetFrames& sheet : kRequired) {
        for (const std::string& frame : Words(sheet.frames)) {
            const std::string name = std::string(sheet.sheet) + "/" + frame;
            EXPECT_GE(library.Find(name), 0) << "missing sprite " << name;
        }
    }
}

TEST(AssetSpritesTest, FramesShownByTurnsShareOneSizeAndPivot) {
    const SpriteLibrary& library = Library();
    for (const char* group : kSwappedTogether) {
        const std::vector<std::string> names = Words(group);
        const SpriteSheet::Frame* reference = FrameOrFail(library, names.front());
        if (!reference) continue;
        for (const std::string& name : names) {
            const SpriteSheet::Frame* f = FrameOrFail(library, name);
            if (!f) continue;
            EXPECT_EQ(f->image.width, reference->image.width) << name << " against " << names.front();
            EXPECT_EQ(f->image.height, reference->image.height) << name << " against " << names.front();
            EXPECT_EQ(f->pivot, reference->pivot) << name << " against " << names.front();
        }
    }
}

// Walk cycles swap frames in place: a frame of another size or pivot would make the actor jump.
TEST(AssetSpritesTest, ActorsHaveEveryFrameWithOneSizeAndPivotPerCycle) {
    const SpriteLibrary& library = Library();
    for (const ActorFamily& family : kActors) {
        for (const std::string& sheet : family.sheets) {
            const std::string first = sheet + "/" + family.cycle.front();
            const SpriteSheet::Frame* reference = FrameOrFail(library, first);
            if (!reference) continue;
            EXPECT_FLOAT_EQ(reference->ppu, 16.0f) << first;
            for (const std::string& frame : family.cycle) {
                const std::string name = sheet + "/" + frame;
                const SpriteSheet::Frame* f = FrameOrFail(library, name);
                if (!f) continue;
                EXPECT_EQ(f->image.width, reference->image.width) << name;
                EXPECT_EQ(f->image.height, reference->image.height) << name;
                EXPECT_EQ(f->pivot, reference->pivot) << name;
                EXPECT_FLOAT_EQ(f->ppu, reference->ppu) << name;
            }
            // Attack frames may be larger (room for the swing) but must keep the body on the pivot: the
            // standing figure, laid over the attack frame pivot on pivot, is mostly repeated pixel for pixel
            // (a pivot one pixel off drops the share to about a half).
            for (const auto& [frame, stand] : family.attacks) {
                const std::string name = sheet + "/" + frame;
                const SpriteSheet::Frame* f = FrameOrFail(library, name);
                const SpriteSheet::Frame* standing = f ? FrameOrFail(library, sheet + "/" + stand) : nullptr;
                if (!standing) continue;
                EXPECT_FLOAT_EQ(f->ppu, reference->ppu) << name;
                EXPECT_GE(RepeatedShare(*standing, *f), 0.75)
                    << name << " is not aligned with " << stand << " on its pivot";
            }
        }
    }
}

}  // namespace
}  // namespace eng
