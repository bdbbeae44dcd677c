#pragma once

#include <array>
#include <cstddef>

// The cost of the last frames, for the page's measurements: a fixed ring of
// durations (nothing allocated per frame).
class WebFrameClock {
public:
    // Adds one frame's duration; true for the very first frame.
    bool record(double milliseconds) {
        durations_[next_] = milliseconds;
        next_ = (next_ + 1) % durations_.size();
        count_ += count_ < durations_.size() ? 1 : 0;
        return ++frames_ == 1;
    }

    double meanMilliseconds() const {
        double sum = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            sum += durations_[i];
        }
        return count_ == 0 ? 0.0 : sum / static_cast<double>(count_);
    }

private:
    std::array<double, 120> durations_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    unsigned long frames_ = 0;
};
