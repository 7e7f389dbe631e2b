/*
 * Makes each window the first time its accessor is called, connects that window's signals to the
 * others at that moment, and keeps it until this object is destroyed. Settings receives the Piano
 * through a callback rather than as an object, so the main window is made only when Settings first
 * calls it. The Piano and Opening windows both lead to the exit screen when they unload. Each show
 * function makes its window if there is none, then brings it to the front.
 */
#include "app/AppWindows.h"

#include "app/Piano.h"
#include "keyboard/KeyMap.h"
#include "screens/Ad.h"
#include "screens/Opening.h"
#include "settings/Settings.h"

namespace cantorel {

AppWindows::AppWindows(AppContext& context, CursorSprites& sprites)
    : context_(context)
    , sprites_(sprites)
{
}

// The Settings window refers to the Piano window, so it goes first.
AppWindows::~AppWindows()
{
    // The resets fix this order inside the destructor body, so it does not depend on the order the
    // members are declared in; infoScreens_, which the Ad screen is given, outlives all of them.
    ad_.reset();
    keyMap_.reset();
    opening_.reset();
    settings_.reset();
    piano_.reset();
}

void AppWindows::start()
{
    // Going through settings() connects Settings' signals before its start-up runs, so anything
    // start-up emits already reaches its handler.
    settings().startUp();
}

Settings& AppWindows::settings()
{
    if (!settings_) {
        // The callback captures this; it stays valid because settings_ is destroyed before piano_
        // and before this object.
        settings_ = std::make_unique<Settings>(context_, [this]() -> Piano& { return piano(); });
        // The key map window is made by its first editor request.
        connect(settings_.get(), &Settings::keyMapRequested, this, [this] { keyMap().showEditor(); });
        connect(settings_.get(), &Settings::infoScreenRequested, this,
                [this](InfoScreen which) { infoScreens_.show(which); });
        connect(settings_.get(), &Settings::openingRequested, this, &AppWindows::showOpening);
    }
    return *settings_;
}

Piano& AppWindows::piano()
{
    if (!piano_) {
        piano_ = std::make_unique<Piano>(context_);
        connect(piano_.get(), &Piano::settingsRequested, this, [this] { settings().showSettings(); });
        // Closing the main window leads to the exit screen.
        connect(piano_.get(), &Piano::unloaded, this, &AppWindows::showAd);
    }
    return *piano_;
}

Opening& AppWindows::opening()
{
    if (!opening_) {
        opening_ = std::make_unique<Opening>(context_, sprites_);
        // The opening screen's request for the piano shows the main window full screen.
        connect(opening_.get(), &Opening::pianoRequested, this, &AppWindows::showPiano);
        connect(opening_.get(), &Opening::infoScreenRequested, this,
                [this](InfoScreen which) { infoScreens_.show(which); });
        connect(opening_.get(), &Opening::unloaded, this, &AppWindows::showAd);
    }
    return *opening_;
}

KeyMap& AppWindows::keyMap()
{
    if (!keyMap_)
        keyMap_ = std::make_unique<KeyMap>(context_);
    return *keyMap_;
}

void AppWindows::showOpening()
{
    Opening& screen = opening();
    screen.showFullScreen();
    screen.raise();
    screen.activateWindow();
}

void AppWindows::showPiano()
{
    Piano& window = piano();
    window.showFullScreen();
    window.raise();
    window.activateWindow();
}

void AppWindows::showAd()
{
    // The exit screen is made once; later calls show that same one again.
    if (!ad_)
        ad_ = std::make_unique<Ad>(context_, infoScreens_);
    ad_->show();
    ad_->raise();
    ad_->activateWindow();
}

} // namespace cantorel
