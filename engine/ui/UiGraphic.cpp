#include "engine/ui/UiGraphic.h"

#include <atomic>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectWidget.h"

namespace eng {

namespace {
std::atomic<uint64_t> nextSerial{0};
}  // namespace

UiGraphic::UiGraphic(int order)
    : DrawnComponent(DrawSpace::Screen),
      order_(order),
      serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

bool UiGraphic::DrawOrder(DrawKey* key) const {
    if (!IsActive()) return false;
    // The nearest canvas lays the widget out, enabled or not; a canvas below another one draws on its own.
    const Canvas* canvas = nullptr;
    for (const SceneObject* o = &object(); o && !canvas; o = o->parent())
        canvas = o->GetComponent<Canvas>();
    if (!canvas || !canvas->IsActive()) return false;
    key->layer = canvas->sortingOrder();
    key->canvas = &canvas->object();
    key->object = &object();
    key->order = order_;
    key->serial = serial_;
    return true;
}

void UiGraphic::Draw(DrawContext& context) const {
    WidgetFrame frame;
    if (RectWidget::FrameOf(object(), &frame)) DrawWidget(context, frame);
}

}  // namespace eng
