/*
 * Fixed lookups for the on-screen piano: a key-to-note table built at compile time from the note
 * range, a per-note speaker frequency table, and a key-code naming function. Both note tables are
 * indexed from kLowestNote. static_asserts check the key layout and that frequencies rise with the
 * note.
 */
#include "sound/Tables.h"

#include <array>

namespace cantorel {

namespace {

constexpr int16_t kLowestNote = 29;
constexpr int16_t kHighestNote = 88;
constexpr int kKeyCount = 60;
constexpr int kWhiteKeyCount = 35;

// Pitch classes 1, 3, 6, 8 and 10 are the sharps; note 29 gives 5, a natural.
constexpr bool isNatural(int note)
{
    switch (note % 12) {
    case 1: case 3: case 6: case 8: case 10:
        return false;
    default:
        return true;
    }
}

// Notes of the keys by index: the naturals rising, then the sharps rising.
constexpr std::array<int16_t, kKeyCount> makeKeyNotes()
{
    std::array<int16_t, kKeyCount> notes{};
    int white = 0;
    // Sharps start after the 35 naturals, so note 30 (class 6) lands at index 35 and note 31 at
    // index 1.
    int black = kWhiteKeyCount;
    for (int note = kLowestNote; note <= kHighestNote; ++note)
        notes[isNatural(note) ? white++ : black++] = static_cast<int16_t>(note);
    return notes;
}

constexpr std::array<int16_t, kKeyCount> kKeyNotes = makeKeyNotes();
// Fails the build if the range or counts change so that the split no longer falls at 35.
static_assert(kKeyNotes[0] == 29 && kKeyNotes[34] == 88 && kKeyNotes[35] == 30 && kKeyNotes[59] == 87);

// Speaker frequencies of notes 29 to 88. They are the program's own values, not equal temperament.
constexpr std::array<int16_t, kKeyCount> kSpeakerHz{
    49,  52,  54,  56,  57,  59,  62,  65,  69,  73,  77,  82,  87,  93,  98,  104, 110, 117, 124, 131,
    139, 147, 156, 166, 177, 188, 199, 210, 222, 238, 250, 262, 275, 291, 309, 327, 347, 369, 392, 417,
    436, 465, 495, 525, 557, 590, 624, 659, 696, 735, 778, 828, 880, 933, 987, 1043, 1101, 1160, 1229, 1308};

constexpr bool risesStrictly(const std::array<int16_t, kKeyCount>& values)
{
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] <= values[i - 1])
            return false;
    return true;
}
// A typo that puts a lower value after a higher one fails the build.
static_assert(risesStrictly(kSpeakerHz));

struct NamedKey {
    int16_t code;
    const char* name;
};

constexpr std::array<NamedKey, 28> kOtherKeyNames{{
    {8, "Back"},      {16, "Shift"},    {19, "Pause"},   {20, "CapL"},    {27, "ESC"},
    {32, "Space"},    {33, "PageUp"},   {34, "PageDn"},  {35, "End"},     {36, "Home"},
    {45, "Insert"},   {46, "Delete"},   {106, "Multiply"}, {107, "Plus"}, {109, "Minus"},
    {111, "Divide"},  {145, "Scroll"},  {186, "Colon"},  {187, "Equal"},  {188, "Comma"},
    {189, "Hyphen"},  {190, "Period"},  {191, "Question"}, {192, "Tilde"}, {219, "LBrk"},
    {220, "Pipe"},    {221, "RBrk"},    {222, "Quote"},
}};

constexpr std::array<const char*, 10> kDigitWords{
    "Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};

} // namespace

int16_t keyIndexToNote(int16_t keyIndex)
{
    if (keyIndex < 0 || keyIndex >= kKeyCount)
        return 0;
    return kKeyNotes[keyIndex];
}

int16_t noteToKeyIndex(int16_t note)
{
    // A linear search over the 60 entries; a note with no key gives -1.
    for (int index = 0; index < kKeyCount; ++index)
        if (kKeyNotes[index] == note)
            return static_cast<int16_t>(index);
    return -1;
}

int16_t noteToSpeakerHz(int16_t note)
{
    if (note < kLowestNote || note > kHighestNote)
        return -1;
    // The index is the note minus 29: note 69 reads entry 40, 436 Hz.
    return kSpeakerHz[note - kLowestNote];
}

std::string keyCodeToKeyName(int16_t keyCode)
{
    // The ranges are tried before the table: 65 to 90 give the letter itself, 112 to 123 give F1
    // to F12 (112 − 111 = 1), 96 to 105 a single digit character and 48 to 57 a digit word, so
    // code 97 gives "1" while code 49 gives "One".
    if (keyCode >= 65 && keyCode <= 90)
        return std::string(1, static_cast<char>(keyCode));
    if (keyCode >= 112 && keyCode <= 123)
        return "F" + std::to_string(keyCode - 111);
    if (keyCode >= 96 && keyCode <= 105)
        return std::string(1, static_cast<char>('0' + keyCode - 96));
    if (keyCode >= 48 && keyCode <= 57)
        return kDigitWords[keyCode - 48];
    for (const NamedKey& key : kOtherKeyNames)
        if (key.code == keyCode)
            return key.name;
    return {};
}

} // namespace cantorel
