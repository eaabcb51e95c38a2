# The rooms of depth 2: elemental portals that open to the wave of their element, pressure steps whose
# barriers a pushed weight lifts, and twin portals. Each weight has a lane onto its step with a wall beyond,
# so it can never be pushed where it is lost.
from depth3 import COMMON, respawning
from depth4 import twin
from roomlib import Room


def legend(extra):
    out = dict(COMMON)
    out.update({"d": "Dummy"})
    out.update(extra)
    return out


ROOMS = []

# Sluice: the way out is a water portal. The water rune lies either in the far corner of the top hall, past
# two fire dummies, or on an island in the middle that only a twin portal reaches.
ROOMS.append(Room("Sluice", 2, 15, r"""
###############
###############
###t#b#P#b#t###
##...........##
##.f.......R.##
##...........##
##....$...f..##
##...##########
##.....#.....##
##..T..#.$I$.##
##.....#..U..##
##.....#.....##
##.....########
##...........##
##.$.......$.##
##...........##
##.....S.....##
###############
###############
""", legend({
    "P": "WaterPortal",
    "f": "DummyFire",
    "R": {"t": "WaterRunePickup", "v": "Rune/Hall"},
    "I": [{"t": "WaterRunePickup", "v": "Rune/Island"}, {"t": "Coin", "v": "Rune/Hall"}],
    "T": twin("T", "U"),
    "U": {"t": "TwinEnd", "label": "U"},
})))

# Counterweight: a barrier shuts the exit. The weight waits in a narrow lane under a step set in the wall; one
# push up from below seats it there for good and lifts the barrier, while dummies from the pit crowd the hall.
# The bait by the pit, stepped on, holds them round it for a few seconds; it grows back.
ROOMS.append(Room("Counterweight", 2, 14, r"""
###############
###############
###t#b#E#b#t###
##.....B.....##
##...........##
##...........##
##.$.......$.##
##...........##
##....###....##
##....#_#....##
##....#W#....##
##.@..#.#..L.##
##...........##
##..m........##
##...........##
##.$.......$.##
##...........##
###....S....###
###############
###############
###############
""", legend({
    "B": "Barrier",
    "_": {"t": "Step", "p": {"StepScript.SwitchObject": "&B"}},
    "W": "Weight",
    "@": {"t": "Spawner", "p": {"MonsterSpawn.fCoolDownTime": 5.0, "MonsterSpawn.forward": [1, 0, 0]}},
    "L": [{"t": "LifeRunePickup", "v": "Gift/Life"}, {"t": "FireRunePickup", "v": "Gift/Fire"}],
    "m": respawning("BaitPickup", 8),
})))

# Mirrors: a wall cuts the room in two and a twin portal is the only way from the entrance's half to the
# exit's; which pair of ends is there, west or east, changes from visit to visit.
ROOMS.append(Room("Mirrors", 2, 12, r"""
###############
###############
###t#b#E#b#t###
##.....$.....##
##.d.........##
##.........q.##
##A.........M##
##...........##
###############
##...........##
##a.........m##
##...........##
##.$...R...$.##
##...........##
##.....S.....##
###############
###############
""", legend({
    "q": "DummyWater",
    "A": dict(twin("A", "a")[0], v="Link/West"),
    "a": [{"t": "TwinEnd", "label": "a", "v": "Link/West"},
          {"t": "TwinPortal", "p": {"TwinPortalScript.A": "&a", "TwinPortalScript.B": "&A"}, "v": "Link/West"}],
    "M": {"t": "TwinEnd", "label": "M", "v": "Link/East"},
    "m": [{"t": "TwinEnd", "label": "m", "v": "Link/East"},
          {"t": "TwinPortal", "p": {"TwinPortalScript.A": "&m", "TwinPortalScript.B": "&M"}, "v": "Link/East"}],
    "R": [{"t": "FireRunePickup", "v": "Gift/Fire"}, {"t": "PsyRunePickup", "v": "Gift/Psy"}],
})))

# Bellows: the exit's barrier lifts when the weight in the east lane is pushed onto its step; a player who
# finds the fire rune can instead wave open the fire portal in the west wall and skip the push.
ROOMS.append(Room("Bellows", 2, 19, r"""
#################
#################
####t#b#E#b#t####
###.....B.....###
###.R.........###
##.............##
##..f.......f..##
##.............##
######.....######
#F...#.....#...##
##...#..$..###.##
##...#.....#_W.##
##.r.#.....###.##
##...#.....#...##
##.............##
##.............##
##.$.........$.##
###...........###
###.....S.....###
#################
#################
""", legend({
    "B": "Barrier",
    "F": "FirePortal",
    "f": "DummyFire",
    "_": {"t": "Step", "p": {"StepScript.SwitchObject": "&B"}},
    "W": "Weight",
    "R": {"t": "FireRunePickup", "v": "Rune/High"},
    "r": [{"t": "FireRunePickup", "v": "Rune/Low"}, {"t": "Coin", "v": "Rune/High"}],
})))
