#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace bot {

// A lattice of walkable points over a room, for the bot's way finding: each node is free or blocked and
// may carry an extra cost (a hazard, a wall close by); neighbours join in eight directions, and extra links
// join far nodes (the two ends of a twin portal). Distances are in world units.
class PathGrid {
  public:
    static constexpr float kUnreachable = 1e30f;

    // `width` x `height` nodes, node (0, 0) at `origin`, `step` units apart; all free, no cost, no links.
    void Reset(eng::Vec2 origin, float step, int width, int height);
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] float step() const { return step_; }
    [[nodiscard]] int size() const { return width_ * height_; }

    void SetBlocked(int node, bool blocked) { blocked_[node] = blocked; }
    [[nodiscard]] bool blocked(int node) const { return blocked_[node]; }
    void AddCost(int node, float cost) { cost_[node] += cost; }
    // One-way link from `from` to `to` with the given length.
    void AddLink(int from, int to, float length);

    [[nodiscard]] eng::Vec2 PositionOf(int node) const;
    // The node nearest to `p` (clamped to the lattice).
    [[nodiscard]] int NodeAt(eng::Vec2 p) const;
    // The free node nearest to `p` within `radius`, or -1.
    [[nodiscard]] int NearestFree(eng::Vec2 p, float radius) const;

    // Distances from every node to the nearest of `goals` (free nodes only), along the grid and its links;
    // kUnreachable where no way leads. A link from A to B lets a walk from A reach B, so the field is built
    // over the reversed links.
    void DistanceField(const std::vector<int>& goals, std::vector<float>& out) const;
    // The way from `from` down `field` to its goal: the nodes visited, `from` first, at most `maxNodes`.
    // Empty when `from` cannot reach the goal.
    void Descend(int from, const std::vector<float>& field, int maxNodes, std::vector<int>& out) const;
    // Whether the straight segment from `a` to `b` crosses only free nodes.
    [[nodiscard]] bool Clear(eng::Vec2 a, eng::Vec2 b) const;

  private:
    struct Link {
        int from;
        int to;
        float length;
    };
    // Calls f(neighbour, length) for each free neighbour of `node`, the links out of it included.
    template <class F>
    void ForEachNeighbour(int node, bool reversed, F&& f) const;

    eng::Vec2 origin_;
    float step_ = 1.0f;
    int width_ = 0;
    int height_ = 0;
    std::vector<bool> blocked_;
    std::vector<float> cost_;
    std::vector<Link> links_;
    mutable std::vector<std::pair<float, int>> heap_;
};

}  // namespace bot
