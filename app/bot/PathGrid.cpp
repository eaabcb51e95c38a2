/*
 * Builds the lattice that path searches run on and answers geometric questions about it. Nodes are
 * numbered row by row, and the blocked flags and costs are flat arrays over those numbers, so
 * Reset must size them before a node is marked or linked. DistanceField spreads outward from the
 * goals and fills one distance per node; Descend then follows that field from a start node towards
 * a goal. Both take their moves from ForEachNeighbour, so they share its rules for blocked nodes,
 * diagonals and links.
 */
#include "app/bot/PathGrid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace bot {

void PathGrid::Reset(eng::Vec2 origin, float step, int width, int height) {
    origin_ = origin;
    step_ = step;
    // Negative sizes become 0, which gives an empty grid. Changing the width renumbers the nodes,
    // so indices and distance fields from before a Reset no longer fit.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    blocked_.assign(static_cast<size_t>(size()), false);
    cost_.assign(static_cast<size_t>(size()), 0.0f);
    links_.clear();
}

void PathGrid::AddLink(int from, int to, float length) {
    if (from < 0 || to < 0 || from >= size() || to >= size()) return;
    links_.push_back({from, to, length});
}

// With a width of 10, node 23 is column 3, row 2.
eng::Vec2 PathGrid::PositionOf(int node) const {
    return {origin_.x + step_ * static_cast<float>(node % width_),
            origin_.y + step_ * static_cast<float>(node / width_)};
}

int PathGrid::NodeAt(eng::Vec2 p) const {
    // An empty grid would give std::clamp an upper bound of -1, below its lower bound.
    if (size() == 0) return -1;
    const int x = std::clamp(static_cast<int>(std::lround((p.x - origin_.x) / step_)), 0, width_ - 1);
    const int y = std::clamp(static_cast<int>(std::lround((p.y - origin_.y) / step_)), 0, height_ - 1);
    return y * width_ + x;
}

int PathGrid::NearestFree(eng::Vec2 p, float radius) const {
    if (size() == 0) return -1;
    const int centre = NodeAt(p);
    const int cx = centre % width_;
    const int cy = centre / width_;
    // Rounded up so the window covers the whole radius: 1.2 with a step of 0.5 scans 3 nodes each
    // way.
    const int reach = static_cast<int>(std::ceil(radius / step_));
    int best = -1;
    // Starting at the squared radius makes the limit and the best-so-far one test; a node exactly
    // on the radius still counts.
    float bestDistance = radius * radius;
    for (int y = std::max(cy - reach, 0); y <= std::min(cy + reach, height_ - 1); ++y) {
        for (int x = std::max(cx - reach, 0); x <= std::min(cx + reach, width_ - 1); ++x) {
            const int node = y * width_ + x;
            if (blocked_[node]) continue;
            const eng::Vec2 d = PositionOf(node) - p;
            const float distance = d.x * d.x + d.y * d.y;
            if (distance <= bestDistance) {
                bestDistance = distance;
                best = node;
            }
        }
    }
    return best;
}

template <class F>
void PathGrid::ForEachNeighbour(int node, bool reversed, F&& f) const {
    // The four straight moves come first, so an index of 4 or more means a diagonal.
    static constexpr int kDx[] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDy[] = {0, 0, 1, -1, 1, -1, 1, -1};
    const int x = node % width_;
    const int y = node / width_;
    for (int i = 0; i < 8; ++i) {
        const int nx = x + kDx[i];
        const int ny = y + kDy[i];
        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
        const int next = ny * width_ + nx;
        if (blocked_[next]) continue;
        // Going from (2,2) to (3,3) needs both (3,2) and (2,3) free.
        if (i >= 4 && (blocked_[y * width_ + nx] || blocked_[ny * width_ + x])) continue;  // no corner cuts
        f(next, i >= 4 ? step_ * 1.41421356f : step_);
    }
    for (const Link& link : links_) {
        const int a = reversed ? link.to : link.from;
        const int b = reversed ? link.from : link.to;
        if (a == node && !blocked_[b]) f(b, link.length);
    }
}

// Dijkstra's search from all goals at once, which relies on lengths and costs not being negative.
// The heap is a member reused between calls, so searches on one grid must not overlap.
void PathGrid::DistanceField(const std::vector<int>& goals, std::vector<float>& out) const {
    out.assign(static_cast<size_t>(size()), kUnreachable);
    heap_.clear();
    const auto later = std::greater<std::pair<float, int>>();
    for (int goal : goals) {
        if (goal < 0 || goal >= size() || blocked_[goal]) continue;
        out[goal] = 0.0f;
        heap_.push_back({0.0f, goal});
    }
    std::make_heap(heap_.begin(), heap_.end(), later);
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        // Plain variables rather than a structured binding: the lambda below captures them, which the
        // web build's clang refuses for bindings in C++17.
        const float distance = heap_.back().first;
        const int node = heap_.back().second;
        heap_.pop_back();
        // A node is pushed again whenever its distance improves; older, longer entries are dropped
        // here.
        if (distance > out[node]) continue;
        // Walking from a neighbour into `node` pays `node`'s cost.
        ForEachNeighbour(node, true, [&](int next, float length) {
            const float d = distance + length + cost_[node];
            if (d < out[next]) {
                out[next] = d;
                heap_.push_back({d, next});
                std::push_heap(heap_.begin(), heap_.end(), later);
            }
        });
    }
}

void PathGrid::Descend(int from, const std::vector<float>& field, int maxNodes, std::vector<int>& out) const {
    out.clear();
    if (from < 0 || from >= size() || field[from] >= kUnreachable) return;
    int node = from;
    out.push_back(node);
    while (static_cast<int>(out.size()) < maxNodes && field[node] > 0.0f) {
        int best = -1;
        float bestDistance = field[node];
        ForEachNeighbour(node, false, [&](int next, float length) {
            const float d = field[next] + length;
            // Only a strictly smaller field value qualifies, so no node repeats and the walk ends.
            if (field[next] < field[node] && (best < 0 || d < bestDistance)) {
                best = next;
                bestDistance = d;
            }
        });
        if (best < 0) break;
        node = best;
        out.push_back(node);
    }
}

bool PathGrid::Clear(eng::Vec2 a, eng::Vec2 b) const {
    const eng::Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Samples lie at most half a step apart; the minimum of 1 avoids dividing by zero when both
    // ends coincide.
    const int samples = std::max(1, static_cast<int>(std::ceil(length / (step_ * 0.5f))));
    for (int i = 0; i <= samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(samples);
        if (blocked_[NodeAt({a.x + d.x * t, a.y + d.y * t})]) return false;
    }
    return true;
}

}  // namespace bot
