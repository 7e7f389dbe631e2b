#pragma once

#include "screens/InfoWindow.h"

namespace cantorel {

/// The order form, to copy into a word processor and print.
class OrderForm final : public InfoWindow {
    Q_OBJECT
public:
    OrderForm();

    ScreenTextBox* OrderText = nullptr;
};

} // namespace cantorel
