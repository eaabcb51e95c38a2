#include "engine/render/Renderable.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<uint64_t> nextSerial{0};
}  // namespace

Renderable::Renderable() : serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

}  // namespace eng
