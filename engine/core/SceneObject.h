#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {

class World;

// Told when game code writes an object's world placement, so that a physics body can follow.
class TransformListener {
  public:
    virtual ~TransformListener() = default;
    // `asMove` is true for writes made inside physics-step callbacks: the body should travel there during the
    // coming step instead of jumping.
    virtual void OnTransformWritten(bool asMove) = 0;
};

// The layer whose objects point queries ignore.
inline constexpr int kIgnoreRaycastLayer = 2;

// A node of the scene: name, tag, layer, active flag, a transform relative to its parent, and components.
// Owned by the World; refer to one through Ref<SceneObject> when it may be destroyed.
class SceneObject {
  public:
    SceneObject(World& world, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    [[nodiscard]] World& world() const { return *world_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    [[nodiscard]] int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the creation, activation or deactivation callbacks this implies before returning.
    void SetActive(bool active);
    [[nodiscard]] bool IsAlive() const { return life_->alive; }
    [[nodiscard]] std::shared_ptr<const Lifetime> lifetime() const { return life_; }
    // Survives scene loads (root objects only; a child is moved to the root first).
    [[nodiscard]] bool persistent() const { return persistent_; }

    // Hierarchy. Children in order; destroyed children are removed at once.
    [[nodiscard]] SceneObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents (nullptr = scene root). With keepWorld the world placement stays the same. Recomputes the
    // active state with the callbacks it implies.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    // The descendant at a '/'-separated path of child names, or nullptr.
    [[nodiscard]] SceneObject* FindChild(const std::string& path) const;
    // The object at a '/'-separated path whose first name is that of one of `roots`, or nullptr.
    [[nodiscard]] static SceneObject* FindInRoots(const std::vector<SceneObject*>& roots,
                                                  const std::string& path);
    // Path of names from the scene root, for messages.
    [[nodiscard]] std::string Path() const;
    // How many ancestors the object has: 0 for a scene root. Orders work parents first (physics write-back)
    // and finds the common ancestor of two objects (draw order).
    [[nodiscard]] int Depth() const {
        int depth = 0;
        for (const SceneObject* p = parent_; p; p = p->parent_)
            ++depth;
        return depth;
    }

    // Transform. Rotation is about z only; the up direction is the object's local +y in the world.
    [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    [[nodiscard]] Vec3 position() const;
    // A position write: inside physics-step callbacks a move (a physics body travels there during the step),
    // elsewhere a teleport. See Rigidbody.
    void SetPosition(Vec3 p);
    // A position write that is a teleport wherever it is made, physics-step callbacks included: a physics
    // body is put there at once, without sweeping through what lies between (portals, room entrances, pool
    // placement of a copy that is already active).
    void Teleport(Vec3 p);
    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    [[nodiscard]] Vec3 lossyScale() const;
    // World rotation in radians, counter-clockwise from +y up.
    [[nodiscard]] float rotation() const;
    [[nodiscard]] float localRotation() const { return localRotation_; }
    void SetLocalRotation(float radians);
    void SetRotation(float radians);
    [[nodiscard]] Vec3 up() const;
    // Rotates about z so that the object's up points along `dir` (x and y used). A zero vector gives the
    // identity orientation (up = +y).
    void SetUp(Vec3 dir);
    // Local point to world and back.
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;

    // Components. Lookups skip destroyed components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Depth first, self first; only objects active in the hierarchy unless includeInactive.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    void SetTransformListener(TransformListener* listener) { listener_ = listener; }

  private:
    friend class World;
    friend class SceneBuilder;
    friend class RoomBuilder;

    void NotifyMoved(bool asMove);
    // Drops the cached world placement of the object and of everything below it: called by every write to
    // a local placement or a parent. An object that holds nothing cached has nothing cached below it
    // either (a child's world placement is computed from its parent's), so the walk stops there.
    void ForgetWorldPose() {
        if (cached_ == 0) return;
        cached_ = 0;
        for (SceneObject* child : children_)
            child->ForgetWorldPose();
    }
    // The world rotation's cosine and sine, cached with it.
    void RotationTurn(float& c, float& s) const;
    // Appends to the parent's children (nullptr = the scene roots).
    void Attach(SceneObject* parent);
    void Detach();

    World* world_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    std::shared_ptr<Lifetime> life_ = std::make_shared<Lifetime>();
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Vec3 localPosition_;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    float localRotation_ = 0.0f;
    // The world placement, computed when first read after a write (reads outnumber writes many times over:
    // the physics, the draw list and game code each read it every frame, and a read walked every ancestor).
    enum : uint8_t { kPositionCached = 1, kRotationCached = 2, kScaleCached = 4, kTurnCached = 8 };
    mutable uint8_t cached_ = 0;
    mutable float worldRotation_ = 0.0f;
    mutable float turnCos_ = 1.0f;
    mutable float turnSin_ = 0.0f;
    mutable Vec3 worldPosition_;
    mutable Vec3 worldScale_;
    std::vector<std::unique_ptr<Component>> components_;
    TransformListener* listener_ = nullptr;
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

namespace detail {
// The component as a T, or nullptr. A final class can only be the component's exact type, which a type
// comparison answers without dynamic_cast's walk of the class hierarchy (a lookup the physics and the
// contact handlers make many times a frame).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!IsAlive() || (!includeInactive && !activeInHierarchy_)) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!IsAlive() || (!includeInactive && !activeInHierarchy_)) return;
    GetComponents<T>(out);
    for (SceneObject* child : children_)
        child->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace eng
