#pragma once
// Weak handles to objects and components: valid until their removal takes effect.
#include <memory>

namespace eng {

// Base of everything a handle can point at; the token dies when the removal takes effect.
class Lifetime {
public:
    Lifetime() = default;
    // A copy is a new thing with a life of its own.
    Lifetime(const Lifetime&) : token_(std::make_shared<char>()) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    virtual ~Lifetime() = default;

    std::weak_ptr<const void> life_token() const { return token_; }
    bool alive() const { return token_ != nullptr; }

protected:
    // Ends the life: every handle tests empty from now on.
    void end_life() { token_.reset(); }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

// A weak handle; tests empty once the target's removal took effect.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = p->life_token();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Equality by target; two empty handles are equal.
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    // The raw pointer even if expired; only for identity look-ups (template remapping).
    T* raw() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace eng
