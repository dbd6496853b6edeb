#pragma once

#include <QWidget>

namespace qb::app {

// The progress gauge: a pie on a yellow ground that fills with lime as the position climbs from
// 0 to 100, with the percentage in red figures. No border.
class PieGauge : public QWidget {
    Q_OBJECT
  public:
    explicit PieGauge(QWidget* parent = nullptr);

    int progress() const noexcept { return progress_; }
    // Clamped to 0..100; repaints at once, since a running command keeps the event loop busy.
    void setProgress(int position);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int progress_ = 0;
};

} // namespace qb::app
