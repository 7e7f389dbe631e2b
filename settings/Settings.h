#pragma once

#include "app/AppContext.h"
#include "app/controls/ChangeScrollBar.h"
#include "app/controls/Label.h"
#include "app/controls/ListBox.h"
#include "app/controls/MenuEntry.h"
#include "screens/InfoScreens.h"
#include "settings/DeviceSelection.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <cstdint>

namespace cantorel {

class Piano;

/// The sound control panel: the output device, the instrument, the velocity and four controllers,
/// a one-octave test keyboard, the MIDI resets, the tempo and the speaker. Made hidden at start-up,
/// the first window of the program, and only ever hidden again when closed. Its handlers hand off
/// to the MIDI port, the song player of the Piano window and the device selection.
class Settings final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDeviceEntries = 11;
    static constexpr int kChannels = 16;
    static constexpr int kTestKeys = 12;
    static constexpr int kResetKinds = 3;

    /// piano gives the main window, which is made by its first use.
    Settings(AppContext& context, std::function<Piano&()> piano);

    /// The program's start-up, run when the window is made: a second instance ends here; then
    /// the device list, the built-in synthesizer (or the failure dialog), channel 1, the test
    /// keyboard from note 60, the velocity of the vol slider, the grand piano, and the opening
    /// screen.
    void startUp();
    /// Shows the window beside the others and gives the focus to Close.
    void showSettings();

    ListBox* List1 = nullptr;
    ChangeScrollBar* vol = nullptr;
    ChangeScrollBar* Modulation = nullptr;
    ChangeScrollBar* Bend = nullptr;
    ChangeScrollBar* Reverb = nullptr;
    ChangeScrollBar* Chorus = nullptr;
    Label* Label1 = nullptr;
    Label* Label2 = nullptr;
    Label* Label3 = nullptr;
    Label* Label4 = nullptr;
    Label* Label5 = nullptr;
    Label* Label6 = nullptr;
    std::array<Label*, kTestKeys> Key{};
    QPushButton* ShowMap = nullptr;
    QPushButton* VolSet = nullptr;
    QPushButton* SetKey = nullptr;
    QPushButton* Reset = nullptr;
    QPushButton* Close = nullptr;
    QTimer* Change = nullptr;

    QMenuBar* menus = nullptr;
    QMenu* midi_devices = nullptr;
    std::array<MenuEntry*, kDeviceEntries> device{};
    QMenu* Speaker = nullptr;
    MenuEntry* All = nullptr;
    MenuEntry* Internal = nullptr;
    QMenu* ChannelOption = nullptr;
    std::array<MenuEntry*, kChannels> chan{};
    MenuEntry* base = nullptr;
    QMenu* SysExOption = nullptr;
    std::array<MenuEntry*, kResetKinds> RstSysEx{};
    QMenu* showcontrols = nullptr;
    MenuEntry* showvol = nullptr;
    MenuEntry* showmidi = nullptr;
    MenuEntry* showkey = nullptr;
    MenuEntry* showkeymap = nullptr;
    MenuEntry* showaudio = nullptr;
    QMenu* Tempo = nullptr;
    MenuEntry* Faster = nullptr;
    MenuEntry* Slower = nullptr;
    QMenu* showhelp = nullptr;
    MenuEntry* showhelp1 = nullptr;
    MenuEntry* showhelp2 = nullptr;
    MenuEntry* showhelp3 = nullptr;
    MenuEntry* showhelp4 = nullptr;

    /// The 128 instrument names, entry i for General MIDI program i.
    static const QStringList& instrumentNames();

    Flag midiFailed() const { return midiFailed_; }
    int32_t testKeyHeight() const { return testKeyHeight_; }

    /// Lists up to ten output ports after "MIDI Mapper" in the Devices menu.
    void fillDevices();

    void onList1Click();
    void onVolChange(int value);
    void onModulationChange(int value);
    void onBendChange(int value);
    void onReverbChange(int value);
    void onChorusChange(int value);
    void onKeyMouseDown(int index);
    void onKeyMouseUp(int index);
    void onShowMapClick();
    void onVolSetClick();
    void onSetKeyClick();
    void onResetClick();
    void onCloseClick();
    void onChangeTimer();
    void onDeviceClick(int entry);
    void onAllClick();
    void onInternalClick();
    void onChanClick(int entry);
    void onBaseClick();
    void onRstSysExClick(int kind);
    void onShowvolClick();
    void onShowmidiClick();
    void onShowkeyClick();
    void onShowaudioClick();
    void onFasterClick();
    void onSlowerClick();
    void onShowhelp1Click();
    void onShowhelp2Click();
    void onShowhelp3Click();
    void onShowhelp4Click();

signals:
    /// "Keyboard Map" or "Key Map" was chosen: the key map window is asked for.
    void keyMapRequested();
    /// An entry of the Help menu asks for an information screen.
    void infoScreenRequested(InfoScreen which);
    /// The start-up has come to showing the opening screen.
    void openingRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeMenus();
    void makeControls();
    void makeTestKeyboard();
    ChangeScrollBar* makeSlider(float left, int value);
    MenuEntry* addEntry(QMenu& menu, const QString& caption);
    void restoreControllerSliders();
    void setSpeakerMenusShown(bool shown);
    DeviceOpen selectDevice(int entry);
    void finishDeviceSelection();

    AppContext& context_;
    std::function<Piano&()> piano_;
    QWidget* client_ = nullptr;
    Flag midiFailed_ = kFalse;
    int32_t testKeyHeight_ = 0;
};

} // namespace cantorel
