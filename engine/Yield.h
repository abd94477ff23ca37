#pragma once

#include <cstddef>
#include <exception>
#include <functional>

namespace quillet {

// Called by the passes and the layout every few thousand characters of work, so that a
// caller can keep a window responsive or abandon the run. Returning false abandons the
// run: the engine then throws RunAbandoned and leaves no partial result behind.
using YieldFn = std::function<bool()>;

struct RunAbandoned : std::exception {
    const char* what() const noexcept override { return "conversion abandoned"; }
};

// Counts units of work and calls the yield function once per kInterval units.
class YieldPoint {
  public:
    static constexpr std::size_t kInterval = 4096;

    explicit YieldPoint(const YieldFn& fn) : fn_(fn ? &fn : nullptr) {}

    void Step(std::size_t units = 1) {
        if (!fn_) return;
        done_ += units;
        if (done_ >= kInterval) {
            done_ = 0;
            if (!(*fn_)()) throw RunAbandoned();
        }
    }

  private:
    const YieldFn* fn_;
    std::size_t done_ = 0;
};

}  // namespace quillet
