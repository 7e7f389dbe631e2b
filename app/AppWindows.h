#pragma once

#include "app/AppContext.h"
#include "platform/CursorSprites.h"
#include "screens/InfoScreens.h"

#include <QObject>

#include <memory>

namespace cantorel {

class Ad;
class KeyMap;
class Opening;
class Piano;
class Settings;

/// The program's windows, each made by its first use and kept until the process ends; the
/// information screens are made at each showing.
class AppWindows final : public QObject {
    Q_OBJECT
public:
    AppWindows(AppContext& context, CursorSprites& sprites);
    ~AppWindows() override;

    /// The program's start: the hidden Settings window is made, and its start-up runs.
    void start();

    Settings& settings();
    Piano& piano();
    Piano* existingPiano() const { return piano_.get(); }
    Opening& opening();
    Opening* existingOpening() const { return opening_.get(); }
    KeyMap& keyMap();
    Ad* existingAd() const { return ad_.get(); }
    InfoScreens& infoScreens() { return infoScreens_; }

    /// The opening screen, full screen.
    void showOpening();
    /// The main window, full screen, in place of the opening screen.
    void showPiano();
    /// The exit screen, which counts down and ends the program.
    void showAd();

private:
    AppContext& context_;
    CursorSprites& sprites_;
    InfoScreens infoScreens_;
    std::unique_ptr<Piano> piano_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Opening> opening_;
    std::unique_ptr<KeyMap> keyMap_;
    std::unique_ptr<Ad> ad_;
};

} // namespace cantorel
