#include "app/controls/PreciseTimer.h"

#include <thread>

namespace cantorel {

namespace {

// How early the Qt timer wakes: it rounds to whole milliseconds and may be a millisecond late.
constexpr auto kWakeMargin = std::chrono::microseconds(2000);

} // namespace

PreciseTimer::PreciseTimer(QObject* parent)
    : QObject(parent)
{
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, &PreciseTimer::onWake);
}

void PreciseTimer::setInterval(int milliseconds)
{
    interval_ = milliseconds;
    if (active_)
        start();
}

void PreciseTimer::start(int milliseconds)
{
    interval_ = milliseconds;
    start();
}

void PreciseTimer::start()
{
    if (interval_ <= 0) {
        stop();
        return;
    }
    active_ = true;
    due_ = Clock::now() + std::chrono::milliseconds(interval_);
    arm();
}

void PreciseTimer::stop()
{
    active_ = false;
    wake_.stop();
}

void PreciseTimer::arm()
{
    const auto early = due_ - kWakeMargin - Clock::now();
    wake_.start(std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(early).count())));
}

void PreciseTimer::onWake()
{
    if (!active_)
        return;
    std::this_thread::sleep_until(due_);
    const auto interval = std::chrono::milliseconds(interval_);
    due_ += interval;
    // A tick that comes too late to keep its place, or while the handler still runs, is dropped.
    const auto now = Clock::now();
    while (due_ <= now)
        due_ += interval;
    arm();
    if (inHandler_)
        return;
    inHandler_ = true;
    emit timeout();
    inHandler_ = false;
}

} // namespace cantorel
