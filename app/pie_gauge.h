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
    // Clamped to 0..100; repaints at once, so that every step of a command is drawn.
    void setProgress(int position);
    // The font of the percentage: `font` in bold, at the largest size up to 10 pixels at which
    // "100%" fits inside a circle of `radius`.
    static QFont percentFont(QFont font, qreal radius);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int progress_ = 0;
};

} // namespace qb::app
