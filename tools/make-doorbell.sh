#!/usr/bin/env bash
# Makes the chime programfiles/doorbell.wav: a two-tone "ding-dong" (E5 then C5, each with a soft octave
# overtone and a bell-like decay), 22050 Hz mono 16-bit like the speech, ending where its sound ends.
# Needs sox.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/programfiles/doorbell.wav"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# note NAME PITCH OVERTONE LENGTH DECAY DELAY (seconds); -D (no dither) makes the same file on every run.
note() {
  sox -V1 -D -n -r 22050 -b 16 -c 2 "$tmp/$1.wav" synth "$4" sine "$2" sine "$3" \
    remix 1v0.8,2v0.2 fade l 0.005 "$4" "$5" pad "$6"
}
note ding 659.25 1318.51 0.7 0.69 0
note dong 523.25 1046.50 1.2 1.19 0.5
mkdir -p "$(dirname "$out")"
sox -V1 -D -m "$tmp/ding.wav" "$tmp/dong.wav" -c 1 "$tmp/both.wav" norm -3
# End where the sound ends: the tail below -50 dB only delays the speech that follows; a short fade
# keeps the cut from clicking.
sox -V1 -D "$tmp/both.wav" "$tmp/cut.wav" reverse silence 1 0.01 -50d reverse
sox -V1 -D "$tmp/cut.wav" "$out" fade 0 -0 0.05
soxi -D "$out"
