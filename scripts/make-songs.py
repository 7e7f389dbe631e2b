#!/usr/bin/env python3
"""Writes the songs in data/songs/ from the compact tunes below.

A song is an introduction of one bar on the home chord, then each verse sung to the tune's
phrases. A step is an eighth note. Each phrase has a melody ("G4:2" is G4 for two steps, "r:2"
a rest) and chords ("G:4" a G major chord for four steps, "-:2" no new chord). The accompaniment
holds a bass note and a triad below middle C for each chord and the melody note above it; the
melody note is the last note entry of its step, so that every player carries the tune.

Run it from anywhere: python3 scripts/make-songs.py
"""
from pathlib import Path

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10)}
BASS_LOW = 36  # bass notes in 36..47
TRIAD_LOW = 48  # chord notes in 48..59, below every melody note


def midi_note(name):
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def chord_notes(symbol):
    root = NOTE_NAMES[symbol[0]]
    quality = symbol[1:]
    if quality.startswith("#") or quality.startswith("b"):
        root += 1 if quality[0] == "#" else -1
        quality = quality[1:]
    root %= 12
    bass = BASS_LOW + root
    triad = sorted(TRIAD_LOW + (root + interval) % 12 for interval in CHORD_SHAPES[quality])
    return [bass] + triad


def tokens(text):
    for token in text.split():
        name, steps = token.split(":")
        yield name, int(steps)


def value(note, length):
    return note + 100 * (length - 1)


def build(song):
    chords = {}  # step -> list of (note, length)
    melody = {}  # step -> (note, length)
    lyrics = []  # (line text, first step)
    step = 1
    for note in chord_notes(song["home"]):
        chords.setdefault(step, []).append((note, song["bar"]))
    step += song["bar"]
    intro = step - 1
    for verse in song["verses"]:
        for phrase_index, line in enumerate(verse):
            tune, harmony = song["phrases"][phrase_index % len(song["phrases"])]
            lyrics.append((line, step))
            at = step
            for name, steps in tokens(harmony):
                if name != "-":
                    for note in chord_notes(name):
                        chords.setdefault(at, []).append((note, steps))
                at += steps
            at = step
            for name, steps in tokens(tune):
                if name != "r":
                    melody[at] = (midi_note(name), steps)
                at += steps
            step = at
    last = step  # a chord start without notes releases what still sounds
    return chords, melody, lyrics, intro, last


def write(song, folder):
    chords, melody, lyrics, intro, last = build(song)
    out = ["; " + song["title"] + ", written for Cantorel. Steps are eighth notes.",
           "[0]",
           "Title=" + song["title"],
           "Tempo=%d" % song["tempo"],
           "Lines=%d" % (2 * len(lyrics) - 1),
           "Length=%d" % last,
           "Intro=%d" % intro,
           "Key=" + song["key"],
           "",
           "[Words]",
           "0="]
    line_of_step = {}
    for index, (text, first_step) in enumerate(lyrics):
        assert len(text) <= 63, text
        out.append("%d=%s" % (2 * index + 1, text))
        if 2 * index + 2 <= 2 * len(lyrics) - 1:
            out.append("%d=" % (2 * index + 2))
        line_of_step[first_step] = 2 * index + 1
    out += ["", "[Volume]", "0=80", "%d=100" % intro, ""]
    for step in range(1, last + 1):
        entries = [value(note, length) for note, length in chords.get(step, [])]
        if step in melody:
            note, length = melody[step]
            entries.append(value(note, length))
        if step == last:
            entries = [0]
        if not entries and step not in line_of_step:
            continue
        out.append("[%d]" % step)
        for index, entry in enumerate(entries, start=1):
            out.append("%d=%d" % (index, entry))
        if step in melody:
            out.append("M=%d" % melody[step][0])
        if step in line_of_step:
            out.append("L=%d" % line_of_step[step])
        out.append("")
    (folder / song["file"]).write_text("\n".join(out), encoding="utf-8")


TWINKLE_PHRASES = [
    ("C4:2 C4:2 G4:2 G4:2 A4:2 A4:2 G4:4", "C:8 F:4 C:4"),
    ("F4:2 F4:2 E4:2 E4:2 D4:2 D4:2 C4:4", "F:4 C:4 G:4 C:4"),
    ("G4:2 G4:2 F4:2 F4:2 E4:2 E4:2 D4:4", "C:4 F:4 C:4 G:4"),
    ("G4:2 G4:2 F4:2 F4:2 E4:2 E4:2 D4:4", "C:4 F:4 C:4 G:4"),
    ("C4:2 C4:2 G4:2 G4:2 A4:2 A4:2 G4:4", "C:8 F:4 C:4"),
    ("F4:2 F4:2 E4:2 E4:2 D4:2 D4:2 C4:4", "F:4 C:4 G:4 C:4"),
]
TWINKLE_REFRAIN = ["Twinkle, twinkle, little star,", "How I wonder what you are!"]

# 3/4 time, the first note of each phrase is its upbeat.
GRACE_PHRASES = [
    ("D4:2 G4:4 B4:1 G4:1 B4:4 A4:2 G4:4 E4:2 D4:4", "-:2 G:6 G:6 C:6 G:4"),
    ("D4:2 G4:4 B4:1 G4:1 B4:4 A4:2 D5:10", "D:2 G:6 G:6 D:10"),
    ("B4:2 D5:3 B4:1 D5:1 B4:1 B4:4 G4:2 D4:3 E4:1 G4:1 E4:1 D4:4", "D7:2 G:6 G:6 C:6 G:4"),
    ("D4:2 G4:4 B4:1 G4:1 B4:4 A4:2 G4:10", "-:2 G:6 D7:6 G:10"),
]

ROW_PHRASES = [
    ("C4:3 C4:3 C4:2 D4:1 E4:3", "C:6 C:6"),
    ("E4:2 D4:1 E4:2 F4:1 G4:6", "C:6 C:6"),
    ("C5:1 C5:1 C5:1 G4:1 G4:1 G4:1 E4:1 E4:1 E4:1 C4:1 C4:1 C4:1", "C:6 C:6"),
    ("G4:2 F4:1 E4:2 D4:1 C4:6", "G7:6 C:6"),
]

SONGS = [
    {
        "file": "twinkle.ppr",
        "title": "Twinkle, Twinkle, Little Star",
        "key": "C", "home": "C", "bar": 8, "tempo": 300,
        "phrases": TWINKLE_PHRASES,
        "verses": [
            TWINKLE_REFRAIN + ["Up above the world so high,", "Like a diamond in the sky."] + TWINKLE_REFRAIN,
            ["When the blazing sun is gone,", "When he nothing shines upon,",
             "Then you show your little light,", "Twinkle, twinkle, all the night."] + TWINKLE_REFRAIN,
            ["Then the traveller in the dark", "Thanks you for your tiny spark;",
             "He could not see which way to go,", "If you did not twinkle so."] + TWINKLE_REFRAIN,
            ["In the dark blue sky you keep,", "And often through my curtains peep,",
             "For you never shut your eye,", "Till the sun is in the sky."] + TWINKLE_REFRAIN,
            ["As your bright and tiny spark", "Lights the traveller in the dark,",
             "Though I know not what you are,", "Twinkle, twinkle, little star."] + TWINKLE_REFRAIN,
        ],
    },
    {
        "file": "amazing-grace.ppr",
        "title": "Amazing Grace",
        "key": "G", "home": "G", "bar": 6, "tempo": 380,
        "phrases": GRACE_PHRASES,
        "verses": [
            ["Amazing grace! How sweet the sound", "That saved a wretch like me!",
             "I once was lost, but now am found;", "Was blind, but now I see."],
            ["'Twas grace that taught my heart to fear,", "And grace my fears relieved;",
             "How precious did that grace appear", "The hour I first believed."],
            ["Through many dangers, toils and snares,", "I have already come;",
             "'Tis grace hath brought me safe thus far,", "And grace will lead me home."],
            ["The Lord has promised good to me,", "His word my hope secures;",
             "He will my shield and portion be,", "As long as life endures."],
            ["Yea, when this flesh and heart shall fail,", "And mortal life shall cease,",
             "I shall possess, within the veil,", "A life of joy and peace."],
            ["The earth shall soon dissolve like snow,", "The sun forbear to shine;",
             "But God, who called me here below,", "Will be forever mine."],
        ],
    },
    {
        "file": "row-your-boat.ppr",
        "title": "Row, Row, Row Your Boat",
        "key": "C", "home": "C", "bar": 6, "tempo": 330,
        "phrases": ROW_PHRASES,
        "verses": [
            ["Row, row, row your boat,", "Gently down the stream.",
             "Merrily, merrily, merrily, merrily,", "Life is but a dream."],
        ] * 3,
    },
]


def main():
    folder = Path(__file__).resolve().parent.parent / "data" / "songs"
    folder.mkdir(parents=True, exist_ok=True)
    for song in SONGS:
        write(song, folder)
        print("wrote", folder / song["file"])


if __name__ == "__main__":
    main()
