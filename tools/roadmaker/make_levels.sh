#!/bin/sh
# Rebuilds every level template from its recipe. Run from the repository root
# after building (any preset): tools/roadmaker/make_levels.sh [build dir]
set -e
build="${1:-build/release}"
"$build/tools/roadmaker/roadmaker" --assets assets --out-dir assets/Resources/Prefabs/Levels tools/roadmaker/levels/*.json
