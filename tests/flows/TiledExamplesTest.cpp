#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Host.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/rooms/TiledMap.h"
#include "engine/rooms/TilesetImage.h"
#include "tests/app/RunedashProcess.h"
#include "tests/engine/TempFolder.h"
#include "tests/game/GameTestWorld.h"

namespace {

namespace fs = std::filesystem;
using eng::Json;

// The orthogonal example maps that come with the room editor (Debian's tiled package), drawn by tilesets of
// other makers than ours: desert (32-pixel tiles with a margin and spacing, an external XML tileset) and
// sewers (24-pixel tiles on a magenta transparent colour, a second layer at half opacity).
const std::string kExamples = "/usr/share/doc/tiled/examples/";

// The example exported by the editor's command line as the JSON map the game reads, its tilesets embedded.
std::string Export(const std::string& name, const TempFolder& out) {
    const std::string map = out / (name + ".tmj");
    const std::string command = "QT_QPA_PLATFORM=offscreen tiled --export-map Json --embed-tilesets " +
                                Quote(kExamples + name + ".tmx") + " " + Quote(map) + " >" +
                                Quote(out / "log") + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(out / "log");
    return map;
}

// Each map opens in the game and draws as the editor shows it: a camera at one pixel per texel over a cell
// whose tile is opaque sees exactly that tile's pixels of the tileset image, and no magenta of a transparent
// colour shows anywhere.
class TiledExamplesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TiledExamplesTest, OpensAndDrawsEachTileAsTheEditorShowsIt) {
    ASSERT_EQ(std::system("command -v tiled >/dev/null"), 0)
        << "tiled is not installed: run scripts/install-deps.sh";
    ASSERT_TRUE(fs::is_regular_file(kExamples + GetParam() + ".tmx")) << "the tiled package has no examples";
    TempFolder out;
    const std::string file = Export(GetParam(), out);
    const eng::TiledMap map = eng::LoadTiledMap(file);
    ASSERT_FALSE(map.layers.empty());
    const eng::TiledTileset& set = map.tilesets[0];
    const std::vector<eng::Image> tiles = eng::CutTileImages(set);

    // A cell near the middle whose only tile (unflipped) is opaque.
    const auto opaque = [](const eng::Image& image) {
        for (size_t i = 3; i < image.rgba.size(); i += 4) {
            if (image.rgba[i] != 255) return false;
        }
        return !image.Empty();
    };
    int cellX = -1, cellY = -1, local = -1;
    for (int ring = 0; ring < map.width / 2 && cellX < 0; ++ring) {
        for (int dy = -ring; dy <= ring && cellX < 0; ++dy) {
            for (int dx = -ring; dx <= ring && cellX < 0; ++dx) {
                const int x = map.width / 2 + dx, y = map.height / 2 + dy;
                int filled = 0, id = -1;
                for (const eng::TiledLayer& layer : map.layers) {
                    const uint32_t gid = layer.cells[static_cast<size_t>(y * map.width + x)];
                    if (gid == 0) continue;
                    ++filled;
                    if ((gid & eng::kTileFlagMask) == 0 && map.FindTileset(gid, &id) != &set) id = -1;
                    if (gid & eng::kTileFlagMask) id = -1;
                }
                if (filled == 1 && id >= 0 && opaque(tiles[static_cast<size_t>(id)]))
                    cellX = x, cellY = y, local = id;
            }
        }
    }
    ASSERT_GE(cellX, 0) << "no opaque tile standing alone near the middle of " << GetParam();

    eng::HostConfig config = RealGameConfig();
    config.platform.emplace();
    config.platform->headless = true;
    eng::Host host(std::move(config));
    const float x = static_cast<float>(cellX) + 0.5f - static_cast<float>(map.width) * 0.5f;
    const float y = static_cast<float>(map.height) * 0.5f - static_cast<float>(cellY) - 0.5f;
    const float size = 960.0f * 0.5f / static_cast<float>(map.tileHeight);  // one texel per output pixel
    host.world().LoadSceneFromJson(
        Json{{"objects",
              {{{"name", "Camera"},
                {"position", {x, y, -10}},
                {"components", {{{"type", "Camera"}, {"orthographicSize", size}}}}},
               {{"name", "Map"}, {"room", file}}}}},
        "test.json", "Test");
    ASSERT_NE(host.renderer(), nullptr);
    host.renderer()->Render(host.world());
    const eng::Image shot = host.renderer()->ReadPixels();
    // For a look: <build>/shots/tiled-desert.png and tiled-sewers.png.
    const std::string folder = std::string(RUNEDASH_BUILD_DIR) + "/shots";
    fs::create_directories(folder);
    std::string error;
    EXPECT_TRUE(eng::WritePng(shot, folder + "/tiled-" + GetParam() + ".png", &error)) << error;

    const eng::Image& tile = tiles[static_cast<size_t>(local)];
    const int left = shot.width / 2 - tile.width / 2, top = shot.height / 2 - tile.height / 2;
    int differing = 0;
    for (int ty = 0; ty < tile.height; ++ty) {
        for (int tx = 0; tx < tile.width; ++tx) {
            if (shot.GetPixel(left + tx, top + ty) != tile.GetPixel(tx, ty)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "tile " << local << " at column " << cellX << ", row " << cellY << " of "
                            << GetParam();
    int magenta = 0;
    for (int py = 0; py < shot.height; ++py) {
        for (int px = 0; px < shot.width; ++px) {
            const eng::Rgba8 c = shot.GetPixel(px, py);
            if (c.r > 200 && c.g < 80 && c.b > 200) ++magenta;
        }
    }
    EXPECT_EQ(magenta, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, TiledExamplesTest, ::testing::Values("desert", "sewers"));

// The executable opens them too, as a designer previews a map.
TEST(TiledExamplesPreviewTest, TheRoomPreviewOpensTheExampleMaps) {
    ASSERT_EQ(std::system("command -v tiled >/dev/null"), 0)
        << "tiled is not installed: run scripts/install-deps.sh";
    TempFolder out;
    for (const char* name : {"desert", "sewers"}) {
        const std::string map = Export(name, out);
        const RunResult r =
            Runedash({"--headless", "--room", map, "--frames", "3", "--screenshot", out / "shot.png"});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
        EXPECT_EQ(PngSize(ReadFile(out / "shot.png")), std::make_pair(540, 960)) << name;
    }
}

}  // namespace
