#!/bin/sh
# Writes every go.mod found under the Go installation into a seed corpus
# directory: plain go.mod files, and the go.mod / .mod sections of the
# txtar scripts of cmd/go/testdata.
# Usage: make_seed_corpus.sh OUTPUT_DIR
set -eu
out=${1:?usage: make_seed_corpus.sh OUTPUT_DIR}
root=$(go env GOROOT)
mkdir -p "$out"
n=0
for f in $(find "$root" -name go.mod); do
  n=$((n + 1))
  cp "$f" "$out/plain-$n.mod"
done
find "$root/src/cmd/go/testdata" -name '*.txt' | while read -r script; do
  base=$(echo "$script" | cksum | cut -d' ' -f1)
  awk -v out="$out" -v base="$base" '
    /^-- .* --$/ {
      name = substr($0, 4, length($0) - 6)
      keep = (name ~ /(^|\/)go\.mod$/ || name ~ /\.mod$/)
      if (keep) { section++; file = out "/txtar-" base "-" section ".mod"; printf "" > file }
      next
    }
    keep { print >> file }
  ' "$script"
done
echo "$(ls "$out" | wc -l) seed files in $out"
