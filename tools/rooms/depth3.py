# The rooms of depth 3: things that move by themselves, spawners, and walls of crates and pots that a blast
# opens. Each is built around one idea; see the comment above each room.
import math

from roomlib import Room

TORCH = {"t": "Torch", "wall": True, "dy": 0.1}
COMMON = {"t": TORCH, "E": "Exit", "S": "Entrance", "$": "Coin", "b": {"wall": True, "decor": 17},
          "x": {"decor": 15}, "w": {"decor": 16}}
BRAZIER_RADIUS = 1.5 * 180 / (math.pi * 45)  # the template's speed and turn


def legend(extra):
    out = dict(COMMON)
    out.update(extra)
    return out


def brazier(angle=0, **props):
    """A brazier circling the tile it is drawn on, starting on the circle's point that its heading gives."""
    a = math.radians(angle)
    p = {"MovingObjectController.fStartAngle": float(angle)}
    p.update(props)
    return {"t": "Brazier", "p": p, "dx": round(-BRAZIER_RADIUS * math.cos(a), 3),
            "dy": round(-BRAZIER_RADIUS * math.sin(a), 3)}


def roller(angle):
    """A boulder that rolls straight on and turns back from whatever it meets."""
    return {"t": "Boulder", "p": {"MovingObjectController.fChangingTime": 1000.0,
                                  "MovingObjectController.fStartAngle": float(angle)}}


def respawning(template, seconds):
    return {"t": template, "p": {"Interactable.bRespawning": True, "Interactable.fRespawnTime": float(seconds)}}


ROOMS = []

# Rockslide: boulders roll from wall to wall across three of four bands and the way up zigzags through them; they
# shove but never hurt, and they catch the candles' fireballs as often as they block the player.
ROOMS.append(Room("Rockslide", 3, 11, r"""
 ###############
 ###############
 ###t#b#E#b#t###
 ##...c.$.c...##
 ##...........##
 ##...........##
 #####..########
 ##...........##
 #0...........##
 ##.....$.....##
 ########..#####
  ##...........##
  ##.........0.##
  ##...$.......##
  #####..########
 ##...........##
 ##0.....$....##
 ##...........##
 ##########..###
  ##...........##
  ##.L.......x.##
  ##...........##
  ##.....S.....##
  ###############
  ###############
""", legend({
    "c": "Candle",
    "0": roller(90),
    "L": [{"t": "LifeRunePickup", "v": "Runes/Life"}, {"t": "WaterRunePickup", "v": "Runes/Water"}],
})))

# Embers: floating braziers circle over a winding hall; each burns the player it touches, so the way up is a
# matter of waiting for each one to swing clear.
ROOMS.append(Room("Embers", 3, 10, r"""
#################
#################
#####t#b#E#b#t###
####.........####
####....1....####
####.........####
####.........####
#######....######
##$.........#####
##...2........###
##............###
##.......###..###
######...# ##.###
  ###....# ##$###
  ###.3..###...##
  ###..........##
  ###.....4....##
  ###..........##
########.....####
##......x....####
##.....5.....####
##...........####
##.w.....S...####
#################
#################
""", legend({
    "1": brazier(0), "2": brazier(90), "3": brazier(180), "4": brazier(270), "5": brazier(90),
    "w": [{"decor": 16}, {"t": "WaterRunePickup", "v": "Gift/Water"}, {"t": "HourglassPickup", "v": "Gift/Time"}],
})))

# Cartway: four haunted carts trundle after the player round a ring of track, crowding the lanes, while the
# candles in the two courts of the island in the middle shoot at whoever goes round.
ROOMS.append(Room("Cartway", 3, 14, r"""
###############
###############
###t#b#E#b#t###
##.....$.....##
##...........##
##..#######..##
##..#.....#..##
##.c#..C..#c.##
##..#.....#..##
##..###.###..##
##$.........$##
##.....K.....##
##..###.###..##
##..#.....#..##
##..#..C..#..##
##.c#.....#c.##
##..#######..##
##...........##
##.F...S...$.##
###############
###############
""", legend({
    "c": "HauntedCart",
    "C": "Candle",
    "K": [{"t": "FireRunePickup", "v": "Arms/Fire"}, {"t": "WaterCrossBowPickup", "v": "Arms/Crossbow"}],
    "F": "WaterRunePickup",
})))

# Shieldbearer: the boulder by the entrance rolls onto a charm sigil and obeys the joystick from then on;
# pushed ahead of the player up the gallery, it takes the fireballs of the candles in the side niches.
ROOMS.append(Room("Shieldbearer", 3, 9, r"""
#############
#############
###t##E##t###
###.......###
##C.......C##
###.......###
###...$...###
##C.......C##
###.......###
###.......###
##C...$...C##
###.......###
###.......###
#####...#####
  ##.....##
  ##..0..##
  ##..%..##
  ##.LS..##
  ##.....##
  #########
  #########
""", legend({
    "C": "Candle",
    "0": {"t": "Boulder", "p": {"MovingObjectController.fStartAngle": 180.0}},
    "%": "CharmSigil",
    "L": [{"t": "LifeRunePickup", "v": "Aid/Life"}, {"t": "HourglassPickup", "v": "Aid/Time"}],
})))

# Hatchery: three spawning pits keep the hall filling with dummies (plain ones, or elemental ones); the chest opens into the key of the
# locked exit after six kills. The life rune and the life crossbow by the walls turn dummies into eggs, and
# both grow back for the next wave.
ROOMS.append(Room("Hatchery", 3, 24, r"""
#################
#################
####t#b#E#b#t####
###.....D.....###
###...........###
##..#...H...#..##
##.............##
##..@.......@..##
##.............##
##F....$.$....B##
##.............##
##.....###.....##
##.....#@#.....##
##.............##
##.............##
###.....$.....###
 ###....S....###
 ###############
 ###############
""", legend({
    "D": "LockedDoor",
    "H": {"t": "Chest", "p": {"ChestScript.iMonsterCount": 6, "ChestScript.reward": "Key"}},
    "@": [{"t": "Spawner", "v": "Brood/Dummies",
           "p": {"MonsterSpawn.fCoolDownTime": 3.5, "MonsterSpawn.forward": [0, -1, 0]}},
          {"t": "Spawner", "v": "Brood/Elementals",
           "p": {"MonsterSpawn.fCoolDownTime": 3.5, "MonsterSpawn.forward": [0, -1, 0],
                 "MonsterSpawn.elemental": True}}],
    "F": respawning("LifeRunePickup", 3),
    "B": respawning("LifeCrossBowPickup", 8),
})))

# Blastworks: three walls of crates and pots close the hall; the bomb lying before each wall grows back, so
# every wall comes down to a bomb laid against it and a step back out of the blast. The red super bomb under
# the middle wall goes off where it lies at a touch: step on it and run.
ROOMS.append(Room("Blastworks", 3, 22, r"""
###############
###############
###t#b#E#b#t###
##.....$.....##
##...........##
##CCCCCoCCCCC##
##...........##
##.B.......d.##
##...........##
##ooCCC#CCCoo##
##........s..##
##.....x.....##
##.B...$...$.##
##CCoCCCCCoCC##
##...........##
##.B...S.....##
##...........##
###############
###############
""", legend({
    "C": "Crate",
    "o": "Pot",
    "B": respawning("BombPickup", 3),
    "d": [{"t": "DummyWater", "v": "Guard/Water"}, {"t": "DummyFire", "v": "Guard/Fire"}],
    "s": respawning("BombSuperPickup", 5),
})))

# Kiln: the exit lies at the end of the long way round a pool of lava, but a fire portal waits behind the row of pots by the
# entrance: the red pots are fire pots, and a bomb that breaks one sends its fire wave up into the portal (a
# fire rune half-way round the long way opens it too).
ROOMS.append(Room("Kiln", 3, 11, r"""
#################
#################
####t#b#E#b#t####
###.....$.....###
###...........###
###.m.......m.###
###..~~~~~~~..###
###..~~~~~~~..###
###..~~~~~~~..###
###$.........F###
###.....d.....###
#######...#######
###...........###
###..##.r.##..###
###..#.fff.#..###
###..#..B..#..###
###.....S.....###
#################
#################
""", legend({
    "m": [{"t": "Dummy", "v": "Keepers/Dummies"}, {"t": "Candle", "v": "Keepers/Candles"}],
    "d": "Bomber",
    "f": {"t": "Pot", "p": {"BreakableObject.elemental": True, "BreakableObject.element": "Fire",
                        "SpriteRenderer.color": "#ff8a6a"}},
    "r": "FirePortal",
    "B": respawning("BombPickup", 4),
    "F": "FireRunePickup",
})))

# Stampede: boulders wander the open hall at random while two pits send bombers after the player; a boulder
# in a bomber's way holds it back, and a frozen bomber never blows.
ROOMS.append(Room("Stampede", 3, 8, r"""
#################
#################
####t#b#E#b#t####
###.....$.....###
###...........###
##...0.....0...##
##.............##
##...@.....@...##
##.............##
##......0......##
##.............##
##$...........$##
##.....#.#.....##
##.............##
###..0.....0..###
###...........###
 ##..W..S.....##
 ###############
 ###############
""", legend({
    "0": {"t": "Boulder", "p": {"MovingObjectController.fChangingTime": 2.0}},
    "@": {"t": "Spawner", "p": {"MonsterSpawn.type": "Bomber", "MonsterSpawn.fCoolDownTime": 2.5,
                                "MonsterSpawn.forward": [0, -1, 0]}},
    "W": [{"t": "WaterRunePickup", "v": "Aid/Water", **respawning("WaterRunePickup", 5)},
          {"t": "WaterCrossBowPickup", "v": "Aid/Crossbow"}],
})))
