#pragma once

// Intrusive reference counting for engine objects (nodes, actions, textures,
// listeners...).
//
// Ownership rules:
//  - `T::create(...)` hands back a `RefPtr<T>` that owns the object, or null.
//  - A parent node owns its children, the stage owns its scenes, the action
//    manager owns running actions, the event dispatcher owns listeners.
//  - Raw pointers are non-owning links (a child you keep a pointer to while it
//    is attached). Game code never retains or releases by hand.
//  - Ref objects live on the heap only (made through `create`/`makeRef`).
//  - Counts are not atomic: an object may be handed from one thread to another
//    (for example a texture decoded on a worker) but only one thread may hold
//    and copy references to it at a time.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++_refCount; }
    // Destroys the object when the last reference goes.
    void release() {
        if (--_refCount == 0) {
            delete this;
        }
    }
    int getReferenceCount() const { return _refCount; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int _refCount = 0;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a reference to `p` (which may already be referenced elsewhere).
    RefPtr(T* p) : _p(p) {
        if (_p) {
            _p->retain();
        }
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& o) noexcept : _p(o.detach()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(_p, nullptr)) {
            p->release();
        }
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    // A raw, non-owning view of a handle that stays alive. Converting a
    // temporary handle is refused at compile time: it would leave a pointer
    // to an object that is already destroyed.
    operator T*() const& { return _p; }
    operator T*() && = delete;

    // Gives up ownership without releasing (used by the converting move).
    T* detach() { return std::exchange(_p, nullptr); }

    template <class U>
    bool operator==(const RefPtr<U>& o) const {
        return _p == o.get();
    }
    bool operator==(const T* o) const { return _p == o; }
    bool operator==(std::nullptr_t) const { return _p == nullptr; }

private:
    T* _p = nullptr;
};

// Makes a reference-counted object with its constructor arguments.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

// The body of every two-step `create`: default-constructs a T, runs
// `init(args...)` and hands the object back, or destroys it and returns null
// when init fails. `static RefPtr<Foo> create(int n) { return createHelper<Foo>(n); }`
template <class T, class... Args>
RefPtr<T> createHelper(Args&&... args) {
    RefPtr<T> object(new T());
    if (!object->init(std::forward<Args>(args)...)) {
        return nullptr;
    }
    return object;
}

// Downcast of a handle; null when the object is not a T.
template <class T, class U>
RefPtr<T> dynamicRefCast(const RefPtr<U>& p) {
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace engine
