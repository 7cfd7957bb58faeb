#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says (no file is changed).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | grep -zE '^(data|engine|platform|ui|dialogs|output|app|tests|bench|fuzz|resources)/' |
    xargs -0 -r clang-format --dry-run -Werror
