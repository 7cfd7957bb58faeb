#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says (no file is changed).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror
