#pragma once

// An image decoder that holds the texture loader thread at a gate, so that a
// test decides when each atlas finishes decoding: none yet, the first only,
// or all at once. Decodes on the test's own (main) thread pass straight
// through. Open the gate fully before the loader is joined.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform.h"

class GatedDecoder : public engine::ImageDecoder {
public:
    explicit GatedDecoder(std::shared_ptr<engine::ImageDecoder> real)
        : _real(std::move(real)), _main(std::this_thread::get_id()) {}

    // Wraps the installed platform's decoder and installs the wrapper.
    static std::shared_ptr<GatedDecoder> install() {
        engine::Platform platform = engine::currentPlatform();
        auto gate = std::make_shared<GatedDecoder>(platform.images);
        platform.images = gate;
        engine::installPlatform(platform);
        return gate;
    }

    bool decode(std::span<const std::uint8_t> bytes, engine::Image& out, std::string& error) override {
        if (std::this_thread::get_id() != _main) {
            std::unique_lock lock(_mutex);
            ++_arrived;
            _changed.notify_all();
            _changed.wait(lock, [this] { return _open || _allowed > 0; });
            if (!_open) {
                --_allowed;
            }
        }
        return _real->decode(bytes, out, error);
    }

    // Lets `n` more loader decodes through.
    void allow(int n) {
        std::lock_guard lock(_mutex);
        _allowed += n;
        _changed.notify_all();
    }
    // Lets every loader decode through from now on.
    void open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }
    // Blocks until `n` loader decodes have reached the gate. The loader works
    // through its requests in order, so once decode n + 1 has arrived the
    // first n have been handed to the main thread. False after 10 s without.
    bool waitForArrivals(int n) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _arrived >= n; });
    }

private:
    std::shared_ptr<engine::ImageDecoder> _real;
    std::thread::id _main;
    std::mutex _mutex;
    std::condition_variable _changed;
    int _allowed = 0;
    int _arrived = 0;
    bool _open = false;
};
