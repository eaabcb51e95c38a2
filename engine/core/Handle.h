#pragma once

#include <memory>

namespace eng {

// Shared between a scene object or component and every handle to it; cleared the moment the thing is
// destroyed, while the memory itself is released at the end of the frame.
struct Lifetime {
    bool alive = true;
};

// A non-owning reference to a scene object or component that knows when its target is gone: get() returns
// nullptr from the moment the target is destroyed (not only once its memory is released).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* target) : ptr_(target), life_(target ? target->lifetime() : nullptr) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

    [[nodiscard]] T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator!=(const Ref& o) const { return get() != o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator!=(const T* p) const { return get() != p; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<const Lifetime> life_;
};

}  // namespace eng
