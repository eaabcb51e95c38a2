# The rooms of depth 0, the first a run draws: walks, coins, the first monsters and a rune. The way from the
# entrance straight up to the exit stays open (no monster starts on it), so a new player always sees the way
# out; the coins, the monsters and the rune lie off it.
from depth3 import COMMON
from roomlib import Room


# The first monsters a run meets: dummies that shoot half as often and walk slower than those further down.
FIRST_DUMMY = {"t": "Dummy", "p": {"MonsterScript.fCoolDownTime": 3.2, "CharacterMotor.fSpeed": 1.2}}


def legend(extra):
    out = dict(COMMON)
    out["d"] = FIRST_DUMMY
    out.update(extra)
    return out


def gift(variants):
    """One pickup of several kinds on one tile, a variant each ("Gift/Fire": "FireRunePickup", ...)."""
    return [{"t": t, "v": "Gift/" + v} for v, t in variants.items()]


ROOMS = []

# Vestibule: an hourglass of a hall. The coins ring the wide bottom and top, the rune waits in the waist on the
# way, and two dummies stand in the shoulders to meet the player with it.
ROOMS.append(Room("Vestibule", 0, 16, r"""
###############
###############
###t#b#E#b#t###
##...$...$...##
##...........##
##..$.....$..##
###.........###
####.......####
#####.....#####
######.R.######
######...######
#####.....#####
####d.....d####
###.........###
##...........##
##.$.......$.##
##...........##
##.....$.....##
##.....S.....##
###############
###############
""", legend({
    "R": gift({"Fire": "FireRunePickup", "Water": "WaterRunePickup"}),
})))

# Colonnade: a long hall of paired pillars. Coins lie between the pillars and a dummy waits behind each of the
# middle pair; the life rune lies by the door for a last wave at whatever follows.
ROOMS.append(Room("Colonnade", 0, 15, r"""
#############
#############
####t#E#t####
###.......###
###.$.L.$.###
##..#...#..##
##.........##
##$.#...#.$##
##.........##
#...#...#...#
#.d.......d.#
#...#...#...#
##.........##
##$.#...#.$##
##.........##
##.........##
##..p...p..##
###.......###
###...S...###
#############
#############
""", legend({
    "L": gift({"Life": "LifeRunePickup", "Energy": "EnergyRunePickup"}),
    "p": [{"t": "Pot", "v": "Urns/Pots"}, {"t": "Coin", "v": "Urns/Coins"}],
})))

# Crossroads: four arms meet in a square. Each side arm ends in a pocket of coins; one of them also holds the
# rune, and a dummy guards the other. The way on is straight across.
ROOMS.append(Room("Crossroads", 0, 16, r"""
###############
###############
######tEt######
#####.....#####
#####.....#####
#####..$..#####
#####.....#####
##...........##
#$A.........B$#
##...........##
#####.....#####
#####.....#####
#####..$..#####
#####.....#####
#####.....#####
#####.....#####
#####.....#####
######.S.######
###############
###############
###############
""", legend({
    "A": [{"t": "FireRunePickup", "v": "Arms/West"}, dict(FIRST_DUMMY, v="Arms/East")],
    "B": [dict(FIRST_DUMMY, v="Arms/West"), {"t": "FireRunePickup", "v": "Arms/East"}],
})))

# Larder: tables of crates and pots fill a low cellar. Coins hide in the gaps between them, two dummies shuffle
# between the tables, and the water rune sits on the far side of the middle table.
ROOMS.append(Room("Larder", 0, 15, r"""
#################
#################
####t#b#E#b#t####
###...........###
###.$.......$.###
##..AA.....BB..##
##..AA..$..BB..##
##.............##
##.d.........d.##
##..CC.....CC..##
##.$CC.....CC$.##
##.............##
##......W......##
###...........###
###...........###
####.........####
####.........####
####...$.....####
####....S....####
#################
#################
""", legend({
    "A": [{"t": "Crate", "v": "Tables/Crates"}, {"t": "Pot", "v": "Tables/Pots"}],
    "B": [{"t": "Pot", "v": "Tables/Crates"}, {"t": "Crate", "v": "Tables/Pots"}],
    "C": "Crate",
    "W": gift({"Water": "WaterRunePickup", "Psy": "PsyRunePickup"}),
})))

# Terrace: three bands step up the hill, each shifted to one side. The coins wait at the far end of every band,
# a dummy walks each of the two upper bands, and the energy rune lies on the lowest for the climb.
ROOMS.append(Room("Terrace", 0, 17, r"""
###############
###############
#####t#E#t#####
#####.....#####
###$........$##
###.........d##
###.......#####
#######...#####
##$.......#####
##d.........###
##........$.###
#######...#####
#####.....#####
###.........###
##$N.........##
##...........##
##.....S.....##
###############
###############
""", legend({
    "N": gift({"Energy": "EnergyRunePickup", "Fire": "FireRunePickup"}),
})))
