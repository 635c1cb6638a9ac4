#!/usr/bin/env bash
# Installs the comparison server's npm packages into a folder of their own
# (outside the repository) and prints that folder. Safe to run again: an
# install that is already there is kept.
# Usage: bench/compare/setup.sh [folder]   (default ~/.cache/tumblewick-bench-compare)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
DIR="${1:-${COMPARE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tumblewick-bench-compare}}"
mkdir -p "$DIR"
if ! cmp -s "$HERE/package.json" "$DIR/package.json" || [ ! -d "$DIR/node_modules/fastify" ]; then
  cp "$HERE/package.json" "$DIR/package.json"
  (cd "$DIR" && npm install --no-audit --no-fund --loglevel=error >&2)
fi
# The native part of better-sqlite3 is built here from its own sources against
# the installed Node headers (npm leaves install scripts unrun).
ADDON="$DIR/node_modules/better-sqlite3/build/Release/better_sqlite3.node"
if [ ! -f "$ADDON" ]; then
  GYP="$(npm root -g)/npm/node_modules/node-gyp/bin/node-gyp.js"
  (cd "$DIR/node_modules/better-sqlite3" && node "$GYP" rebuild --release --nodedir=/usr >&2)
fi
cp "$HERE/server.js" "$DIR/server.js"
echo "$DIR"
