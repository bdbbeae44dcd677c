// The steady-state frame allocates nothing: this program counts every heap
// allocation made through operator new while a flag is up. AddressSanitizer
// owns operator new itself, so under it the count is not taken.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/actions.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCounting = false;
#else
constexpr bool kCounting = true;

static void* allocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using namespace engine;

TEST(SteadyState, StepAllocatesNothing) {
    if (!kCounting) {
        GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
    }
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto texture = Texture::create(8, 8, std::vector<uint8_t>(8 * 8 * 4, 200));
    for (int i = 0; i < 300; ++i) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(float(i % 20) * 36, float(i / 20) * 80);
        if (i % 2 == 0) {
            sprite->runAction(RepeatForever::create(Sequence::create(
                MoveBy::create(0.3f, Vec2(10, 0)), MoveBy::create(0.3f, Vec2(-10, 0)), Call::create([] {}))));
        }
        if (i % 50 == 0) {
            sprite->setRotation3D(Vec3(30, 0, 0));
            sprite->setGlobalZOrder(1);
            sprite->schedule([](float) {}, 0.1f, "tick");
            auto listener = TouchListener::create();
            listener->onTouchBegan = [](Touch*) { return true; };
            h.stage().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, sprite);
        }
        scene->addChild(sprite, i % 3);
    }
    h.advance(2.0);  // warm up: every array reaches its working size

    gAllocations = 0;
    gCounting = true;
    h.advance(2.0);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_GT(h.drawList().quadCount(), 250);
}

}  // namespace
