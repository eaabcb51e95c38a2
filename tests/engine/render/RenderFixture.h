#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/PixelArt.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "tests/support/JsonText.h"

namespace rendertest {

// Solid 4x4 test sprites at 4 pixels per unit (one world unit square, pivot in the centre), plus "t/half":
// a 4x2 frame whose left half is red and right half blue, and "t/corner": green with its pivot at the
// bottom-left.
inline eng::SpriteLibrary TestSprites() {
    eng::SpriteLibrary library;
    library.AddSheet("t", eng::ParseSpriteSheet(R"({
        "palette": {"r": "#ff0000", "g": "#00ff00", "b": "#0000ff", "w": "#ffffff"},
        "ppu": 4,
        "frames": {
            "red": ["rrrr", "rrrr", "rrrr", "rrrr"],
            "green": ["gggg", "gggg", "gggg", "gggg"],
            "blue": ["bbbb", "bbbb", "bbbb", "bbbb"],
            "white": ["wwww", "wwww", "wwww", "wwww"],
            "half": ["rrbb", "rrbb"],
            "corner": {"rows": ["gggg", "gggg", "gggg", "gggg"], "pivot": [0, 4]},
            "frame": ["rrrr", "rggr", "rggr", "rrrr"]
        }})",
                                                "test.sprite"));
    return library;
}

// A world drawn by a software renderer into a surface of the given size (also the Input screen size).
class RenderFixture : public ::testing::Test {
  protected:
    void SetUpRenderer(int width, int height) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<eng::Renderer>(sdl_);
        world.services().renderer = renderer_.get();
        world.services().sprites = &sprites;
        world.input().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    }
    void SetUp() override {
        eng::RegisterEngineComponents(world.registry());
        SetUpRenderer(100, 100);
    }
    void TearDown() override {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    void Load(const std::string& text) {
        world.LoadSceneFromJson(eng::test::Parse(text), "test.json", "Test");
    }
    // Draws a frame and returns it.
    eng::Image Draw() {
        renderer_->Render(world);
        return renderer_->ReadPixels();
    }
    // The pixel at (x, y) with y counted from the bottom, like screen and touch positions.
    static eng::Rgba8 At(const eng::Image& image, int x, int y) {
        return image.GetPixel(x, image.height - 1 - y);
    }

    eng::SpriteLibrary sprites = TestSprites();
    eng::World world;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<eng::Renderer> renderer_;
};

inline constexpr eng::Rgba8 kRed{255, 0, 0, 255};
inline constexpr eng::Rgba8 kGreen{0, 255, 0, 255};
inline constexpr eng::Rgba8 kBlue{0, 0, 255, 255};
inline constexpr eng::Rgba8 kWhite{255, 255, 255, 255};

}  // namespace rendertest
