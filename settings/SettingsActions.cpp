/*
 * Carries out the Settings window's actions that need no widgets: starting the desktop sound
 * settings at a chosen tab, turning a Test Range answer into a first note, and sending a MIDI
 * reset. Failures of the settings start and the reset reach the user through Dialogs message
 * boxes. A bad answer gives no test note at all.
 */
#include "settings/SettingsActions.h"

#include "sound/SysExMessages.h"

#include <QLocale>

#include <cmath>

namespace cantorel {

namespace {

// With twelve test keys, the top key is then at most 111 + 11 = 122.
constexpr int16_t kHighestTestBase = 111;

} // namespace

QStringList soundSettingsArguments(SoundSettingsPage page)
{
    switch (page) {
    case SoundSettingsPage::Volume:
        return {QStringLiteral("--tab=1")};
    case SoundSettingsPage::MidiOutput:
        return {QStringLiteral("--tab=3")};
    case SoundSettingsPage::AudioDevices:
        return {QStringLiteral("--tab=5")};
    }
    // Reached only for a value outside the enum, which gives no arguments.
    return {};
}

void startSoundSettings(SoundSettingsPage page, SystemServices& system, Dialogs& dialogs)
{
    if (!system.startProgram(kSoundSettingsProgram, soundSettingsArguments(page))) {
        dialogs.messageBox(QStringLiteral("Couldn't start the sound settings (") + kSoundSettingsProgram
                               + QStringLiteral("): it may not be installed."),
                           kProgramTitle, MessageButtons::Ok);
    }
}

std::optional<int16_t> testBaseFromAnswer(const QString& answer)
{
    bool isNumber = false;
    // The C locale reads the same text on every system. For example, "60.5" gives 60, "61.5" gives
    // 62, "111.5" gives 112 and is rejected, and "60,5" fails to parse.
    const double number = QLocale::c().toDouble(answer.trimmed(), &isNumber);
    if (!isNumber)
        return std::nullopt;
    // nearbyint rounds halves to the even neighbour; a NaN fails both comparisons.
    const double rounded = std::nearbyint(number);
    if (!(rounded >= 0.0 && rounded <= kHighestTestBase))
        return std::nullopt;
    return static_cast<int16_t>(rounded);
}

void sendReset(int16_t kind, MidiPort& midi, Dialogs& dialogs)
{
    // An empty string from sendSysEx means success; any other text is shown as it is.
    const std::string failure = midi.sendSysEx(resetMessage(kind));
    if (!failure.empty())
        dialogs.messageBox(QString::fromStdString(failure), kProgramTitle, MessageButtons::Ok);
}

} // namespace cantorel
