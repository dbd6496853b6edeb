#pragma once

namespace qb {

class TextReader;

// Receives every change of the progress position (the desktop's pie gauge, a terminal line).
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void progressChanged(int position) = 0;
};

// The progress position of a command, 0 to 100. Each caller advances it only while it is below
// that caller's own cap, so the gauge climbs during a page and never passes the caps.
class ProgressGauge {
  public:
    explicit ProgressGauge(ProgressSink* sink = nullptr) : sink_(sink) {}

    int position() const noexcept { return position_; }
    // Sets the position, clamped to 0..100.
    void set(int position);
    // Adds one while the position is below `cap`; while the gauge follows a page, moves it up to
    // `cap` times the share of the page read instead, so that it climbs with the page.
    void advanceBelow(int cap);
    // Follows the reading of `page` (none: steps by one again). The page's reader must stay
    // until the gauge follows another or none.
    void follow(const TextReader* page) noexcept { page_ = page; }

  private:
    int position_ = 0;
    ProgressSink* sink_;
    const TextReader* page_ = nullptr;
};

} // namespace qb
