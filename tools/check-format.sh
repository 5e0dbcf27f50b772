#!/bin/sh
# Checks that every tracked C++ file is laid out as .clang-format says; lists the
# files that are not and exits 1. Formats nothing: run clang-format -i on the files
# you touch. Arguments (paths) limit the check to the files under them.
set -e
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }
bad=$(git ls-files -- "$@" | grep -E '\.(cpp|h)$' | while read -r f; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
[ -z "$bad" ] && exit 0
echo "check-format: these files differ from .clang-format (clang-format -i <file> fixes one):" >&2
echo "$bad" >&2
exit 1
