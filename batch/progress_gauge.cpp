#include "batch/progress_gauge.h"

#include <algorithm>

namespace qb {

void ProgressGauge::set(int position) {
    const int clamped = std::clamp(position, 0, 100);
    if (clamped == position_) {
        return;
    }
    position_ = clamped;
    if (sink_ != nullptr) {
        sink_->progressChanged(position_);
    }
}

void ProgressGauge::advanceBelow(int cap) {
    if (position_ < cap) {
        set(position_ + 1);
    }
}

} // namespace qb
