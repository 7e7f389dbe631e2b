#!/usr/bin/env python3
"""Writes the key maps data/default and data/KeyMap.ini (the same chords in both).

The letter rows hold the chords of six common sing-along keys, four keys of the row to a key of
music: the home chord (I), the chords on the fourth (IV) and fifth (V), the relative minor (vi),
and on the fifth key of the group the dominant seventh (V7). The number row plays a melody: the
C major scale from middle C upwards, one note a key. The keypad plays single bass notes for the
left hand, the function keys the chords of C major in a wide eight-note setting.

A chord holds a bass note and its octave (33..56) and the chord itself in close position just
above (57..68), so that neighbouring chords move smoothly.

Run it from anywhere: python3 scripts/make-keymap.py
"""
from pathlib import Path

PITCH = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10)}
BASS_LOW = 33
CHORD_LOW = 57


def pitch_class(symbol):
    pitch = PITCH[symbol[0]]
    for sign in symbol[1:]:
        if sign == "#":
            pitch += 1
        elif sign == "b":
            pitch -= 1
    return pitch % 12


def split(symbol):
    """'Bbm' -> ('Bb', 'm')"""
    root = symbol[0] + "".join(c for c in symbol[1:2] if c in "#b")
    return root, symbol[len(root):]


def in_range(pitch, low):
    return low + (pitch - low) % 12


def chord(symbol):
    root, kind = split(symbol)
    bass = in_range(pitch_class(root), BASS_LOW)
    upper = sorted(in_range((pitch_class(root) + step) % 12, CHORD_LOW) for step in SHAPES[kind])
    return [bass, bass + 12] + upper


def wide_chord(symbol):
    """Eight notes: bass, fifth and octave, the chord, and its two lowest notes once more above."""
    root, kind = split(symbol)
    bass = in_range(pitch_class(root), BASS_LOW)
    upper = sorted(in_range((pitch_class(root) + step) % 12, CHORD_LOW) for step in SHAPES[kind])[:3]
    return [bass, bass + 7, bass + 12] + upper + [upper[0] + 12, upper[1] + 12]


# Each key of music as I, IV, V, vi, V7 on five neighbouring keys of a letter row.
ROWS = [
    (["Q", "W", "E", "R", "T"], "C F G Am G7"),
    (["Y", "U", "I", "O", "P"], "F Bb C Dm C7"),
    (["A", "S", "D", "F", "G"], "G C D Em D7"),
    (["H", "J", "K", "L", "Colon"], "D G A Bm A7"),
    (["Z", "X", "C", "V", "B"], "A D E F#m E7"),
    (["N", "M", "Comma", "Period", "Question"], "Bb Eb F Gm F7"),
]
MELODY_KEYS = ["One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Zero", "Hyphen", "Equal"]
MELODY = [60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79]
BASS_KEYS = ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9"]
BASS_NOTES = [31, 36, 38, 40, 41, 43, 45, 47, 48, 50]
FUNCTION_CHORDS = "C Dm Em F G Am G7 C".split()


def key_map():
    sections = []
    for keys, chords in ROWS:
        for key, symbol in zip(keys, chords.split()):
            sections.append((key, chord(symbol)))
    for key, note in zip(MELODY_KEYS, MELODY):
        sections.append((key, [note]))
    for key, note in zip(BASS_KEYS, BASS_NOTES):
        sections.append((key, [note]))
    for number, symbol in enumerate(FUNCTION_CHORDS, start=1):
        sections.append((f"F{number}", wide_chord(symbol)))
    return sections


def text_of(sections):
    lines = []
    for key, notes in sections:
        assert 1 <= len(notes) <= 8 and len(set(notes)) == len(notes), key
        assert all(29 <= note <= 88 for note in notes), key
        lines.append(f"[{key}]")
        lines.extend(f"{slot}={note}" for slot, note in enumerate(notes, start=1))
        lines.append("")
    return "\r\n".join(lines)


def main():
    data = Path(__file__).resolve().parent.parent / "data"
    text = text_of(key_map())
    for name in ("default", "KeyMap.ini"):
        (data / name).write_bytes(text.encode("ascii"))
        print(f"wrote {data / name}")


if __name__ == "__main__":
    main()
