#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

namespace cantorel {

enum class InfoScreen { Help, MoreSongs, OrderForm, Trouble };

/// The four information screens. Each is made when it is shown and deleted when it is closed;
/// showing one that is open brings it to the front.
class InfoScreens {
public:
    InfoScreens() = default;
    /// Screens still open go with their owner.
    ~InfoScreens();
    InfoScreens(const InfoScreens&) = delete;
    InfoScreens& operator=(const InfoScreens&) = delete;

    /// Shows the screen, modeless, making it first when it is not open.
    void show(InfoScreen which);
    /// The open screen, or null.
    QWidget* shown(InfoScreen which) const;

private:
    std::array<QPointer<QWidget>, 4> screens_;
};

} // namespace cantorel
