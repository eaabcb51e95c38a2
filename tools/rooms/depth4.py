# The rooms of depth 4: the bosses in their lairs, and rooms that put every mechanism of the dungeon together.
# A boss room's exit is locked, and its chest gives the key once the room's monsters are dead.
from depth3 import COMMON, brazier, respawning
from roomlib import Room


def legend(extra):
    out = dict(COMMON)
    out.update(extra)
    return out


def pooled_brazier(angle):
    """A brazier circling a pool of the deep's liquid."""
    return [{"liquid": True}, brazier(angle)]


def chest(kills, reward="Key"):
    return {"t": "Chest", "p": {"ChestScript.iMonsterCount": kills, "ChestScript.reward": reward}}


def spawner(item, seconds):
    return {"t": "ItemSpawner", "p": {"ItemSpawn.itemType": item, "ItemSpawn.fCoolDownTime": float(seconds)}}


def twin(label, other):
    """A twin end and the portal that pairs it with the end labelled `other`."""
    return [{"t": "TwinEnd", "label": label},
            {"t": "TwinPortal", "p": {"TwinPortalScript.A": "&" + label, "TwinPortalScript.B": "&" + other}}]


ROOMS = []

# Barracks: the spear knight sleeps among the pillars of its drill hall. A psy or life crossbow that grows
# back by the entrance and a pedestal that keeps handing out life runes wear it down; its chest holds the exit's key.
ROOMS.append(Room("Barracks", 4, 20, r"""
#################
#################
####t#b#E#b#t####
###.....D.....###
###...........###
##..##.....##..##
##..##..$..##..##
##.............##
##......P......##
##.............##
##..##.....##..##
##..##..H..##..##
##.............##
##$...........$##
###..#.....#..###
###..#.....#..###
###..#..S..#..###
###..R.....C..###
###...........###
#################
#################
""", legend({
    "D": "LockedDoor",
    "P": "Spear",
    "H": chest(1),
    "R": spawner("LifeRune", 5),
    "C": [{"t": "PsyCrossBowPickup", "v": "Arms/Psy", **respawning("PsyCrossBowPickup", 8)},
          {"t": "LifeCrossBowPickup", "v": "Arms/Life", **respawning("LifeCrossBowPickup", 8)}],
})))

# Den: the troll sleeps in the middle of its cave. It is slow and tough: the life crossbow by the entrance
# takes nearly all its lives while the player keeps away, and bombs (three lives a blast) or a fire crossbow
# that grow back in the west nook finish it.
ROOMS.append(Room("Den", 4, 27, r"""
#################
#################
######t#E#t######
#####...D...#####
###.....x.....###
##...##....#...##
##...##........##
#.......$.......#
#...............#
#.......Z.......#
#...............#
##..#.........###
###.....H.....###
 ##...........##
###..##...##..###
###.............#
##B.............#
###.....S....L.##
 ##............##
 ###############
 ###############
""", legend({
    "D": "LockedDoor",
    "Z": "Sleeper",
    "H": chest(1),
    "B": [{"t": "BombPickup", "v": "Arms/Bombs", **respawning("BombPickup", 3)},
          {"t": "FireCrossBowPickup", "v": "Arms/Fire", **respawning("FireCrossBowPickup", 6)}],
    "L": respawning("LifeCrossBowPickup", 6),
})))

# Oratory: the warlock dozes at the altar end of a long nave of pews; its slow fireballs grow as they fly.
# Twin portals at the back of the side aisles carry the player up beside it, and the pedestals hand out psy
# runes to throw at it.
ROOMS.append(Room("Oratory", 4, 24, r"""
###############
###############
###t#b#E#b#t###
##.....D.....##
##...........##
##.....W.....##
##...........##
##.O.......Q.##
####.kk.kk.####
##...........##
##...kk.kk...##
##...........##
##...kk.kk...##
##...........##
##.R.kk.kk.R.##
##...........##
##.o...H...q.##
##...........##
##.....S..C..##
###############
###############
""", legend({
    "D": "LockedDoor",
    "W": "Warlock",
    "H": chest(1),
    "C": [{"t": "PsyCrossBowPickup", "v": "Arms/Psy", **respawning("PsyCrossBowPickup", 8)},
          {"t": "LifeCrossBowPickup", "v": "Arms/Life", **respawning("LifeCrossBowPickup", 8)}],
    "R": spawner("PsyRune", 5),
    "k": "Crate",
    "O": "TwinEnd", "Q": "TwinEnd",
    "o": twin("o", "O"), "q": twin("q", "Q"),
})))

# Throne: the knight and the troll together, one on each side of the throne; the chest waits for both. Bombs
# and a crossbow that grow back, and the twin portal behind the throne takes the player clear of them both.
ROOMS.append(Room("Throne", 4, 38, r"""
#################
#################
####t#b#E#b#t####
###.....D.....###
###...........###
###.O.......$.###
##.............##
##..P.......Z..##
##.............##
##.....###.....##
##.....#H#.....##
##.............##
##$...........$##
###...##.##...###
###...........###
###.B.......C.###
###.....S...o.###
#################
#################
""", legend({
    "D": "LockedDoor",
    "P": "Spear",
    "Z": "Sleeper",
    "H": chest(2),
    "B": respawning("BombPickup", 3),
    "C": [{"t": "PsyCrossBowPickup", "v": "Arms/Psy", **respawning("PsyCrossBowPickup", 8)},
          {"t": "LifeCrossBowPickup", "v": "Arms/Life", **respawning("LifeCrossBowPickup", 8)}],
    "O": "TwinEnd",
    "o": twin("o", "O"),
})))

# Gauntlet: every trial of the dungeon in one climb: a crate wall to blast, pits of elemental dummies whose
# kills open the chest with the key, braziers swinging over the last stretch and a locked door at the top.
ROOMS.append(Room("Gauntlet", 4, 28, r"""
#################
#################
####t#b#E#b#t####
###.....D.....###
###...........###
###..1.....2..###
###...........###
#######...#######
###...........###
###.@...H...@.###
###...........###
###.$.......$.###
#####CCoCCoCC####
###...........###
###..0.....B..###
###...........###
###..L..S.....###
#################
#################
""", legend({
    "D": "LockedDoor",
    "1": brazier(0), "2": brazier(180),
    "@": {"t": "Spawner", "p": {"MonsterSpawn.elemental": True, "MonsterSpawn.fCoolDownTime": 4.0,
                                "MonsterSpawn.forward": [0, -1, 0]}},
    "H": chest(4),
    "C": "Crate", "o": "Pot",
    "0": {"t": "Boulder", "p": {"MovingObjectController.fChangingTime": 2.5}},
    "B": respawning("BombPickup", 3),
    "L": [{"t": "LifeCrossBowPickup", "v": "Arms/Life", **respawning("LifeCrossBowPickup", 7)},
          {"t": "LifeRunePickup", "v": "Arms/Rune", **respawning("LifeRunePickup", 3)}],
})))

# Siege: the troll holds the keep at the top behind two walls of crates, with candles on the battlements and
# a pit that keeps sending bombers, whose blasts break crates as well as anything else. The violet ultra bomb
# under the upper wall goes off where it lies at a touch, and grows back.
ROOMS.append(Room("Siege", 4, 28, r"""
#################
#################
####t#b#E#b#t####
###.....D.....###
###...........###
###.....Z.....###
###...........###
###CCCoCCCoCCC###
###.......u...###
###c....H....c###
###...........###
###.CCoCCCoCC.###
###...........###
###..@.....$..###
###...........###
###.B...S...L.###
###...........###
#################
#################
""", legend({
    "D": "LockedDoor",
    "Z": "Sleeper",
    "c": "Candle",
    "H": chest(3),
    "C": "Crate", "o": "Pot",
    "@": {"t": "Spawner", "p": {"MonsterSpawn.type": "Bomber", "MonsterSpawn.fCoolDownTime": 4.0,
                                "MonsterSpawn.forward": [0, 1, 0]}},
    "B": respawning("BombPickup", 3),
    "L": [{"t": "LifeCrossBowPickup", "v": "Arms/Life", **respawning("LifeCrossBowPickup", 7)},
          {"t": "PsyCrossBowPickup", "v": "Arms/Psy", **respawning("PsyCrossBowPickup", 7)}],
    "u": respawning("BombUltraPickup", 4),
})))

# Labyrinth: the warlock waits in the heart of a maze whose carts follow the player round its turns. A weight
# pushed up its dead-end groove onto the step lifts the barrier before the exit, and a twin portal is the way
# back out of the heart.
ROOMS.append(Room("Labyrinth", 4, 22, r"""
#################
#################
####t#b#E#b#t####
###.....B...#####
###.#######.#_###
###.#.......#.###
###.#.#####.#.###
###...#...#.#.###
#####.#.W.#.#.###
###...#...#.#w###
###.#.##.##.#.###
###.#.........###
###.#####.###.###
###.c.......e.###
###.#.#####.#.###
###.....$...#.###
#####.#.#.#.#.###
###.....S.d.#R###
###.........#####
#################
#################
""", legend({
    "B": "Barrier",
    "W": "Warlock",
    "c": {"t": "HauntedCart", "v": "Carts/West"},
    "d": {"t": "HauntedCart", "v": "Carts/South"},
    "e": {"t": "HauntedCart", "v": "Carts/East"},
    "_": {"t": "Step", "p": {"StepScript.SwitchObject": "&B"}},
    "w": "Weight",
    "R": spawner("PsyRune", 5),
})))

# Crucible: the knight paces a ring of fire: braziers circle four pools in the corners of its forge, a pit sends psy
# dummies, and the water portal by the entrance opens to the wave of the water rune that lies beyond them all,
# for the bold who would rather run there and back than fight.
ROOMS.append(Room("Crucible", 4, 23, r"""
#################
#################
####t#b#E#b#t####
###.....D.....###
###W..........###
##...1.....2...##
##.............##
##......P......##
##.............##
##...3.....4...##
##.............##
##$.....@.....$##
###...........###
###.H.........###
###...........###
###.C...S...X.###
###...........###
#################
#################
""", legend({
    "D": "LockedDoor",
    "P": "Spear",
    "1": pooled_brazier(0), "2": pooled_brazier(90), "3": pooled_brazier(270), "4": pooled_brazier(180),
    "@": {"t": "Spawner", "p": {"MonsterSpawn.type": "DummyPsy", "MonsterSpawn.fCoolDownTime": 5.0,
                                "MonsterSpawn.forward": [0, 1, 0]}},
    "H": chest(3),
    "W": respawning("WaterRunePickup", 4),
    "X": "WaterPortal",
    "C": [{"t": "PsyCrossBowPickup", "v": "Arms/Psy", **respawning("PsyCrossBowPickup", 7)},
          {"t": "LifeCrossBowPickup", "v": "Arms/Life", **respawning("LifeCrossBowPickup", 7)}],
})))
