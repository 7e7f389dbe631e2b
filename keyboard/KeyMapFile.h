#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cantorel {

struct AppContext;

/// The chords of the computer keys: one section per key name, entries "1" to "8" holding a note
/// each. Every read and write opens the file afresh, so an edit counts from the next key press.
class KeyMapFile {
public:
    static constexpr int kSlots = 8;

    /// keyMapPath is the map the keys play; defaultPath the map that Restore Default copies from.
    KeyMapFile(std::string keyMapPath, std::string defaultPath);

    /// The note in slot 1 to 8 of keyName; -1 when the slot is missing or empty.
    int16_t readSlot(const std::string& keyName, int slot) const;
    void writeSlot(const std::string& keyName, int slot, int16_t note) const;
    /// Writes the empty text, so the entry stays in the file with no value.
    void clearSlot(const std::string& keyName, int slot) const;
    void clearKeySlots(const std::string& keyName) const;
    /// Copies every slot the default map defines for keyName; the others keep their value.
    void restoreKeySlots(const std::string& keyName) const;
    /// The same for many keys in their order, written to the file at once: a sweep over the
    /// whole map replaces the file once instead of several hundred times.
    void clearKeySlots(std::span<const std::string> keyNames) const;
    void restoreKeySlots(std::span<const std::string> keyNames) const;

    const std::string& keyMapPath() const { return keyMapPath_; }
    const std::string& defaultPath() const { return defaultPath_; }

private:
    std::string keyMapPath_;
    std::string defaultPath_;
};

/// The key map files of the program: "KeyMap.ini" in the key map folder (the program's folder
/// unless the context names another) and "default" in the program's folder.
KeyMapFile keyMapFileOf(const AppContext& context);

/// The key codes that Clear All Keys and Restore Default visit, in their order: all 86 codes with a
/// key name, and ten without one, which stand for the empty section name.
const std::array<int16_t, 96>& sweepKeyCodes();
/// The key names of sweepKeyCodes, in its order.
std::vector<std::string> sweepKeyNames();

} // namespace cantorel
