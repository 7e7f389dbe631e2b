#pragma once

#include "screens/InfoWindow.h"

namespace cantorel {

/// The help screen: what each control of the main window does.
class Help final : public InfoWindow {
    Q_OBJECT
public:
    Help();

    ScreenTextBox* HelpText = nullptr;
};

} // namespace cantorel
