"""Writes a room as a Tiled map (.tmj, Tiled 1.8's JSON) from an ASCII layout.

A room is drawn as rows of characters, one per tile: '#' is wall, '.' floor, '~' the depth's liquid (water,
lava, ooze: animated and solid), ' ' nothing at all (outside the room). Every other character is floor with the objects its legend entry lists. The wall tiles are chosen from
their neighbours the way the hand-made rooms use them: a wall with floor below it shows its front face, the
others show their top with an edge toward the floor beside them. Floor tiles vary at random, seeded by the
room's name, so writing a room again gives the same map.

Legend entries are a template name, a (template, properties) pair, or a dict with the keys
  t        the template (the object's class in Tiled)
  p        custom properties: {"Component.setting": value}; a string "&X" refers to the object of label X
  v        "Organizer/Variant": the object belongs to that variant of that organizer (a group layer)
  dx, dy   offset from the tile's centre, in tiles (y down, as in the editor)
  label    a name for "&label" references (default: the legend character, when it stands once)
  decor    a decoration tile id for the floor (15 bones, 16 cobweb) or, with "wall": true, the wall (17 banner)
  wall     true: the tile is wall (a torch on a wall face); liquid: true makes it liquid (a brazier over it)
or a list of such entries for several objects on one tile.
"""

import json
import os
import random

TILE = 16
# The tileset of each depth: the same tile ids, each depth's own look (README, Tilesets).
DEPTH_TILESETS = ["dungeon.tsj", "moss.tsj", "bone.tsj", "ember.tsj", "violet.tsj"]
FLOOR_TILES = [(1, 0.72), (2, 0.16), (3, 0.12)]
WALL_TOP, WALL_FRONT = 5, 6
LIQUID = 19
TOP_N, TOP_S, TOP_E, TOP_W, TOP_NE, TOP_NW, TOP_SE, TOP_SW = 7, 8, 9, 10, 11, 12, 13, 14

# The object layer each template goes to when it belongs to no variant.
LAYERS = [
    ("Objects", {"Entrance", "Exit", "Torch", "Sign"}),
    ("Monsters", {"Dummy", "DummyFire", "DummyWater", "DummyLife", "DummyEnergy", "DummyPsy", "Candle",
                  "Bomber", "Invisible", "Spear", "Sleeper", "Warlock", "Spawner"}),
    ("Props", {"Crate", "Pot"}),
    ("Pickups", None),  # every *Pickup and Coin
    ("Chests", {"Chest"}),
    ("Doors", {"LockedDoor", "FirePortal", "WaterPortal", "LifePortal", "EnergyPortal", "PsyPortal"}),
    ("Movers", {"Boulder", "Brazier", "HauntedCart", "CharmSigil"}),
    ("Steps", {"Step", "Weight", "Barrier", "Chasm", "Bridge", "TwinEnd", "TwinPortal", "ItemSpawner"}),
]

def layer_of(template):
    for name, members in LAYERS:
        if members is None:
            if template.endswith("Pickup") or template == "Coin":
                return name
        elif template in members:
            return name
    return "Objects"


def entries(value):
    if isinstance(value, list):
        return [e for v in value for e in entries(v)]
    if isinstance(value, str):
        return [{"t": value}]
    if isinstance(value, tuple):
        return [{"t": value[0], "p": value[1]}]
    return [value]


def prop(name, value, labels):
    if isinstance(value, bool):
        return {"name": name, "type": "bool", "value": value}
    if isinstance(value, int):
        return {"name": name, "type": "int", "value": value}
    if isinstance(value, float):
        return {"name": name, "type": "float", "value": value}
    if isinstance(value, (list, tuple)):
        return {"name": name, "type": "string", "value": json.dumps(list(value))}
    if isinstance(value, str) and value.startswith("&"):
        if value[1:] not in labels:
            raise SystemExit(f"roomlib: {name} refers to {value}, which no object is labelled")
        return {"name": name, "type": "object", "value": labels[value[1:]]}
    return {"name": name, "type": "string", "value": value}


class Room:
    def __init__(self, name, difficulty, time, layout, legend, seed=None):
        self.name, self.difficulty, self.time = name, difficulty, float(time)
        rows = layout.strip("\n").split("\n")
        self.w = max(len(r) for r in rows)
        self.h = len(rows)
        self.rows = [r.ljust(self.w) for r in rows]
        self.legend = legend
        self.rng = random.Random(seed if seed is not None else name)
        for ch in {c for r in self.rows for c in r} - set("#.~ "):
            if ch not in legend:
                raise SystemExit(f"roomlib: {name}: '{ch}' is not in the legend")

    # The tile grid: is (x, y) wall, floor or nothing?
    def cell(self, x, y):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return " "
        ch = self.rows[y][x]
        if ch in "#.~ ":
            return ch
        kinds = entries(self.legend[ch])
        if any(e.get("liquid") for e in kinds):
            return "~"
        return "#" if any(e.get("wall") for e in kinds) else "."

    def wall_tile(self, x, y):
        def floor(dx, dy):  # liquid lies at the floor's level: the walls beside it show the same faces
            return self.cell(x + dx, y + dy) in ".~"

        def open_below(dx, dy):  # floor, or a wall face drawn over the row above the floor
            return floor(dx, dy) or (self.cell(x + dx, y + dy) == "#" and floor(dx, dy + 1))

        if floor(0, 1):
            return WALL_FRONT
        if floor(1, 0) and floor(-1, 0):
            return WALL_TOP
        if floor(0, -1):
            return TOP_N
        if floor(1, 0):
            return TOP_E
        if floor(-1, 0):
            return TOP_W
        if open_below(0, 1):
            return TOP_S
        if open_below(1, 1):
            return TOP_SE
        if open_below(-1, 1):
            return TOP_SW
        if floor(1, -1):
            return TOP_NE
        if floor(-1, -1):
            return TOP_NW
        return WALL_TOP

    # The game scene carries a pot to one of these places in every room it enters (its threshold dressing),
    # counted in tiles from the room's centre: they must fall on plain floor, clear of walls and objects.
    THRESHOLD = [(-2, 5), (2, 5)]

    def check_threshold(self):
        if self.w % 2 == 0 or self.h % 2 == 0:
            raise SystemExit(f"roomlib: {self.name} is {self.w} x {self.h}: make both odd, so that its centre "
                             f"is a tile's centre")
        for dx, dy in self.THRESHOLD:
            x, y = self.w // 2 + dx, self.h // 2 + dy
            if self.rows[y][x] != ".":
                raise SystemExit(f"roomlib: {self.name}: the threshold pot's place ({x}, {y}) is "
                                 f"'{self.rows[y][x]}', not plain floor")

    def check_enclosed(self):
        for y in range(self.h):
            for x in range(self.w):
                if self.cell(x, y) not in ".~":
                    continue
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        if self.cell(x + dx, y + dy) == " ":
                            raise SystemExit(f"roomlib: {self.name}: floor at ({x}, {y}) touches the outside")

    def objects(self):
        """Every placed object: (x, y, entry) with x, y in tiles from the top left."""
        out = []
        for y, row in enumerate(self.rows):
            for x, ch in enumerate(row):
                if ch in "#.~ ":
                    continue
                for e in entries(self.legend[ch]):
                    if "t" in e:
                        out.append((x + 0.5 + e.get("dx", 0), y + 0.5 + e.get("dy", 0), ch, e))
        return out

    def to_json(self):
        self.check_enclosed()
        self.check_threshold()
        W, H = self.w, self.h
        floor, floor_decor, walls, wall_decor = ([0] * (W * H) for _ in range(4))
        weights = [w for _, w in FLOOR_TILES]
        for y in range(H):
            for x in range(W):
                c = self.cell(x, y)
                i = y * W + x
                tile_choice = self.rng.choices([t for t, _ in FLOOR_TILES], weights)[0]
                if c == ".":
                    floor[i] = tile_choice
                elif c == "#":
                    walls[i] = self.wall_tile(x, y)
                elif c == "~":
                    walls[i] = LIQUID
                ch = self.rows[y][x]
                if ch in self.legend:
                    for e in entries(self.legend[ch]):
                        if "decor" in e:
                            (wall_decor if e.get("wall") else floor_decor)[i] = e["decor"]

        placed = self.objects()
        counts = {}
        for _, _, ch, _ in placed:
            counts[ch] = counts.get(ch, 0) + 1
        labels, next_id = {}, 1
        ids = []
        for x, y, ch, e in placed:
            ids.append(next_id)
            label = e.get("label") or (ch if counts[ch] == 1 else None)
            if label:
                if label in labels:
                    raise SystemExit(f"roomlib: {self.name}: label {label} twice")
                labels[label] = next_id
            next_id += 1

        layer_id = [0]

        def new_layer(kind, name, **extra):
            layer_id[0] += 1
            layer = {"id": layer_id[0], "name": name, "type": kind, "x": 0, "y": 0, "opacity": 1, "visible": True}
            layer.update(extra)
            return layer

        def tiles(name, data, order):
            return new_layer("tilelayer", name, width=W, height=H, data=data,
                             properties=[{"name": "sortingOrder", "type": "int", "value": order}])

        layers = [tiles("Floor", floor, -10)]
        if any(floor_decor):
            layers.append(tiles("FloorDecor", floor_decor, -9))
        layers.append(tiles("Walls", walls, -5))
        if any(wall_decor):
            layers.append(tiles("WallDecor", wall_decor, -4))

        groups, plain = {}, {}
        entrance = None
        for (x, y, ch, e), oid in zip(placed, ids):
            obj = {"id": oid, "name": e.get("name", ""), "type": e["t"], "point": True, "rotation": 0,
                   "visible": True, "width": 0, "height": 0, "x": round(x * TILE, 2), "y": round(y * TILE, 2)}
            props = [prop(k, v, labels) for k, v in sorted(e.get("p", {}).items())]
            if props:
                obj["properties"] = props
            if e["t"] == "Entrance":
                entrance = oid
                obj["name"] = "Entrance"
            if e["t"] == "Exit":
                obj["name"] = "Exit"
            if "v" in e:
                group, variant = e["v"].split("/")
                groups.setdefault(group, {}).setdefault(variant, []).append(obj)
            else:
                plain.setdefault(layer_of(e["t"]), []).append(obj)
        if entrance is None:
            raise SystemExit(f"roomlib: {self.name} has no Entrance")

        order = [n for n, _ in LAYERS] + sorted(groups)
        for name in order:
            if name in plain:
                layers.append(new_layer("objectgroup", name, draworder="topdown", objects=plain[name]))
            if name in groups:
                children = [new_layer("objectgroup", v, draworder="topdown", objects=objs,
                                      properties=[{"name": "template", "type": "string", "value": "Variant"}])
                            for v, objs in groups[name].items()]
                layers.append(new_layer("group", name, layers=children,
                                        properties=[{"name": "template", "type": "string", "value": "Organizer"}]))
        for name in plain:
            if name not in order:
                raise SystemExit(f"roomlib: layer {name}")

        return {
            "compressionlevel": -1, "height": H, "width": W, "infinite": False,
            "layers": layers, "nextlayerid": layer_id[0] + 1, "nextobjectid": next_id,
            "orientation": "orthogonal",
            "properties": [
                {"name": "template", "type": "string", "value": "Room"},
                {"name": "entrance", "type": "object", "value": entrance},
                {"name": "iDifficulty", "type": "int", "value": self.difficulty},
                {"name": "fTime", "type": "float", "value": self.time},
            ],
            "renderorder": "right-down", "tiledversion": "1.8.2", "tileheight": TILE, "tilewidth": TILE,
            "tilesets": [{"firstgid": 1, "source": DEPTH_TILESETS[self.difficulty]}], "type": "map", "version": "1.8",
        }

    def write(self, folder):
        path = os.path.join(folder, self.name + ".tmj")
        data = self.to_json()
        with open(path, "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
        return path
