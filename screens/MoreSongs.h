#pragma once

#include "screens/InfoWindow.h"

namespace cantorel {

/// The more-songs screen: the song collections to order. Its text may be edited; nothing is kept.
class MoreSongs final : public InfoWindow {
    Q_OBJECT
public:
    MoreSongs();

    ScreenTextBox* MoreText = nullptr;
};

} // namespace cantorel
