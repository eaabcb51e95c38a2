/*
 * Carries a scene's advert settings from JSON to the local test advert service. Registration binds
 * the component's two fields to their setting names and checks, and the codec reads each entry of
 * the placement list. Activation hands both settings to the service under the component's address,
 * and deactivation or destruction withdraws them by that same address.
 */
#include "engine/Engine.h"
#include "engine/ads/TestAdverts.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"

namespace eng {

// {"placement": "rewardedVideo", "mode": "Fail"}
template <>
struct SettingCodec<TestAdverts::Placement> {
    static void Read(TestAdverts::Placement& out, const Json& j, LoadContext& ctx, const std::string& path) {
        if (!j.IsObject()) ctx.Fail(path, "expected {\"placement\": id, \"mode\": mode}");
        for (const Json::Member& member : j.Members()) {
            if (member.first != "placement" && member.first != "mode") {
                ctx.Fail(JsonPathAppend(path, member.first),
                         "unknown key " + QuoteForMessage(member.first) + " of a placement");
            }
        }
        // Both keys are required, so the struct's default mode, Normal, never stands in silently
        // for a missing "mode".
        for (const char* key : {"placement", "mode"}) {
            if (!j.Contains(key)) ctx.Fail(path, std::string("placement without \"") + key + "\"");
        }
        detail::ReadString(out.placement, j["placement"], ctx, path + "/placement");
        if (out.placement.empty()) ctx.Fail(path + "/placement", "expected a placement id");
        SettingCodec<TestAdService::Mode>::Read(out.mode, j["mode"], ctx, path + "/mode");
    }
};

namespace {

// Compares each entry with those before it and returns a message for the first repeat, or an empty
// string when there is none. Positions count from 0: ids a, b, a stop at i = 2, k = 0 and report
// "/0 and /2".
std::string EachPlacementOnce(const std::vector<TestAdverts::Placement>& placements) {
    for (size_t i = 0; i < placements.size(); ++i) {
        for (size_t k = 0; k < i; ++k) {
            if (placements[k].placement == placements[i].placement) {
                return "placement \"" + placements[i].placement + "\" is given twice (/" + std::to_string(k) +
                       " and /" + std::to_string(i) + ")";
            }
        }
    }
    return {};
}

}  // namespace

TestAdService* TestAdverts::Service() const {
    // The cast gives null both when no advert service is set and when it is another kind, so
    // callers need one test.
    return dynamic_cast<TestAdService*>(world().services().ads);
}

void TestAdverts::OnActivate() {
    TestAdService* service = Service();
    if (!service) return;
    std::vector<std::pair<std::string, TestAdService::Mode>> modes;
    // Copies the entries, so placements_ stays intact for a later activation.
    for (const Placement& p : placements_)
        modes.emplace_back(p.placement, p.mode);
    service->SetSceneModes(this, std::move(modes), duration_);
}

void TestAdverts::OnDeactivate() {
    if (TestAdService* service = Service()) service->ClearSceneModes(this);
}

void TestAdverts::OnDestroy() {
    if (TestAdService* service = Service()) service->ClearSceneModes(this);
}

void RegisterAdComponents(Registry& registry) {
    auto adverts = registry.Register<TestAdverts>("TestAdverts");
    adverts.Checked("placements", &TestAdverts::placements_, std::vector<TestAdverts::Placement>(),
                    EachPlacementOnce);
    // Zero must stay out: the service keeps a scene duration of 0 to mean its own default.
    adverts.Checked("duration", &TestAdverts::duration_, TestAdService::kDefaultDuration, GreaterThanZero);
}

}  // namespace eng
