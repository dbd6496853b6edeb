#include "batch/progress_gauge.h"

#include "pageio/text_reader.h"

#include <algorithm>
#include <cstdint>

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
    if (position_ >= cap) {
        return;
    }
    if (page_ == nullptr) {
        set(position_ + 1);
        return;
    }
    const std::uint64_t size = page_->size();
    const std::uint64_t read = std::min(page_->bytesRead(), size);
    const auto share =
        size == 0 ? 0 : static_cast<int>(read * static_cast<std::uint64_t>(cap) / size);
    if (share > position_) {
        set(share);
    }
}

} // namespace qb
