/*
 * Checks how drawables join and leave the renderer and in what order they are painted, mostly by
 * reading back single pixels. Two test-made kinds, one in the world and one in the overlay, are
 * drawn beside a sprite and a canvas loaded from JSON. Scene components come and go with their
 * object's activation, while plain code passes a drawable to the renderer with Add. Renderer and
 * drawable hold links to each other, so the last test ends them in both orders.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderFixture.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderable.h"
#include "engine/render/SpriteRenderer.h"

namespace rendertest {
namespace {

using eng::Rgba8;

// A kind of drawable the renderer has never heard of: a solid square one world unit wide at its object.
class SolidSquare final : public eng::Renderable {
  public:
    eng::Color color{1.0f, 1.0f, 0.0f, 1.0f};

    // The corners go round the square from its low x, low y one, and each is converted from world
    // to output separately, so the camera sets the size: 10x10 pixels at 10 pixels per unit. The
    // white region leaves the colour to the tint.
    void Draw(eng::DrawContext& context) const override {
        const eng::Vec3 p = object().position();
        const eng::TextureRegion white = context.WhiteRegion();
        eng::Quad q{
            {context.WorldToOutput(p.x - 0.5f, p.y - 0.5f), context.WorldToOutput(p.x + 0.5f, p.y - 0.5f),
             context.WorldToOutput(p.x + 0.5f, p.y + 0.5f), context.WorldToOutput(p.x - 0.5f, p.y + 0.5f)},
            white.u0,
            white.v0,
            white.u1,
            white.v1};
        context.AddQuad(white, q, color);
    }
};

// A screen-space panel drawn over everything, owned by plain code rather than a scene object.
class Panel final : public eng::Drawable {
  public:
    // Maps 0..255 to 0..1, so kGreen becomes (0, 1, 0). Alpha is fixed at 1 whatever c.a holds.
    explicit Panel(Rgba8 c, int layer = 0)
        : Drawable(eng::DrawSpace::Overlay),
          color_{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f},
          layer_(layer) {}
    // Returning false keeps the panel out of the picture while it stays registered, so a test can
    // hide it without removing it.
    bool DrawOrder(eng::DrawKey* key) const override {
        key->layer = layer_;
        return visible;
    }
    void Draw(eng::DrawContext& context) const override {
        context.AddScreenRect(context.WhiteRegion(), {0.0f, 0.0f}, {50.0f, 50.0f}, color_);
    }
    bool visible = true;

  private:
    eng::Color color_;
    int layer_;
};

std::string SceneWithSpriteAndCanvas() {
    return R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
        {"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "t/red"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Box", "components": [{"type": "RectWidget", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                            "pivot": [0, 0], "position": [10, 10], "size": [20, 20]},
                                           {"type": "UiImage", "color": "#0000ff"}]}]}]})";
}

class DrawableTest : public RenderFixture {};

TEST_F(DrawableTest, NewKindsJoinTheWorldOrderAndOverlaysDrawOverTheCanvases) {
    Load(SceneWithSpriteAndCanvas());
    // Lower on the screen is nearer: the square at y -0.3 covers the red sprite where they overlap.
    eng::SceneObject& o = world.CreateObject("Square");
    // The square spans y -0.8 to 0.2, pixels 42 to 52, and the sprite pixels 45 to 55. So (50, 50)
    // lies in both and (50, 53) in the sprite alone.
    o.SetPosition({0.0f, -0.3f, 0.0f});
    o.AddComponent<SolidSquare>();
    eng::Image image = Draw();
    EXPECT_EQ(At(image, 50, 50), (Rgba8{255, 255, 0, 255}));
    EXPECT_EQ(At(image, 50, 53), kRed) << "the sprite above the square";
    EXPECT_EQ(At(image, 20, 20), kBlue) << "the canvas over the world";

    // As locals, both panels end before TearDown resets the renderer, so they leave a renderer
    // that still exists.
    Panel back(kGreen), front(kWhite, 1);
    renderer_->Add(front);
    renderer_->Add(back);
    image = Draw();
    EXPECT_EQ(At(image, 20, 20), kWhite) << "overlays over the canvas, by layer whatever the order added";
    EXPECT_EQ(At(image, 50, 53), kRed) << "the overlay covers only its rectangle";
    front.visible = false;
    EXPECT_EQ(At(Draw(), 20, 20), kGreen);
}

TEST_F(DrawableTest, RegistrationFollowsActivation) {
    Load(SceneWithSpriteAndCanvas());
    EXPECT_EQ(renderer_->drawableCount(eng::DrawSpace::World), 1);
    EXPECT_EQ(renderer_->drawableCount(eng::DrawSpace::Screen), 1);
    // Two ways out are covered: deactivating the parent of the UiImage's object, and disabling one
    // component on an active object.
    world.Find("Canvas")->SetActive(false);
    world.Find("S")->GetComponent<eng::SpriteRenderer>()->SetEnabled(false);
    EXPECT_EQ(renderer_->drawableCount(eng::DrawSpace::World), 0);
    EXPECT_EQ(renderer_->drawableCount(eng::DrawSpace::Screen), 0);
    EXPECT_EQ(At(Draw(), 20, 20), (Rgba8{0, 0, 0, 255}));

    world.Find("Canvas")->SetActive(true);
    world.Destroy(*world.Find("S"));
    // The zero-length frame gives the destruction time to take effect before the counts are read.
    world.RunFrame(0.0f);
    EXPECT_EQ(renderer_->drawableCount(eng::DrawSpace::World), 0);
    EXPECT_EQ(renderer_->drawableCount(eng::DrawSpace::Screen), 1);
    Load(SceneWithSpriteAndCanvas());
    EXPECT_EQ(renderer_->drawableCount(eng::DrawSpace::World), 1) << "the old scene's drawables left with it";
    EXPECT_EQ(renderer_->drawableCount(eng::DrawSpace::Screen), 1);
}

TEST_F(DrawableTest, DrawableAndRendererMayEndInEitherOrder) {
    {
        Panel panel(kGreen);
        renderer_->Add(panel);
        EXPECT_EQ(panel.drawnBy(), renderer_.get());
    }
    EXPECT_EQ(renderer_->drawableCount(eng::DrawSpace::Overlay), 0);
    EXPECT_EQ(At(Draw(), 20, 20), (Rgba8{0, 0, 0, 255}));

    auto panel = std::make_unique<Panel>(kGreen);
    renderer_->Add(*panel);
    Load(SceneWithSpriteAndCanvas());
    eng::SpriteRenderer* sprite = world.Find("S")->GetComponent<eng::SpriteRenderer>();
    // The panel and the sprite are still registered here, so the renderer's end has to clear their
    // links back to it.
    renderer_.reset();
    EXPECT_EQ(panel->drawnBy(), nullptr);
    EXPECT_EQ(sprite->drawnBy(), nullptr);
    // The services hold a plain pointer, which would dangle after the reset when the sprite is
    // deactivated below.
    world.services().renderer = nullptr;
    panel.reset();
    world.Find("S")->SetActive(false);  // leaves no renderer: there is none
}

}  // namespace
}  // namespace rendertest
