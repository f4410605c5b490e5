#!/usr/bin/env bash
# Speaks the lines of content/audio/spoken.txt with espeak-ng into OUTDIR/<clip>.wav.
# Usage: tools/make_voices.sh LIST OUTDIR. Without espeak-ng it writes nothing, and the
# game keeps its synthesised stand-ins.
set -euo pipefail
list="$1"
out="$2"
mkdir -p "$out"
if ! command -v espeak-ng >/dev/null 2>&1; then
  echo "make_voices: espeak-ng not found; the game uses its synthesised voice stand-ins" >&2
  exit 0
fi
trim() { local s="$1"; s="${s#"${s%%[![:space:]]*}"}"; printf '%s' "${s%"${s##*[![:space:]]}"}"; }
while IFS='|' read -r name voice words; do
  name="$(trim "$name")"
  case "$name" in ""|\#*) continue ;; esac
  voice="$(trim "$voice")"
  words="$(trim "$words")"
  # Words go as an argument, never through a shell: the list is data.
  espeak-ng -v "$voice" -s 150 -w "$out/$name.wav.tmp" -- "$words"
  mv "$out/$name.wav.tmp" "$out/$name.wav"
done < "$list"
