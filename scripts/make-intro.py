#!/usr/bin/env python3
"""Writes data/Intro, the tune that loops on the opening screen.

A gentle piece in F major of 129 steps of 250 ms: 32 bars of four steps (two beats of 500 ms) in
four phrases, A A' B A, then one pickup step on the dominant seventh that leads back into step 1.
Every struck step is a block chord: a bass note, the chord in close position under the melody,
and the melody note on top. The opening screen releases a chord when the next one starts, so a
step without a section ("-" below) lets the chord ring on.

The tune is written as bars: "Chord: tokens", one token a step; a token is the melody note struck
at that step (scientific pitch, A4 = 69) or "-" to hold. A bar may hold two chords, each with its
own tokens. "F/C" puts C in the bass.

Run it from anywhere: python3 scripts/make-intro.py
"""
from pathlib import Path

TUNE = """
    F: A4 - C5 -      | Bb: D5 - - F5     | F/C: C5 - A4 -     | C7: G4 - - -
    Dm: A4 - D5 -     | Bb: D5 - C5 Bb4   | Gm7: A4 - C7: G4 - | F: F4 - - -

    F: C5 - F5 -      | Am: E5 - C5 -     | Bb: D5 - F5 D5     | F: C5 - A4 -
    Gm: Bb4 - D5 -    | C7: C5 - Bb4 G4   | F: A4 - Dm: F4 -   | Gm7: Bb4 - C7: C5 -

    Dm: F5 - E5 D5    | Am: E5 - C5 -     | Bb: D5 - C5 Bb4    | F: A4 - C5 -
    Gm: Bb4 - D5 G5   | C: G5 - E5 C5     | A7: C#5 - E5 G5    | Dm: F5 - C7: E5 -

    F: A4 - C5 -      | Bb: D5 - - F5     | F: C5 - A4 F4      | Dm: D5 - F5 -
    Bb: F5 - D5 -     | F/C: C5 - A4 -    | Gm7: Bb4 - C7: G4 - | F: F4 - - -

    C7: G4
"""

STEPS = 129
LOWEST, HIGHEST = 29, 88          # the on-screen piano's notes
BASS_LOW = 34                     # the bass lies in Bb1..A2
INNER_LOW = 52                    # the chord lies in E3 and up, under the melody
CLEARANCE = 3                     # no chord note closer than a minor third under the melody

PITCH = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10)}


def pitch_class(name):
    pitch = PITCH[name[0]]
    for sign in name[1:]:
        pitch += {"#": 1, "b": -1}[sign]
    return pitch % 12


def note_number(token):
    """'C#5' -> 73"""
    name, octave = token[:-1], int(token[-1])
    return 12 * (octave + 1) + PITCH[name[0]] + sum({"#": 1, "b": -1}[s] for s in name[1:])


def parse_chord(symbol):
    """'Gm7' -> (pitch classes of the chord, pitch class of the bass); 'F/C' -> bass C."""
    symbol, _, bass = symbol.partition("/")
    root = symbol[0] + "".join(c for c in symbol[1:2] if c in "#b")
    classes = [(pitch_class(root) + step) % 12 for step in SHAPES[symbol[len(root):]]]
    return classes, pitch_class(bass) if bass else classes[0]


def voicing(classes, bass_class, melody):
    """The bass, each chord note but the melody's once just under the melody, and the melody."""
    bass = BASS_LOW + (bass_class - BASS_LOW) % 12
    inner = []
    for pitch in classes:
        if pitch == melody % 12:
            continue
        highest = melody - CLEARANCE
        note = highest - (highest - pitch) % 12
        if note >= INNER_LOW:
            inner.append(note)
    return [bass] + sorted(inner) + [melody]


def steps_of(tune):
    """One entry per step: the notes struck there, or None to let the chord ring on."""
    steps = []
    for bar in tune.replace("\n", "|").split("|"):
        words = bar.split()
        chord = None
        for word in words:
            if word.endswith(":"):
                chord = parse_chord(word[:-1])
            elif word == "-":
                steps.append(None)
            else:
                steps.append(voicing(*chord, note_number(word)))
    return steps


def text_of(steps):
    assert len(steps) == STEPS, len(steps)
    assert steps[0] is not None, "step 1 starts a chord"
    lines = []
    for number, notes in enumerate(steps, start=1):
        if notes is None:
            continue
        assert all(LOWEST <= note <= HIGHEST for note in notes), (number, notes)
        assert len(set(notes)) == len(notes), (number, notes)
        lines.append(f"[{number}]")
        lines.extend(f"{entry}={note}" for entry, note in enumerate(notes, start=1))
        lines.append("")
    return "\r\n".join(lines)


def main():
    path = Path(__file__).resolve().parent.parent / "data" / "Intro"
    path.write_bytes(text_of(steps_of(TUNE)).encode("ascii"))
    print(f"wrote {path}")


if __name__ == "__main__":
    main()
