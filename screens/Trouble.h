#pragma once

#include "screens/InfoWindow.h"

namespace cantorel {

/// The sound troubleshooting screen, whose text keeps its size on every screen.
class Trouble final : public InfoWindow {
    Q_OBJECT
public:
    Trouble();

    ScreenTextBox* Patch = nullptr;
};

} // namespace cantorel
