/*
 * Builds and runs the sound control panel. It is a fixed-size tool window whose menu bar and
 * client area are laid out in twips, holding an instrument list, five vertical sliders, a
 * one-octave test keyboard made of labels and a column of buttons. The constructor makes the
 * menus, then the controls, then the keyboard, and only then installs the key filter on the
 * client's children, so controls made after that would not hide the window on a keystroke. startUp
 * must run after construction: it fills the Devices menu, opens a device through selectDevice and
 * records the black key height that key release restores. Handlers change context_.state, send
 * MIDI messages, switch the Piano player between MIDI and speaker, or hand off to SettingsActions.
 */
#include "settings/Settings.h"

#include "app/Piano.h"
#include "app/Screen.h"
#include "app/System.h"
#include "settings/SettingsActions.h"
#include "sound/Tables.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <algorithm>
#include <utility>

namespace cantorel {

namespace {

const QString kTitle = QStringLiteral("MIDI Settings and Song Key Selection");
const QString kSpeakerErrorText =
    QStringLiteral("MIDI test failed, only the internal PC speaker is available if it exists.");

// The window's client area under its menu bar, in twips; the title bar is the window manager's.
constexpr float kLeft = 1020.0f;
constexpr float kTop = 645.0f;
constexpr float kWidth = 7470.0f;
constexpr float kHeight = 4215.0f;

// The instrument list's inner width is split into this many equal grid cells in makeControls.
constexpr int kListColumns = 9;
const QColor kListBack(128, 128, 128);
const QColor kListText(255, 255, 0);

constexpr float kSliderTop = 2160.0f;
constexpr float kSliderWidth = 255.0f;
constexpr float kSliderHeight = 1935.0f;
constexpr float kSliderLabelTop = 1920.0f;
// Every slider runs from 0 to 127; vol starts at the top, so the starting velocity is 127.
constexpr int kSliderTopValue = 127;
// Bend starts and rests at 64, the middle of the 0–127 slider range.
constexpr int kBendCentre = 64;
constexpr int kSliderPageStep = 8;

constexpr int16_t kModulationController = 1;
constexpr int16_t kReverbController = 91;
constexpr int16_t kChorusController = 93;

// Entry 0 of the Devices menu is the MIDI Mapper, so 11 entries leave room for ten ports; any
// ports beyond ten are not listed.
constexpr int kMaxListedDevices = Settings::kDeviceEntries - 1;
// startUp stores this in state.testBase; Test Range can change it later.
constexpr int16_t kStartTestBase = 60;
// Tempo changes restart the player one second after the first Faster or Slower click of a burst.
constexpr int kTempoRestartMs = 1000;

// The test keyboard: the black keys are drawn over the white ones.
constexpr std::array<int, 7> kWhiteKeys{0, 2, 4, 5, 7, 9, 11};
// Each left pairs with kWhiteKeys by position: key index 0 sits at 2790, index 2 at 3285, and so
// on, 495 twips apart.
constexpr std::array<float, 7> kWhiteLefts{2790, 3285, 3780, 4275, 4770, 5265, 5760};
// makeKey reads only top, width and height; the left comes from the lefts arrays, so the first
// field is not used.
constexpr TwipsRect kWhiteKeySize{0, 1995, 465, 2175};
constexpr std::array<int, 5> kBlackKeys{1, 3, 6, 8, 10};
constexpr std::array<float, 5> kBlackLefts{3120, 3630, 4590, 5085, 5595};
// Black keys start 15 twips above the white ones and are 1185 twips tall against 2175; they are
// made after the white keys and raised, so they sit on top.
constexpr TwipsRect kBlackKeySize{0, 1980, 315, 1185};
// Release restores the height recorded in startUp rather than adding these 10 twips back, so
// repeated presses cannot shrink a key for good.
constexpr float kPressedShortening = 10.0f;

// Linear search of the five black indices; only black keys change height when pressed.
bool isBlackKey(int index)
{
    return std::find(kBlackKeys.begin(), kBlackKeys.end(), index) != kBlackKeys.end();
}

void placeTwips(QWidget& control, const TwipsRect& rect)
{
    control.setGeometry(toPixels(rect));
}

// Menu captions mark access keys with '&'; a device name shows its own '&' as it is.
QString menuCaption(const std::string& name)
{
    // For example, "R&B" becomes "R&&B", which the menu shows as R&B with no access key.
    return QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Built once on the first call and shared after that. onList1Click sends list row i as program
// number i, so this order fixes which program each name plays.
const QStringList& Settings::instrumentNames()
{
    static const QStringList names{
        "GrandPno", "BritePno", "E.Grand",  "HnkyTonk", "E.Piano1", "E.Piano2", "Harpsi.",  "Clavi.",
        "Celesta",  "Glocken",  "MusicBox", "Vibes",    "Marimba",  "Xylophon", "TubulBel", "Dulcimer",
        "DrawOrgn", "PercOrgn", "RockOrgn", "ChrchOrg", "ReedOrgn", "Acordion", "Harmnica", "TangoAcd",
        "NylonGtr", "SteelGtr", "Jazz Gtr", "CleanGtr", "Mute.Gtr", "Ovrdrive", "Dist.Gtr", "GtrHarmo",
        "Aco.Bass", "FngrBass", "PickBass", "Fretless", "SlapBas1", "SlapBas2", "SynBass1", "SynBass2",
        "Violin",   "Viola",    "Cello",    "Contrabs", "Trem.Str", "Pizz.Str", "Harp",     "Timpani",
        "Strings1", "Strings2", "Syn.Str1", "Syn.Str2", "ChoirAah", "VoiceOoh", "SynVoice", "Orch.Hit",
        "Trumpet",  "Trombone", "Tuba",     "Mute.Trp", "Fr.Horn",  "BrasSect", "SynBras1", "SynBras2",
        "SprnoSax", "Alto Sax", "TenorSax", "Bari.Sax", "Oboe",     "Eng.Horn", "Bassoon",  "Clarinet",
        "Piccolo",  "Flute",    "Recorder", "PanFlute", "Bottle",   "Shakhchi", "Whistle",  "Ocarina",
        "SquareLd", "Saw.Lead", "CaliopLd", "Chiff Ld", "CharanLd", "Voice Ld", "Fifth Ld", "Bass &Ld",
        "NewAgePd", "Warm Pad", "PolySyPd", "ChoirPad", "BowedPad", "MetalPad", "Halo Pad", "SweepPad",
        "Rain",     "SoundTrk", "Crystal",  "Atmosphr", "Bright",   "Goblins",  "Echoes",   "Sci-Fi",
        "Sitar",    "Banjo",    "Shamisen", "Koto",     "Kalimba",  "Bagpipe",  "Fiddle",   "Shanai",
        "TnklBell", "Agogo",    "SteelDrm", "WoodBlok", "TaikoDrm", "MelodTom", "Syn.Drum", "RevCymbl",
        "FretNoiz", "BrthNoiz", "Seashore", "Tweet",    "Telphone", "Helicptr", "Applause", "Gunshot",
    };
    return names;
}

// piano_ is called at each use to get the Piano window, rather than a Piano reference being held.
Settings::Settings(AppContext& context, std::function<Piano&()> piano)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
    , context_(context)
    , piano_(std::move(piano))
{
    setObjectName(QStringLiteral("Settings"));
    setWindowTitle(kTitle);
    // The Piano window's EXIT ends the run even while this window is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    makeMenus();
    client_ = new QWidget(this);
    // The controls' design font: the instrument names and the button captions fit their boxes in it.
    client_->setFont(QFont(QStringLiteral("Arial"), 8));
    // The client area is offset by the menu bar's preferred height, so every twips position in the
    // controls is measured from under the menus. The window's fixed size is that height plus the
    // client height.
    const int menuHeight = menus->sizeHint().height();
    client_->setGeometry(0, menuHeight, twipsToPixels(kWidth), twipsToPixels(kHeight));
    menus->setGeometry(0, 0, twipsToPixels(kWidth), menuHeight);
    setFixedSize(twipsToPixels(kWidth), menuHeight + twipsToPixels(kHeight));
    move(twipsToPixels(kLeft), twipsToPixels(kTop));
    // The keyboard is made after the other controls so its raised keys lie above them, and both
    // must exist before the filter loop below.
    makeControls();
    makeTestKeyboard();

    // Key preview: a typed character anywhere in the window reaches the window first.
    installEventFilter(this);
    // Only children that exist now get the filter. The menu bar is a child of this window, not of
    // client_, so it gets no filter of its own.
    for (QWidget* child : client_->findChildren<QWidget*>())
        child->installEventFilter(this);
}

MenuEntry* Settings::addEntry(QMenu& menu, const QString& caption)
{
    auto* entry = new MenuEntry(caption, &menu);
    menu.addAction(entry);
    return entry;
}

void Settings::makeMenus()
{
    menus = new QMenuBar(this);
    midi_devices = menus->addMenu(QStringLiteral("Devices"));
    // Every device entry starts hidden and disabled; fillDevices reveals entry 0 and one entry per
    // listed port, so unused entries never show. Each click lambda captures its entry index by
    // value.
    for (int entry = 0; entry < kDeviceEntries; ++entry) {
        device[entry] = addEntry(*midi_devices, {});
        device[entry]->setVisible(false);
        device[entry]->setEnabled(false);
        connect(device[entry], &MenuEntry::click, this, [this, entry] { onDeviceClick(entry); });
    }

    Speaker = menus->addMenu(QStringLiteral("Speaker"));
    All = addEntry(*Speaker, QStringLiteral("External Speakers"));
    Internal = addEntry(*Speaker, QStringLiteral("Internal PC Speaker"));
    connect(All, &MenuEntry::click, this, &Settings::onAllClick);
    connect(Internal, &MenuEntry::click, this, &Settings::onInternalClick);

    ChannelOption = menus->addMenu(QStringLiteral("Channels"));
    // The Channels title is hidden from the bar, but its entries are still made and still carry
    // the current channel's check mark.
    ChannelOption->menuAction()->setVisible(false);
    for (int entry = 0; entry < kChannels; ++entry) {
        chan[entry] = addEntry(*ChannelOption, QString::number(entry + 1));
        connect(chan[entry], &MenuEntry::click, this, [this, entry] { onChanClick(entry); });
    }

    // Test Range is an entry on the bar itself, not a menu; clicking it asks for a new first test
    // note.
    base = new MenuEntry(QStringLiteral("Test Range"), menus);
    menus->addAction(base);
    connect(base, &MenuEntry::click, this, &Settings::onBaseClick);

    SysExOption = menus->addMenu(QStringLiteral("Reset MIDI"));
    const std::array<QString, kResetKinds> resets{QStringLiteral("General MIDI Reset"),
                                                  QStringLiteral("Roland GS Reset"), QStringLiteral("Yamaha XG Reset")};
    for (int kind = 0; kind < kResetKinds; ++kind) {
        RstSysEx[kind] = addEntry(*SysExOption, resets[kind]);
        connect(RstSysEx[kind], &MenuEntry::click, this, [this, kind] { onRstSysExClick(kind); });
    }

    showcontrols = menus->addMenu(QStringLiteral("Settings"));
    showvol = addEntry(*showcontrols, QStringLiteral("Volume Contols"));
    showmidi = addEntry(*showcontrols, QStringLiteral("MIDI Settings"));
    showkey = addEntry(*showcontrols, QStringLiteral("Set Song Key"));
    showkeymap = addEntry(*showcontrols, QStringLiteral("Key Map"));
    showaudio = addEntry(*showcontrols, QStringLiteral("Audio Devices"));
    connect(showvol, &MenuEntry::click, this, &Settings::onShowvolClick);
    connect(showmidi, &MenuEntry::click, this, &Settings::onShowmidiClick);
    connect(showkey, &MenuEntry::click, this, &Settings::onShowkeyClick);
    // Key Map re-emits keyMapRequested directly, the same signal the Keyboard Map button sends.
    connect(showkeymap, &MenuEntry::click, this, &Settings::keyMapRequested);
    connect(showaudio, &MenuEntry::click, this, &Settings::onShowaudioClick);

    Tempo = menus->addMenu(QStringLiteral("Tempo"));
    Faster = addEntry(*Tempo, QStringLiteral("Faster"));
    Slower = addEntry(*Tempo, QStringLiteral("Slower"));
    connect(Faster, &MenuEntry::click, this, &Settings::onFasterClick);
    connect(Slower, &MenuEntry::click, this, &Settings::onSlowerClick);

    showhelp = menus->addMenu(QStringLiteral("Help"));
    showhelp1 = addEntry(*showhelp, QStringLiteral("Program"));
    showhelp2 = addEntry(*showhelp, QStringLiteral("Sound"));
    showhelp3 = addEntry(*showhelp, QStringLiteral("More Songs"));
    showhelp4 = addEntry(*showhelp, QStringLiteral("Contact Info"));
    connect(showhelp1, &MenuEntry::click, this, &Settings::onShowhelp1Click);
    connect(showhelp2, &MenuEntry::click, this, &Settings::onShowhelp2Click);
    connect(showhelp3, &MenuEntry::click, this, &Settings::onShowhelp3Click);
    connect(showhelp4, &MenuEntry::click, this, &Settings::onShowhelp4Click);
}

// All five sliders share top, size, range and steps: a click moves the value by 1 and a page moves
// it by 8.
ChangeScrollBar* Settings::makeSlider(float left, int value)
{
    auto* slider = new ChangeScrollBar(Qt::Vertical, client_);
    slider->setTwipsGeometry({left, kSliderTop, kSliderWidth, kSliderHeight});
    slider->setRange(0, kSliderTopValue);
    slider->setSingleStep(1);
    slider->setPageStep(kSliderPageStep);
    slider->setValue(value);
    return slider;
}

void Settings::makeControls()
{
    List1 = new ListBox(client_);
    List1->setTwipsGeometry({120, 15, 7215, 1620});
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    List1->setResizeMode(QListView::Adjust);
    List1->setUniformItemSizes(true);
    List1->setSpacing(0);
    List1->setTextElideMode(Qt::ElideNone);
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Each cell is the inner width divided by nine. With top-to-bottom flow and wrapping, the
    // names fill columns downward and scroll sideways, which is why the horizontal bar is always
    // on.
    List1->setGridSize(QSize((List1->width() - 2 * List1->frameWidth()) / kListColumns,
                             List1->fontMetrics().height() + 1));
    QPalette listColors = List1->palette();
    listColors.setColor(QPalette::Base, kListBack);
    listColors.setColor(QPalette::Text, kListText);
    List1->setPalette(listColors);
    List1->fill(instrumentNames());

    vol = makeSlider(120, kSliderTopValue);
    Modulation = makeSlider(600, 0);
    Bend = makeSlider(1080, kBendCentre);
    Reverb = makeSlider(1560, 0);
    Chorus = makeSlider(2040, 0);

    // Each label is stored through the address of its member, so Label1 to Label5 end up holding
    // the made labels. The lefts match the slider lefts, putting each caption over its slider.
    const std::array<std::pair<Label**, const char*>, 5> sliderLabels{
        {{&Label1, "Vol"}, {&Label2, "Mod"}, {&Label3, "Pitch"}, {&Label4, "Rev"}, {&Label5, "Cho"}}};
    const std::array<float, 5> sliderLefts{120, 600, 1080, 1560, 2040};
    for (size_t i = 0; i < sliderLabels.size(); ++i) {
        Label* label = new Label(client_, QString::fromLatin1(sliderLabels[i].second));
        label->setTransparent(true);
        label->setAutoSize(true);
        label->moveTwips(sliderLefts[i], kSliderLabelTop);
        *sliderLabels[i].first = label;
    }

    Label6 = new Label(client_, QStringLiteral("SOUND TEST KEYBOARD"));
    Label6->setTwipsGeometry({3120, 1755, 2760, 225});
    Label6->setAlignment(Qt::AlignCenter);

    ShowMap = new QPushButton(QStringLiteral("Keyboard Map"), client_);
    placeTwips(*ShowMap, {6390, 2010, 945, 450});
    VolSet = new QPushButton(QStringLiteral("Show Volume"), client_);
    placeTwips(*VolSet, {6390, 2460, 945, 435});
    SetKey = new QPushButton(QStringLiteral("Set Song Key"), client_);
    placeTwips(*SetKey, {6390, 2895, 945, 420});
    Reset = new QPushButton(QStringLiteral("Reset MIDI"), client_);
    placeTwips(*Reset, {6390, 3315, 945, 420});
    Close = new QPushButton(QStringLiteral("Close"), client_);
    placeTwips(*Close, {6390, 3735, 945, 405});

    // The narrow buttons take their captions on one line in a point smaller, with slim margins.
    for (QPushButton* button : {ShowMap, VolSet, SetKey, Reset, Close}) {
        button->setFont(QFont(QStringLiteral("Arial"), 7));
        button->setStyleSheet(QStringLiteral("padding: 1px;"));
    }

    // A single-shot precise timer of one second; when it times out, onChangeTimer restarts the
    // player after a tempo change.
    Change = new QTimer(this);
    Change->setTimerType(Qt::PreciseTimer);
    Change->setSingleShot(true);
    Change->setInterval(kTempoRestartMs);

    connect(List1, &ListBox::click, this, &Settings::onList1Click);
    connect(vol, &ChangeScrollBar::change, this, &Settings::onVolChange);
    connect(Modulation, &ChangeScrollBar::change, this, &Settings::onModulationChange);
    connect(Bend, &ChangeScrollBar::change, this, &Settings::onBendChange);
    connect(Reverb, &ChangeScrollBar::change, this, &Settings::onReverbChange);
    connect(Chorus, &ChangeScrollBar::change, this, &Settings::onChorusChange);
    connect(ShowMap, &QPushButton::clicked, this, &Settings::onShowMapClick);
    connect(VolSet, &QPushButton::clicked, this, &Settings::onVolSetClick);
    connect(SetKey, &QPushButton::clicked, this, &Settings::onSetKeyClick);
    connect(Reset, &QPushButton::clicked, this, &Settings::onResetClick);
    connect(Close, &QPushButton::clicked, this, &Settings::onCloseClick);
    connect(Change, &QTimer::timeout, this, &Settings::onChangeTimer);
}

void Settings::makeTestKeyboard()
{
    // The key index serves as the slot in Key and as the value handed to the mouse handlers. raise
    // lifts each key above those made before it, so the black keys cover the white ones.
    auto makeKey = [this](int index, float left, const TwipsRect& size, const QColor& color) {
        Label* key = new Label(client_);
        key->setTwipsGeometry({left, size.top, size.width, size.height});
        key->setBackColor(color);
        key->raise();
        connect(key, &Label::mouseDown, this, [this, index] { onKeyMouseDown(index); });
        connect(key, &Label::mouseUp, this, [this, index] { onKeyMouseUp(index); });
        Key[static_cast<size_t>(index)] = key;
    };
    for (size_t i = 0; i < kWhiteKeys.size(); ++i)
        makeKey(kWhiteKeys[i], kWhiteLefts[i], kWhiteKeySize, Qt::white);
    for (size_t i = 0; i < kBlackKeys.size(); ++i)
        makeKey(kBlackKeys[i], kBlackLefts[i], kBlackKeySize, Qt::black);
}

// ---- Start-up and showing ----

void Settings::fillDevices()
{
    // Entry 0 is always shown as MIDI Mapper, whatever the backend lists.
    device[0]->setText(QStringLiteral("MIDI Mapper"));
    device[0]->setVisible(true);
    device[0]->setEnabled(true);
    const std::vector<std::string> names = context_.midi.backend().deviceNames();
    // Port n goes to menu entry n + 1; with 14 ports, for example, only the first ten are listed.
    const int listed = std::min(static_cast<int>(names.size()), kMaxListedDevices);
    for (int number = 0; number < listed; ++number) {
        MenuEntry* entry = device[static_cast<size_t>(number + 1)];
        entry->setText(menuCaption(names[static_cast<size_t>(number)]));
        entry->setVisible(true);
        entry->setEnabled(true);
    }
}

void Settings::startUp()
{
    PlayerState& state = context_.state;
    // A second instance ends the process and nothing else here runs.
    if (context_.system.anotherInstanceRunning()) {
        context_.system.endProcess(0);
        return;
    }
    fillDevices();
    // Unless windowsFamily reports 1, the Internal PC Speaker entry is hidden.
    if (windowsFamily(state, context_.system) != 1)
        Internal->setVisible(false);
    // A ProcessEnded outcome from opening entry 0 (the MIDI Mapper) stops start-up before channel,
    // test base or velocity are set.
    if (selectDevice(0) == DeviceOpen::ProcessEnded)
        return;
    state.channel = 0;
    chan[0]->setCheckMark(true);
    state.testBase = kStartTestBase;
    // Velocity is read from the slider rather than set, so it follows vol's starting value of 127.
    state.velocity = static_cast<int16_t>(vol->value());
    List1->select(0);
    emit openingRequested();
    // Key[1] is a black key, and every black key shares kBlackKeySize. Its height is taken while
    // no key is pressed, and onKeyMouseUp restores that height to any black key.
    testKeyHeight_ = static_cast<int32_t>(Key[1]->twipsGeometry().height);
}

void Settings::showSettings()
{
    show();
    raise();
    activateWindow();
    Close->setFocus();
}

void Settings::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window from closing; hiding it instead keeps its state, and
    // startUp is not run again.
    event->ignore();
    hide();
}

bool Settings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any key press that yields text hides the window and is consumed. Tab and Shift+Tab pass
        // so focus can still move, and keys without text, such as arrows, pass through as well.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Instrument and sliders ----

void Settings::onList1Click()
{
    // A negative index means no row is selected, and then nothing is sent; otherwise row i becomes
    // program i on the current channel.
    const int selected = List1->selectedIndex();
    if (selected >= 0)
        context_.midi.programChange(static_cast<int16_t>(selected), context_.state.channel);
}

void Settings::onVolChange(int value)
{
    // Velocity is only stored here; nothing is sent to the port.
    context_.state.velocity = static_cast<int16_t>(value);
}

void Settings::onModulationChange(int value)
{
    context_.midi.controlChange(kModulationController, static_cast<int16_t>(value), context_.state.channel);
}

void Settings::onBendChange(int value)
{
    // The value is split into bits 7–13 and bits 0–6. For the slider's 0–127 range the first part
    // is always 0: a value of 64, for example, passes 0 and 64.
    context_.midi.pitchBend(static_cast<int16_t>((value & 0x7F80) / 128), static_cast<int16_t>(value & 0x7F),
                            context_.state.channel);
}

void Settings::onReverbChange(int value)
{
    context_.midi.controlChange(kReverbController, static_cast<int16_t>(value), context_.state.channel);
}

void Settings::onChorusChange(int value)
{
    context_.midi.controlChange(kChorusController, static_cast<int16_t>(value), context_.state.channel);
}

// Puts the controller sliders back at rest: 0 for modulation, reverb and chorus, and 64 for bend.
// Vol is left as it is.
void Settings::restoreControllerSliders()
{
    Modulation->setValue(0);
    Bend->setValue(kBendCentre);
    Reverb->setValue(0);
    Chorus->setValue(0);
}

// ---- Test keyboard ----

void Settings::onKeyMouseDown(int index)
{
    const PlayerState& state = context_.state;
    // In speaker mode the tone is for note testBase + index, so base 60 and key 4 give note 64.
    // The MIDI path passes only the index.
    if (state.speakerMode == kTrue)
        context_.speaker.toneOn(noteToSpeakerHz(static_cast<int16_t>(state.testBase + index)));
    else
        context_.midi.testNoteOn(static_cast<int16_t>(index));
    Label& key = *Key[static_cast<size_t>(index)];
    key.setBorderStyle(1);
    if (isBlackKey(index))
        key.setTwipsHeight(key.twipsGeometry().height - kPressedShortening);
}

void Settings::onKeyMouseUp(int index)
{
    if (context_.state.speakerMode == kTrue)
        context_.speaker.toneOff();
    else
        context_.midi.testNoteOff(static_cast<int16_t>(index));
    Label& key = *Key[static_cast<size_t>(index)];
    key.setBorderStyle(0);
    if (isBlackKey(index))
        key.setTwipsHeight(static_cast<float>(testKeyHeight_));
}

void Settings::onBaseClick()
{
    const QString answer = context_.dialogs.inputBox(
        QStringLiteral("Enter the new first note for the test keyboard (0 - 111)"),
        QStringLiteral("Test Keys First Note"), QString::number(context_.state.testBase));
    // A cancelled or unreadable answer, or a number outside 0–111, leaves testBase unchanged.
    if (const std::optional<int16_t> testBase = testBaseFromAnswer(answer))
        context_.state.testBase = *testBase;
}

// ---- Buttons ----

void Settings::onShowMapClick()
{
    emit keyMapRequested();
}

void Settings::onVolSetClick()
{
    startSoundSettings(SoundSettingsPage::Volume, context_.system, context_.dialogs);
}

void Settings::onSetKeyClick()
{
    // Focus moves to Close before the key dialog opens, as the Reset button also does.
    Close->setFocus();
    piano_().showSongKeyDialog();
}

void Settings::onResetClick()
{
    // The button sends kind 0, the General MIDI reset, through the menu's own path, so the Reset
    // MIDI check marks move with it.
    onRstSysExClick(0);
    List1->select(0);
    Close->setFocus();
}

void Settings::onCloseClick()
{
    hide();
}

// ---- Devices, channels and resets ----

DeviceOpen Settings::selectDevice(int entry)
{
    PlayerState& state = context_.state;
    // The stored deviceId is entry − 1, so the MIDI Mapper at entry 0 has id −1. The bounds check
    // skips the uncheck when the stored id names no entry.
    if (state.deviceId + 1 >= 0 && state.deviceId + 1 < kDeviceEntries)
        device[static_cast<size_t>(state.deviceId + 1)]->setCheckMark(false);
    device[static_cast<size_t>(entry)]->setCheckMark(true);
    // The new entry is checked before the open is tried, so it stays checked even when the outcome
    // falls back to the speaker.
    const DeviceOpen outcome =
        openSelectedDevice(entry - 1, state, context_.midi, context_.dialogs, context_.system, midiFailed_);
    switch (outcome) {
    case DeviceOpen::Opened:
        finishDeviceSelection();
        break;
    case DeviceOpen::SpeakerFallback:
        // Speaker mode is set first; onInternalClick then switches the player and hides the
        // Devices and Reset MIDI menus.
        state.speakerMode = kTrue;
        onInternalClick();
        break;
    case DeviceOpen::ProcessEnded:
        break;
    }
    return outcome;
}

void Settings::finishDeviceSelection()
{
    onList1Click();
    onAllClick();
    restoreControllerSliders();
}

void Settings::onDeviceClick(int entry)
{
    selectDevice(entry);
}

void Settings::onChanClick(int entry)
{
    PlayerState& state = context_.state;
    // The bounds check guards the uncheck against a stored channel outside 0–15. The new channel
    // then gets its instrument resent and its sliders put at rest.
    if (state.channel >= 0 && state.channel < kChannels)
        chan[static_cast<size_t>(state.channel)]->setCheckMark(false);
    state.channel = static_cast<int16_t>(entry);
    chan[static_cast<size_t>(entry)]->setCheckMark(true);
    onList1Click();
    restoreControllerSliders();
}

void Settings::onRstSysExClick(int kind)
{
    PlayerState& state = context_.state;
    if (state.resetKind >= 0 && state.resetKind < kResetKinds)
        RstSysEx[static_cast<size_t>(state.resetKind)]->setCheckMark(false);
    state.resetKind = static_cast<int16_t>(kind);
    RstSysEx[static_cast<size_t>(kind)]->setCheckMark(true);
    // The reset reaches the device first; then the instrument is resent, the list returns to its
    // first row, the controllers rest and vol goes back to 127.
    sendReset(state.resetKind, context_.midi, context_.dialogs);
    onList1Click();
    List1->select(0);
    restoreControllerSliders();
    vol->setValue(kSliderTopValue);
}

// ---- Speaker ----

void Settings::setSpeakerMenusShown(bool shown)
{
    // Passing false disables the list and hides the Devices and Reset MIDI menus; passing true
    // brings them back.
    List1->setEnabled(shown);
    midi_devices->menuAction()->setVisible(shown);
    SysExOption->menuAction()->setVisible(shown);
}

void Settings::onInternalClick()
{
    All->setCheckMark(false);
    Internal->setCheckMark(true);
    setSpeakerMenusShown(false);
    piano_().player().switchToSpeaker();
}

void Settings::onAllClick()
{
    // Unless windowsFamily reports 1, nothing changes here. After a failed MIDI test, only the
    // error is shown and the Internal entry stays checked.
    if (windowsFamily(context_.state, context_.system) != 1)
        return;
    if (midiFailed_ == kTrue) {
        context_.dialogs.messageBox(kSpeakerErrorText, QStringLiteral("Speaker Error"), MessageButtons::Ok);
        return;
    }
    All->setCheckMark(true);
    Internal->setCheckMark(false);
    piano_().player().switchToMidi();
    setSpeakerMenusShown(true);
}

// ---- Settings menu ----

void Settings::onShowvolClick()
{
    startSoundSettings(SoundSettingsPage::Volume, context_.system, context_.dialogs);
}

void Settings::onShowmidiClick()
{
    startSoundSettings(SoundSettingsPage::MidiOutput, context_.system, context_.dialogs);
}

void Settings::onShowkeyClick()
{
    piano_().showSongKeyDialog();
}

void Settings::onShowaudioClick()
{
    startSoundSettings(SoundSettingsPage::AudioDevices, context_.system, context_.dialogs);
}

// ---- Tempo ----

void Settings::onFasterClick()
{
    Slower->setCheckMark(false);
    Faster->setCheckMark(true);
    piano_().player().faster();
    // Enabling a running timer does not start its second again.
    if (!Change->isActive())
        Change->start();
}

void Settings::onSlowerClick()
{
    Faster->setCheckMark(false);
    Slower->setCheckMark(true);
    piano_().player().slower();
    if (!Change->isActive())
        Change->start();
}

// Runs once, one second after a burst of tempo clicks began, and lets the player's suspended timer
// run again.
void Settings::onChangeTimer()
{
    Change->stop();
    piano_().player().restartSuspendedTimer();
}

// ---- Help ----

void Settings::onShowhelp1Click()
{
    // Each Help entry maps to one InfoScreen value; whatever receives the signal shows that
    // screen.
    emit infoScreenRequested(InfoScreen::Help);
}

void Settings::onShowhelp2Click()
{
    emit infoScreenRequested(InfoScreen::Trouble);
}

void Settings::onShowhelp3Click()
{
    emit infoScreenRequested(InfoScreen::MoreSongs);
}

void Settings::onShowhelp4Click()
{
    emit infoScreenRequested(InfoScreen::OrderForm);
}

} // namespace cantorel
