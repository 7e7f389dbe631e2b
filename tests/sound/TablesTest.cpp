/*
 * Checks the conversions in sound/Tables between key index, note, speaker frequency and key name,
 * including the values returned for arguments outside each table. Key index and note are inverse
 * over 60 piano keys, which are notes 29 to 88.
 */
#include "sound/Tables.h"

#include <gtest/gtest.h>

using namespace cantorel;

TEST(Tables, KeyIndexAndNoteAreInverseOverThePiano)
{
    // Key index order is not note order (index 0 is note 29 but index 35 is note 30), so only the
    // round trips are checked here.
    for (int16_t index = 0; index < 60; ++index)
        EXPECT_EQ(noteToKeyIndex(keyIndexToNote(index)), index);
    for (int16_t note = 29; note <= 88; ++note)
        EXPECT_EQ(keyIndexToNote(noteToKeyIndex(note)), note);
}

TEST(Tables, LookupsAndMisses)
{
    struct Case {
        int16_t argument;
        int16_t keyIndexToNote, noteToKeyIndex, noteToSpeakerHz;
    };
    // Each row feeds the same argument to all three lookups; outside their ranges keyIndexToNote
    // gives 0 and the other two give -1, including at both int16 extremes.
    const std::vector<Case> cases{
        {-1, 0, -1, -1},     {0, 29, -1, -1},       {28, 77, -1, -1},     {29, 79, 0, 49},
        {30, 81, 35, 52},     {34, 88, 37, 59},      {35, 30, 3, 62},      {59, 87, 17, 250},
        {60, 0, 18, 262},    {69, 0, 23, 436},      {81, 0, 30, 880},     {87, 0, 59, 1229},
        {88, 0, 34, 1308},   {89, 0, -1, -1},       {32767, 0, -1, -1},   {-32768, 0, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyIndexToNote(c.argument), c.keyIndexToNote) << c.argument;
        EXPECT_EQ(noteToKeyIndex(c.argument), c.noteToKeyIndex) << c.argument;
        EXPECT_EQ(noteToSpeakerHz(c.argument), c.noteToSpeakerHz) << c.argument;
    }
}

// Checks strict rise from 29 to 88, so no two notes share a frequency.
TEST(Tables, SpeakerFrequenciesRiseWithTheNote)
{
    for (int16_t note = 30; note <= 88; ++note)
        EXPECT_GT(noteToSpeakerHz(note), noteToSpeakerHz(note - 1)) << note;
}

TEST(Tables, KeyNames)
{
    const std::vector<std::pair<int16_t, std::string>> cases{
        {65, "A"},      {90, "Z"},       {112, "F1"},    {123, "F12"},   {48, "Zero"},
        {57, "Nine"},   {96, "0"},       {105, "9"},     {8, "Back"},    {20, "CapL"},
        {27, "ESC"},    {32, "Space"},   {106, "Multiply"}, {111, "Divide"}, {145, "Scroll"},
        {186, "Colon"}, {192, "Tilde"},  {220, "Pipe"},  {222, "Quote"}, {110, ""},
        {9, ""},        {13, ""},        {17, ""},       {18, ""},       {37, ""},
        {124, ""},      {223, ""},       {0, ""},        {-1, ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(keyCodeToKeyName(code), name) << code;

    // Counts every code from -1 to 300 with a non-empty name; codes not in the map, such as 9 or
    // 110 above, give an empty string.
    int named = 0;
    for (int code = -1; code <= 300; ++code)
        named += !keyCodeToKeyName(static_cast<int16_t>(code)).empty();
    EXPECT_EQ(named, 86) << "the key map knows 86 key codes";
}
