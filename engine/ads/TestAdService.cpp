/*
 * Runs a local test advert as a small state machine driven by the world's frames. Show either
 * posts an immediate outcome, depending on the placement's mode, or starts an advert: it blocks
 * the game's input and hands the overlay to the renderer. FrameStart then advances the countdown,
 * looks for a tap on the skip control and calls End, which undoes what Show set up. Outcomes go
 * through the base class's queue, which FrameStart empties last. The overlay keeps no state of its
 * own and reads the countdown from the service at each draw.
 */
#include "engine/ads/TestAdService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/DrawContext.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

constexpr int kOverlayLayer = 1000;  // over any other overlay

constexpr Color kBackground{0.05f, 0.07f, 0.12f, 1.0f};
constexpr Color kCard{0.16f, 0.32f, 0.55f, 1.0f};
constexpr Color kCardEdge{0.36f, 0.58f, 0.86f, 1.0f};
constexpr Color kAccent{0.98f, 0.75f, 0.22f, 1.0f};
constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kDim{0.68f, 0.73f, 0.82f, 1.0f};
constexpr Color kTrack{0.10f, 0.16f, 0.28f, 1.0f};
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.6f};

// The edges count as inside.
bool Contains(Vec2 min, Vec2 max, Vec2 p) {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

bool IsDown(TouchPhase phase) {
    return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
}

}  // namespace

// The full-screen test advert, drawn over everything while it shows.
class TestAdService::Screen final : public Drawable {
  public:
    explicit Screen(const TestAdService& service) : Drawable(DrawSpace::Overlay), service_(service) {}

    bool DrawOrder(DrawKey* key) const override {
        key->layer = kOverlayLayer;
        return service_.IsShowing();
    }

    // Takes its rectangles from LayoutFor, as SkipTapped does, so the button drawn and the area
    // that reacts to touches are the same. Change positions there, not here. Outlines are made by
    // filling the whole rectangle and then a smaller one on top, so the order of the fills
    // matters.
    void Draw(DrawContext& context) const override {
        const Vec2 screen = context.screenSize();
        const Layout l = LayoutFor(screen, service_.world_.input().safeAreaInsets());
        const float s = l.scale;
        const TextureRegion white = context.WhiteRegion();
        const auto fill = [&](Vec2 min, Vec2 max, Color c) { context.AddScreenRect(white, min, max, c); };
        const auto text = [&](std::string_view t, Vec2 min, Vec2 max, float size, Color c, int column = 1) {
            TextBlock block;
            block.text = t;
            block.boxMin = min;
            block.boxMax = max;
            block.pixelHeight = size * s;
            block.column = column;
            block.color = c;
            block.shadowColor = kShadow;
            block.shadowOffset = Vec2{2.0f, -2.0f} * s;
            context.DrawText(block);
        };

        fill({0.0f, 0.0f}, screen, kBackground);

        // The picture: a framed card with the countdown in its middle and a bar that empties with it.
        const float edge = 4.0f * s;
        fill(l.cardMin, l.cardMax, kCardEdge);
        fill(l.cardMin + Vec2{edge, edge}, l.cardMax - Vec2{edge, edge}, kCard);
        const float cardW = l.cardMax.x - l.cardMin.x;
        const float cardH = l.cardMax.y - l.cardMin.y;
        // The top left corner: y points up, so the text boxes below are measured by subtracting
        // from it.
        const Vec2 cardTop{l.cardMin.x, l.cardMax.y};
        text("TEST ADVERT", cardTop - Vec2{0.0f, cardH * 0.28f}, l.cardMax - Vec2{0.0f, 24.0f * s}, 48.0f,
             kText);
        text(service_.placement_, cardTop - Vec2{0.0f, cardH * 0.40f}, l.cardMax - Vec2{0.0f, cardH * 0.28f},
             26.0f, kDim);
        const float left = service_.remaining();
        char seconds[16];
        // Rounds up, so 4.2 seconds left reads 5 and the number reaches 0 only at the end. The
        // small offset keeps float error from showing a second too many: 3.00005 reads 3, not 4.
        const int whole = static_cast<int>(std::ceil(left - 1e-4f));
        std::snprintf(seconds, sizeof seconds, "%d", whole);
        text(seconds, {l.cardMin.x, l.cardMin.y + cardH * 0.22f}, {l.cardMax.x, l.cardMin.y + cardH * 0.62f},
             120.0f, kAccent);
        text(whole == 1 ? "second left" : "seconds left", {l.cardMin.x, l.cardMin.y + cardH * 0.14f},
             {l.cardMax.x, l.cardMin.y + cardH * 0.24f}, 26.0f, kDim);
        const float barInset = 32.0f * s;
        const Vec2 barMin{l.cardMin.x + barInset, l.cardMin.y + barInset};
        const Vec2 barMax{l.cardMax.x - barInset, barMin.y + 12.0f * s};
        fill(barMin, barMax, kTrack);
        // Keeps the division below away from zero.
        const float length = std::max(service_.length_, 1e-3f);
        // The share of the countdown that has passed: with 2 of 5 seconds left it is 0.6, and the
        // accent colour covers the left 60% of the track.
        const float done = std::clamp(1.0f - left / length, 0.0f, 1.0f);
        fill(barMin, {barMin.x + (barMax.x - barMin.x) * done, barMax.y}, kAccent);

        // The skip control: an outlined button.
        const float line = 3.0f * s;
        fill(l.skipMin, l.skipMax, kText);
        fill(l.skipMin + Vec2{line, line}, l.skipMax - Vec2{line, line}, kBackground);
        text("Skip", l.skipMin, l.skipMax, 30.0f, kText);

        text("Ad", {l.cardMin.x, l.skipMin.y}, {l.cardMin.x + cardW * 0.5f, l.skipMax.y}, 28.0f, kAccent, 0);
        text(service_.testMode_ ? "Test mode: no real advert is shown"
                                : "No advertising network: a test advert",
             {0.0f, l.cardMin.y - 110.0f * s}, {screen.x, l.cardMin.y - 30.0f * s}, 24.0f, kDim);
    }

  private:
    const TestAdService& service_;
};

TestAdService::TestAdService(World& world) : world_(world), screen_(std::make_unique<Screen>(*this)) {
    world_.AddSystem(this);
    // An advert service that is already set keeps its place; this one still runs as a system.
    if (!world_.services().ads) world_.services().ads = this;
}

TestAdService::~TestAdService() {
    // Destroyed in mid-advert, the service must release the input itself, since End will not run
    // any more.
    if (showing_) {
        world_.input().SetBlocked(false);
        world_.input().SetCovered(false);
    }
    world_.RemoveSystem(this);
    // Another service may hold the slot, and it must stay there.
    if (world_.services().ads == this) world_.services().ads = nullptr;
}

void TestAdService::Initialize(const std::string& gameId, bool testMode) {
    gameId_ = gameId;
    testMode_ = testMode;
    if (initialized_) return;
    // Set before the loop because IsReady answers false until then, and no placement would be
    // announced.
    initialized_ = true;
    for (const auto* list : {&commandLineModes_, &sceneModes_}) {
        for (const auto& [placement, mode] : *list) {
            // Once each: the command line's placements are left out of the scene's.
            if (list == &sceneModes_ && Find(commandLineModes_, placement)) continue;
            if (IsReady(placement)) PostReady(placement);
        }
    }
}

// The pointer leads into the list itself, so it holds only until that list changes. ModeOf copies
// the mode out at once.
const TestAdService::Mode* TestAdService::Find(const std::vector<std::pair<std::string, Mode>>& modes,
                                               const std::string& placementId) {
    for (const auto& [placement, mode] : modes) {
        if (placement == placementId) return &mode;
    }
    return nullptr;
}

TestAdService::Mode TestAdService::ModeOf(const std::string& placementId) const {
    if (const Mode* m = Find(commandLineModes_, placementId)) return *m;
    if (const Mode* m = Find(sceneModes_, placementId)) return *m;
    return Mode::Normal;
}

void TestAdService::SetMode(const std::string& placementId, Mode mode) {
    // Overwrites an existing entry, so each placement is in the list once and Initialize announces
    // it once.
    for (auto& [placement, m] : commandLineModes_) {
        if (placement == placementId) {
            m = mode;
            return;
        }
    }
    commandLineModes_.emplace_back(placementId, mode);
}

void TestAdService::SetSceneModes(const void* owner, std::vector<std::pair<std::string, Mode>> modes,
                                  float duration) {
    sceneOwner_ = owner;
    sceneModes_ = std::move(modes);
    sceneDuration_ = duration;
}

void TestAdService::ClearSceneModes(const void* owner) {
    // Only the latest owner may clear. If A sets modes, B replaces them and A is then cleared, B's
    // modes stay in force.
    if (owner != sceneOwner_) return;
    sceneOwner_ = nullptr;
    sceneModes_.clear();
    sceneDuration_ = 0.0f;
}

float TestAdService::duration() const {
    // Zero or less in the scene's setting selects the default.
    return sceneDuration_ > 0.0f ? sceneDuration_ : kDefaultDuration;
}

float TestAdService::remaining() const {
    return showing_ ? std::max(length_ - elapsed_, 0.0f) : 0.0f;
}

bool TestAdService::IsReady(const std::string& placementId) const {
    return initialized_ && !showing_ && ModeOf(placementId) != Mode::NotReady;
}

void TestAdService::Show(const std::string& placementId) {
    // Posts no finish here: the advert on screen goes on and will post its own, and the refused
    // request gets only the error.
    if (showing_) {
        PostError("cannot show \"" + placementId + "\": the advert of \"" + placement_ + "\" is showing");
        return;
    }
    if (!initialized_) {
        PostError("cannot show \"" + placementId + "\": the advert service is not initialised");
        PostFinish(placementId, AdResult::Failed);
        return;
    }
    switch (ModeOf(placementId)) {
        case Mode::NotReady:
            PostError("cannot show \"" + placementId + "\": it is not ready");
            PostFinish(placementId, AdResult::Failed);
            return;
        case Mode::Fail:
            PostError("the test advert of \"" + placementId + "\" failed, as it is set to");
            PostFinish(placementId, AdResult::Failed);
            return;
        // All three are queued in this order, so listeners get start, finish and ready in the same
        // delivery.
        case Mode::FinishAtOnce:
            PostStart(placementId);
            PostFinish(placementId, AdResult::Finished);
            PostReady(placementId);
            return;
        case Mode::Normal:
        case Mode::nModes:
            break;
    }
    showing_ = true;
    placement_ = placementId;
    // Copied at the start, so a scene that changes or clears its duration does not alter an advert
    // already running.
    length_ = duration();
    elapsed_ = 0.0f;
    pressId_ = -1;
    // Fingers already down belong to what was tapped to start the advert: lifting them is no tap on it.
    seenIds_.clear();
    for (const Touch& t : world_.input().rawTouches()) {
        if (IsDown(t.phase)) seenIds_.push_back(t.id);
    }
    world_.input().SetBlocked(true);
    world_.input().SetCovered(true);
    if (Renderer* renderer = world_.services().renderer) renderer->Add(*screen_);
    PostStart(placementId);
}

TestAdService::Layout TestAdService::LayoutFor(Vec2 screen, const Input::Insets& insets) {
    Layout l;
    // Insets larger than the screen would give a negative area; the upper corner is therefore
    // never below the lower one.
    const Vec2 safeMin{insets.left, insets.bottom};
    const Vec2 safeMax{std::max(screen.x - insets.right, safeMin.x),
                       std::max(screen.y - insets.top, safeMin.y)};
    const Vec2 safe = safeMax - safeMin;
    // The tighter direction decides, so the design fits both ways. A 1080x1920 screen without
    // insets gives 2: the skip control spans (732, 1736) to (1032, 1872) and the card (80, 400) to
    // (1000, 1520). At 1080x1200 the height limits it to 1.25. The lower bound keeps the scale
    // positive on a tiny or empty screen.
    l.scale = std::max(std::min(safe.x / 540.0f, safe.y / 960.0f), 0.01f);
    const float s = l.scale;
    const float margin = 24.0f * s;
    l.skipMax = safeMax - Vec2{margin, margin};
    l.skipMin = l.skipMax - Vec2{150.0f, 68.0f} * s;
    const Vec2 center = (safeMin + safeMax) * 0.5f;
    const Vec2 half = Vec2{460.0f, 560.0f} * (0.5f * s);
    l.cardMin = center - half;
    l.cardMax = center + half;
    return l;
}

// Must run once per frame while the advert shows, as it carries pressId_ and seenIds_ from one
// frame to the next. It uses the raw touches, since the game's input is blocked at that time.
bool TestAdService::SkipTapped() {
    const Input& input = world_.input();
    const Layout l = LayoutFor(input.screenSize(), input.safeAreaInsets());
    bool tapped = false;
    for (const Touch& t : input.rawTouches()) {
        const bool seen = std::find(seenIds_.begin(), seenIds_.end(), t.id) != seenIds_.end();
        const bool inside = Contains(l.skipMin, l.skipMax, t.position);
        if (t.phase == TouchPhase::Began && inside) pressId_ = t.id;
        // A lift counts if the same touch went down on the control, or if it was not down in an
        // earlier frame: a quick tap can begin and end between two frames and show up only as
        // Ended. A finger that went down elsewhere and slid onto the control was seen before and
        // does not match pressId_, so it does not count.
        if (t.phase == TouchPhase::Ended && inside && (t.id == pressId_ || !seen)) tapped = true;
        // Comes after the tap test, which still needs the id in the frame the finger lifts.
        if (!IsDown(t.phase) && t.id == pressId_) pressId_ = -1;
    }
    // Rebuilt only after the loop above, so that "seen" there means down in an earlier frame, not
    // in this one.
    seenIds_.clear();
    for (const Touch& t : input.rawTouches()) {
        if (IsDown(t.phase)) seenIds_.push_back(t.id);
    }
    return tapped;
}

void TestAdService::End(AdResult result) {
    showing_ = false;
    world_.input().SetBlocked(false);
    world_.input().SetCovered(false);
    // Asks the overlay which renderer draws it, because the world's renderer may have changed
    // since Show added it.
    if (Renderer* renderer = screen_->drawnBy()) renderer->Remove(*screen_);
    PostFinish(placement_, result);
    PostReady(placement_);
}

void TestAdService::FrameStart() {
    if (showing_) {
        // The tap is tested before the countdown, so a skip in the very last frame still ends as
        // Skipped. The small tolerance in the countdown test keeps rounding in the summed frame
        // times from costing an extra frame.
        elapsed_ += world_.frameTime();
        if (SkipTapped()) {
            End(AdResult::Skipped);
        } else if (elapsed_ + 1e-4f >= length_) {
            End(AdResult::Finished);
        }
    }
    // Runs in every frame, advert or not, since Initialize and failed shows post too. Coming after
    // End, it delivers the finish in the same frame the advert ends.
    DeliverPosted();
}

}  // namespace eng
