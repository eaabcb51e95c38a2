# The rooms of depth 1: keys and locked doors, chests that open after the kills, crossbows. The way from the
# entrance straight up to the exit stays open as at depth 0; the locked doors close side rooms of treasure,
# opened from below (a used key flies up).
from depth3 import COMMON
from depth4 import chest
from roomlib import Room


# The dummies of depth 1 shoot a little less often than those of the deeper rooms: they guard the chests
# whose keys this depth teaches, and the player has to stand and fight them.
DUMMY = {"t": "Dummy", "p": {"MonsterScript.fCoolDownTime": 2.4}}


def legend(extra):
    out = dict(COMMON)
    out.update({"d": DUMMY, "c": "Candle", "D": "LockedDoor", "k": "Crate"})
    out.update(extra)
    return out


ROOMS = []

# Vault: a strongroom of coins, a diamond and an hourglass off the side of a plain hall. Its door sits by the
# strongroom's east wall, as the cages' do, so that a player turning round inside comes straight back out. Its key is in the
# chest that the two dummies' deaths open, or, in the other variant, lies out by the entrance while the chest
# keeps an hourglass. A crossbow in the east nook helps with the dummies.
ROOMS.append(Room("Vault", 1, 22, r"""
#################
#################
####t#b#E#b#t####
###...........###
###.$.......$.###
###...........###
##...d.....d...##
##.............##
#######...#######
#h$V#.......#A.##
#$$.#.......#..##
###D#.H.....##.##
##.............##
##.....$.......##
##.K...........##
##.............##
###...........###
###...........###
###.....S.....###
#################
#################
""", legend({
    "h": "HourglassSuperPickup",
    "V": "DiamondPickup",
    "H": [dict(chest(2, "Key"), v="Key/Chest"), dict(chest(2, "HourglassN"), v="Key/Floor")],
    "K": {"t": "KeyPickup", "v": "Key/Floor"},
    "A": [{"t": "FireCrossBowPickup", "v": "Arms/Fire"}, {"t": "WaterCrossBowPickup", "v": "Arms/Water"}],
})))

# Kennel: two cages in the top corners, each behind its own locked door. One key lies in the open; the other
# is in the chest that opens after the two dummies fall to the rune by the entrance. One cage keeps an
# hourglass, the other a crossbow.
ROOMS.append(Room("Kennel", 1, 24, r"""
#################
#################
####t#b#E#b#t####
#####.......#####
#$h$#.......#$C$#
#.$.#...$...#.$.#
###D##.....####D#
##...#.....#....#
##.............##
##...d.....d...##
##.............##
##.H.........K.##
##.............##
###...........###
####.........####
####.........####
####.r.......####
####....S....####
#################
#################
#################
""", legend({
    "h": "HourglassPickup",
    "H": chest(2, "Key"),
    "r": [{"t": "WaterRunePickup", "v": "Rune/Water"}, {"t": "EnergyRunePickup", "v": "Rune/Energy"}],
    "K": "KeyPickup",
    "C": [{"t": "LifeCrossBowPickup", "v": "Arms/Life"}, {"t": "PsyCrossBowPickup", "v": "Arms/Psy"}],
})))

# Treasury: an aisle between rows of crates, watched by two candles and two dummies. The crossbow by the
# aisle's foot answers the candles; the chest by the top opens after three kills into the key of the
# strongroom beside the entrance. The loose brick by the entrance is worth nothing: taken, it fills the slot
# until its icon is tapped.
ROOMS.append(Room("Treasury", 1, 25, r"""
###############
###############
###t#b#E#b#t###
##$.........$##
##.c.......d.##
##...........##
##kk..H....kk##
##...........##
##.d.......c.##
##...........##
##kk.......kk##
##...........##
#####..A..#####
#$V$#.....#####
#$h$#.....#####
###D#.....#####
##.........####
##........r####
###....S...####
###############
###############
""", legend({
    "V": "DiamondPickup",
    "h": "HourglassSuperPickup",
    "H": chest(3, "Key"),
    "A": [{"t": "FireCrossBowPickup", "v": "Arms/Fire"}, {"t": "EnergyCrossBowPickup", "v": "Arms/Energy"}],
    "k": [{"t": "Crate", "v": "Rows/Crates"}, {"t": "Pot", "v": "Rows/Pots"}],
    "r": "BrickPickup",
})))
