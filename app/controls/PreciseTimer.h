#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace cantorel {

/// A repeating timer that keeps to an ideal schedule: the first tick comes one interval after the
/// start and every later one an interval after the previous ideal time, so lateness never adds
/// up. It wakes a little early through a Qt timer and waits out the rest itself, which brings
/// each tick within a fraction of a millisecond. Like QTimer, it never re-enters its own handler:
/// a tick due while the handler still runs (yielding to the event loop) is dropped.
class PreciseTimer final : public QObject {
    Q_OBJECT
public:
    explicit PreciseTimer(QObject* parent = nullptr);

    /// A running timer restarts with the new interval.
    void setInterval(int milliseconds);
    int interval() const { return interval_; }
    bool isActive() const { return active_; }
    /// Starts, or restarts, counting from now. An interval of 0 or below never ticks.
    void start();
    void start(int milliseconds);
    void stop();

signals:
    void timeout();

private:
    using Clock = std::chrono::steady_clock;

    void arm();
    void onWake();

    QTimer wake_;
    int interval_ = 0;
    bool active_ = false;
    bool inHandler_ = false;
    Clock::time_point due_;
};

} // namespace cantorel
