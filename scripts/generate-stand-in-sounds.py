#!/usr/bin/env python3
"""Writes the client's own stand-in music and effect sounds into assets/sound/.

Every sound is synthesised here from a few notes, so the files shipped with the
client are ours alone. The result is committed; run this again only to change
the sounds. Needs python3 and sox with mp3 support (Debian: sox libsox-fmt-mp3).

    python3 scripts/generate-stand-in-sounds.py
"""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 22050
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sound")

NOTE_OFFSETS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(name):
    """'A4' -> 440.0; accepts '#' and 'b' after the letter."""
    letter, rest = name[0], name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    semitones = NOTE_OFFSETS[letter] + shift + (int(rest) - 4) * 12
    return 440.0 * 2 ** (semitones / 12)


def voice(kind, f, t, length):
    """One sample of an instrument at time t into a note of the given length."""
    if kind == "bell":
        env = math.exp(-3.5 * t)
        return env * (math.sin(2 * math.pi * f * t) + 0.35 * math.sin(2 * math.pi * f * 2.01 * t)
                      + 0.12 * math.sin(2 * math.pi * f * 3.99 * t))
    if kind == "pluck":
        env = math.exp(-5.0 * t) * min(1.0, t / 0.004)
        return env * (math.sin(2 * math.pi * f * t) + 0.5 * math.sin(2 * math.pi * f * 2 * t)
                      + 0.2 * math.sin(2 * math.pi * f * 3 * t))
    if kind == "pad":
        attack = min(1.0, t / 0.25)
        release = min(1.0, max(0.0, (length - t) / 0.3))
        vib = 1 + 0.003 * math.sin(2 * math.pi * 5 * t)
        return attack * release * (math.sin(2 * math.pi * f * vib * t)
                                   + 0.3 * math.sin(2 * math.pi * f * 2 * vib * t))
    if kind == "brass":
        attack = min(1.0, t / 0.03)
        release = min(1.0, max(0.0, (length - t) / 0.12))
        return attack * release * sum(math.sin(2 * math.pi * f * h * t) / h for h in range(1, 7))
    if kind == "bass":
        env = min(1.0, t / 0.01) * min(1.0, max(0.0, (length - t) / 0.05)) * math.exp(-1.2 * t)
        return env * (math.sin(2 * math.pi * f * t) + 0.25 * math.sin(2 * math.pi * f * 2 * t))
    raise ValueError(kind)


class Mix:
    def __init__(self, seconds):
        self.samples = [0.0] * int(seconds * RATE)

    def note(self, kind, name, start, length, gain):
        f = freq(name)
        first = int(start * RATE)
        ring = length + (0.6 if kind in ("bell", "pluck") else 0.0)
        for i in range(int(ring * RATE)):
            # Notes that ring past the end wrap to the start, so a track loops cleanly.
            index = (first + i) % len(self.samples)
            self.samples[index] += gain * voice(kind, f, i / RATE, length)

    def noise(self, start, length, gain, decay, seed):
        rng = random.Random(seed)
        previous = 0.0
        for i in range(int(length * RATE)):
            t = i / RATE
            previous = 0.6 * previous + 0.4 * rng.uniform(-1, 1)  # soften the hiss
            index = int(start * RATE) + i
            if index < len(self.samples):
                self.samples[index] += gain * previous * math.exp(-decay * t)

    def write_mp3(self, path, fade_out=0.0):
        peak = max(1e-9, max(abs(s) for s in self.samples))
        scale = 0.7 / peak
        if fade_out > 0:
            count = int(fade_out * RATE)
            for i in range(count):
                self.samples[-count + i] *= 1 - i / count
        with tempfile.TemporaryDirectory() as tmp:
            wav_path = os.path.join(tmp, "sound.wav")
            with wave.open(wav_path, "wb") as out:
                out.setnchannels(1)
                out.setsampwidth(2)
                out.setframerate(RATE)
                out.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in self.samples))
            subprocess.run(["sox", wav_path, "-C", "48", path], check=True)


def track(path, bpm, chords, melody, lead="bell", pattern=(0, 1, 2, 1), bass=True, beats_per_chord=4):
    """A looping piece: one chord per bar, an arpeggio, a melody line and a bass."""
    beat = 60.0 / bpm
    mix = Mix(len(chords) * beats_per_chord * beat)
    for bar, chord in enumerate(chords):
        notes = chord.split()
        bar_start = bar * beats_per_chord * beat
        for n in notes:
            mix.note("pad", n, bar_start, beats_per_chord * beat, 0.12)
        for step in range(beats_per_chord * 2):
            mix.note("pluck", notes[pattern[step % len(pattern)] % len(notes)],
                     bar_start + step * beat / 2, beat / 2, 0.18)
        if bass:
            root = notes[0][:-1] + str(int(notes[0][-1]) - 1)
            for b in range(0, beats_per_chord, 2):
                mix.note("bass", root, bar_start + b * beat, beat * 1.8, 0.35)
    position = 0.0
    for name, beats in melody:
        if name != "-":
            mix.note(lead, name, position * beat, beats * beat, 0.3)
        position += beats
    mix.write_mp3(path)


def m(text):
    """'E5:1 D5:0.5 -:1' -> [('E5', 1.0), ('D5', 0.5), ('-', 1.0)]."""
    return [(n.split(":")[0], float(n.split(":")[1])) for n in text.split()]


TRACKS = {
    "opening.mp3": dict(bpm=84, chords=["C4 E4 G4", "G3 B3 D4", "A3 C4 E4", "F3 A3 C4"],
                        melody=m("G5:2 E5:1 C5:1 D5:2 B4:2 C5:2 E5:1 A5:1 F5:3 -:1"), lead="brass"),
    "start.mp3": dict(bpm=96, chords=["G3 B3 D4", "E3 G3 B3", "C4 E4 G4", "D4 F#4 A4"],
                      melody=m("B4:1 D5:1 G5:2 E5:1 D5:1 B4:2 C5:1 E5:1 G5:2 F#5:2 -:2")),
    "village.mp3": dict(bpm=108, chords=["F3 A3 C4", "Bb3 D4 F4", "C4 E4 G4", "F3 A3 C4"],
                        melody=m("C5:1 F5:1 A5:1 G5:1.5 F5:0.5 D5:2 E5:1 G5:1 C6:2 A5:3 -:1"),
                        pattern=(0, 1, 2, 1, 0, 2)),
    "town.mp3": dict(bpm=118, chords=["D4 F#4 A4", "G3 B3 D4", "E4 G4 B4", "A3 C#4 E4"],
                     melody=m("F#5:1 A5:1 D6:1 A5:1 B5:2 G5:2 E5:1 G5:1 B5:2 A5:2 C#5:2")),
    "city.mp3": dict(bpm=126, chords=["A3 C#4 E4", "F#3 A3 C#4", "D4 F#4 A4", "E4 G#4 B4"],
                     melody=m("E5:0.5 A5:0.5 C#6:1 B5:1 A5:1 F#5:2 A5:2 F#5:1 D6:1 B5:2 G#5:4"),
                     lead="brass"),
    "forest.mp3": dict(bpm=90, chords=["E3 G3 B3", "C4 E4 G4", "D4 F#4 A4", "B3 D4 F#4"],
                       melody=m("B4:1.5 G4:0.5 E5:2 D5:1 C5:1 G4:2 A4:1.5 B4:0.5 D5:2 F#5:4")),
    "highland.mp3": dict(bpm=100, chords=["D4 F4 A4", "C4 E4 G4", "G3 B3 D4", "D4 F4 A4"],
                         melody=m("A4:1 D5:1 E5:1 F5:1 G5:2 E5:2 D5:1 C5:1 B4:2 A4:4"),
                         pattern=(0, 2, 1, 2)),
    "ruins.mp3": dict(bpm=76, chords=["A3 C4 E4", "F3 A3 C4", "D4 F4 A4", "E4 G#4 B4"],
                      melody=m("E5:2 C5:1 A4:1 F5:2 E5:2 D5:1 F5:1 A5:2 G#5:4"), bass=False),
    "dungeon.mp3": dict(bpm=70, chords=["D3 F3 A3", "Bb2 D3 F3", "G2 Bb2 D3", "A2 C#3 E3"],
                        melody=m("A4:2 F4:2 D5:2 Bb4:2 G4:2 D4:2 E4:2 C#5:2"), lead="pad"),
    "wasteland.mp3": dict(bpm=88, chords=["E3 G3 B3", "F3 A3 C4", "E3 G3 B3", "D3 F3 A3"],
                          melody=m("B4:1.5 C5:0.5 B4:2 A4:1 G4:1 F4:2 E4:1 G4:1 B4:2 A4:4"),
                          pattern=(0, 2, 0, 1)),
    "plains.mp3": dict(bpm=112, chords=["G3 B3 D4", "C4 E4 G4", "G3 B3 D4", "D4 F#4 A4"],
                       melody=m("D5:1 G5:1 B5:2 A5:1 G5:1 E5:2 D5:1 B4:1 D5:2 A5:4")),
    "coast.mp3": dict(bpm=80, chords=["Bb3 D4 F4", "G3 Bb3 D4", "Eb4 G4 Bb4", "F3 A3 C4"],
                      melody=m("F5:2 D5:1 Bb4:1 G5:2 F5:2 Eb5:1 G5:1 Bb5:2 A5:4"),
                      pattern=(0, 1, 2, 3, 2, 1)),
    "reef.mp3": dict(bpm=100, chords=["Eb4 G4 Bb4", "C4 Eb4 G4", "Ab3 C4 Eb4", "Bb3 D4 F4"],
                     melody=m("G5:0.5 Bb5:0.5 Eb6:1 D6:1 Bb5:1 C6:2 G5:2 Ab5:1 C6:1 Eb6:2 D6:4")),
    "town-shop.mp3": dict(bpm=132, chords=["C4 E4 G4", "A3 C4 E4", "D4 F4 A4", "G3 B3 D4"],
                          melody=m("E5:0.5 G5:0.5 C6:1 G5:1 E5:1 A5:1 E5:1 C5:2 F5:1 A5:1 D6:2 B5:4"),
                          lead="pluck"),
    "city-shop.mp3": dict(bpm=124, chords=["F4 A4 C5", "D4 F4 A4", "Bb3 D4 F4", "C4 E4 G4"],
                          melody=m("C6:1 A5:1 F5:1 A5:1 D6:2 A5:2 Bb5:1 D6:1 F6:2 E6:4"),
                          pattern=(0, 2, 1, 2, 0, 1)),
    "village-shop.mp3": dict(bpm=116, chords=["G3 B3 D4", "C4 E4 G4", "A3 C4 E4", "D4 F#4 A4"],
                             melody=m("D5:1 B4:1 G4:1 B4:1 E5:1 G5:1 E5:2 C5:1 E5:1 A5:2 F#5:4"),
                             lead="pluck"),
    "battle_boss_01.mp3": dict(bpm=152, chords=["C3 Eb3 G3", "Ab2 C3 Eb3", "Bb2 D3 F3", "G2 B2 D3"],
                               melody=m("G4:0.5 C5:0.5 Eb5:1 D5:0.5 C5:0.5 Ab4:2 F4:1 Bb4:1 D5:2 "
                                        "B4:1 D5:1 G5:2"), lead="brass", pattern=(0, 0, 2, 1)),
    "battle_standard_01.mp3": dict(bpm=144, chords=["A3 C4 E4", "F3 A3 C4", "G3 B3 D4", "E3 G#3 B3"],
                                   melody=m("E5:0.5 E5:0.5 A5:1 G5:1 E5:1 F5:1 C5:1 A4:2 D5:1 G5:1 "
                                            "B5:2 G#5:4"), lead="brass", pattern=(0, 2, 1, 2)),
    "battle_standard_02.mp3": dict(bpm=148, chords=["D4 F4 A4", "Bb3 D4 F4", "C4 E4 G4", "A3 C#4 E4"],
                                   melody=m("A5:1 F5:0.5 D5:0.5 A5:1 Bb5:1 F5:2 G5:1 E5:1 C6:2 "
                                            "C#6:4"), lead="brass", pattern=(0, 1, 2, 0)),
    "battle_standard_03.mp3": dict(bpm=140, chords=["E3 G3 B3", "C4 E4 G4", "A3 C4 E4", "B3 D#4 F#4"],
                                   melody=m("B4:0.5 E5:0.5 G5:1 F#5:1 E5:1 C5:1 E5:1 G5:2 A5:1 "
                                            "C6:1 B5:2 F#5:2"), lead="brass", pattern=(0, 2, 0, 1)),
    "battle_rare_01.mp3": dict(bpm=156, chords=["F#3 A3 C#4", "D3 F#3 A3", "E3 G#3 B3", "C#3 E#3 G#3"],
                               melody=m("C#5:0.5 F#5:0.5 A5:1 G#5:1 F#5:1 D5:2 A5:2 B5:1 G#5:1 "
                                        "E5:2 E#5:4"), lead="bell", pattern=(0, 1, 2, 2)),
    "battle_huge_01.mp3": dict(bpm=132, chords=["G2 Bb2 D3", "Eb3 G3 Bb3", "C3 Eb3 G3", "D3 F#3 A3"],
                               melody=m("D5:1 G5:1 Bb5:2 A5:1 G5:1 Eb5:2 C5:1 Eb5:1 G5:2 F#5:4"),
                               lead="brass", pattern=(0, 0, 1, 2)),
}


def effects():
    attack = Mix(0.35)
    attack.noise(0.0, 0.3, 0.8, 18, seed=7)
    attack.note("bass", "E2", 0.0, 0.2, 1.0)
    attack.note("pluck", "E4", 0.0, 0.1, 0.3)
    attack.write_mp3(os.path.join(OUT_DIR, "effect-attack.mp3"), fade_out=0.05)

    spell = Mix(0.9)
    for i, name in enumerate(["E5", "G#5", "B5", "E6", "G#6"]):
        spell.note("bell", name, i * 0.06, 0.5, 0.35)
    spell.noise(0.0, 0.8, 0.05, 4, seed=11)
    spell.write_mp3(os.path.join(OUT_DIR, "effect-spell.mp3"), fade_out=0.2)

    fanfare = Mix(1.9)
    for start, length, chord in [(0.0, 0.15, "C4 E4 G4"), (0.18, 0.15, "C4 E4 G4"), (0.36, 0.15, "C4 E4 G4"),
                                 (0.54, 0.45, "Ab3 C4 Eb4"), (1.0, 0.45, "Bb3 D4 F4"), (1.46, 0.42, "C4 E4 G4 C5")]:
        for name in chord.split():
            fanfare.note("brass", name, start, length, 0.25)
    fanfare.write_mp3(os.path.join(OUT_DIR, "effect-fanfare.mp3"), fade_out=0.1)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, settings in TRACKS.items():
        track(os.path.join(OUT_DIR, name), **settings)
    effects()


if __name__ == "__main__":
    main()
