/*
 * Reads and writes the key map's chord slots as profile entries, with one section per key name and
 * entries "1" to "8". The single-key clear and restore wrap their one name in a one-element span
 * and go through the batch versions. Those gather every write into one list and hand it to
 * WritePrivateProfileStrings once. keyMapFileOf chooses the two file paths from the context, and
 * sweepKeyCodes with sweepKeyNames fixes the order in which a sweep visits keys.
 */
#include "keyboard/KeyMapFile.h"

#include "app/AppContext.h"
#include "files/ProfileFile.h"
#include "sound/Tables.h"

#include <QFile>

#include <utility>

namespace cantorel {

namespace {

std::string entryOf(int slot)
{
    return std::to_string(slot);
}

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

KeyMapFile::KeyMapFile(std::string keyMapPath, std::string defaultPath)
    : keyMapPath_(std::move(keyMapPath))
    , defaultPath_(std::move(defaultPath))
{
}

int16_t KeyMapFile::readSlot(const std::string& keyName, int slot) const
{
    // The default of -1 makes a missing entry read as -1, which the int16_t cast keeps as -1.
    return static_cast<int16_t>(GetPrivateProfileIntA(keyName, entryOf(slot), -1, keyMapPath_));
}

void KeyMapFile::writeSlot(const std::string& keyName, int slot, int16_t note) const
{
    WritePrivateProfileStringA(keyName, entryOf(slot), std::to_string(note), keyMapPath_);
}

void KeyMapFile::clearSlot(const std::string& keyName, int slot) const
{
    WritePrivateProfileStringA(keyName, entryOf(slot), "", keyMapPath_);
}

void KeyMapFile::clearKeySlots(const std::string& keyName) const
{
    // The span views the one string in place without copying it, so a single key takes the same
    // batched write as a whole sweep.
    clearKeySlots(std::span(&keyName, 1));
}

void KeyMapFile::restoreKeySlots(const std::string& keyName) const
{
    restoreKeySlots(std::span(&keyName, 1));
}

void KeyMapFile::clearKeySlots(std::span<const std::string> keyNames) const
{
    std::vector<ProfileWrite> writes;
    for (const std::string& keyName : keyNames)
        for (int slot = 1; slot <= kSlots; ++slot)
            writes.push_back({keyName, entryOf(slot), ""});
    WritePrivateProfileStrings(writes, keyMapPath_);
}

void KeyMapFile::restoreKeySlots(std::span<const std::string> keyNames) const
{
    std::vector<ProfileWrite> writes;
    for (const std::string& keyName : keyNames) {
        for (int slot = 1; slot <= kSlots; ++slot) {
            const auto note = static_cast<int16_t>(GetPrivateProfileIntA(keyName, entryOf(slot), -1, defaultPath_));
            // A slot the default file lacks reads -1 and is skipped, so the edited map keeps its
            // own value there.
            if (note != -1)
                writes.push_back({keyName, entryOf(slot), std::to_string(note)});
        }
    }
    // When no slot of any name has a default, the file is not touched at all.
    if (!writes.empty())
        WritePrivateProfileStrings(writes, keyMapPath_);
}

KeyMapFile keyMapFileOf(const AppContext& context)
{
    // An installed copy keeps the map the user edits apart from the read-only installation; the
    // default map always stays with the installation.
    const QString& keyMapFolder = context.keyMapFolder.isEmpty() ? context.programFolder : context.keyMapFolder;
    // Both paths go through the local 8-bit file name encoding because the profile functions take
    // std::string.
    return KeyMapFile(localPath(keyMapFolder + QStringLiteral("/KeyMap.ini")),
                      localPath(context.programFolder + QStringLiteral("/default")));
}

const std::array<int16_t, 96>& sweepKeyCodes()
{
    // The table is built once, on the first call, by the lambda invoked in place.
    static const std::array<int16_t, 96> codes = [] {
        std::array<int16_t, 96> all{};
        size_t next = 0;
        const auto addRange = [&](int first, int last) {
            for (int code = first; code <= last; ++code)
                all[next++] = static_cast<int16_t>(code);
        };
        // The ranges add 9, 10, 12, 4, 7, 23 and 14 codes (79 in all), and the 17 single codes
        // bring the total to exactly 96. Any change must keep that total, because next indexes the
        // array unchecked.
        addRange(32, 40);
        addRange(48, 57);
        addRange(96, 107);
        addRange(219, 222);
        addRange(186, 192);
        addRange(68, 90);
        addRange(110, 123);
        for (int code : {8, 9, 13, 16, 17, 18, 20, 27, 45, 65, 66, 67, 109, 145, 46, 93, 19})
            all[next++] = static_cast<int16_t>(code);
        return all;
    }();
    return codes;
}

std::vector<std::string> sweepKeyNames()
{
    std::vector<std::string> names;
    // Names come out in the same order as the codes, so names[i] belongs to sweepKeyCodes()[i].
    for (int16_t code : sweepKeyCodes())
        names.push_back(keyCodeToKeyName(code));
    return names;
}

} // namespace cantorel
