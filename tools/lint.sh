#!/usr/bin/env bash
# Lints every file of a kind in the source tree, so that a new file is covered as it is added:
#   tools/lint.sh shell SOURCE_DIR    shellcheck on the shell scripts (*.sh and #! ... sh files)
#   tools/lint.sh python SOURCE_DIR   pyflakes on the Python files (*.py and #! ... python files)
#   tools/lint.sh format SOURCE_DIR   clang-format --dry-run -Werror on the C++ files
# Build folders in the tree (any folder holding a CMakeCache.txt, and build-windows/ with the
# libraries' sources it unpacks) and .git are left out.
set -euo pipefail

kind="$1"
source_dir=$(realpath "$2")
cd "$source_dir"

# The files below the source folder that match the find(1) tests given, or start with a #! line
# matching the pattern.
files_of_kind() {
    local pattern="$1"
    shift
    local builds=()
    while IFS= read -r cache; do
        builds+=(-path "./${cache%/CMakeCache.txt}" -o)
    done < <(find . -name CMakeCache.txt -not -path './.git/*' -printf '%P\n')
    find . \( "${builds[@]}" -path ./build-windows -o -path ./.git \) -prune -o -type f -print | sort | while IFS= read -r file; do
        if [[ -n "$(find "$file" \( "$@" \) -print)" ]] ||
            head -n1 "$file" 2>/dev/null | grep -qE "^#!.*$pattern"; then
            echo "${file#./}"
        fi
    done
}

files=()
case "$kind" in
    shell)
        mapfile -t files < <(files_of_kind '[/ ](ba|da)?sh( |$)' -name '*.sh')
        # Sourced files name their shell in a directive; the sources they read are followed.
        command=(shellcheck --external-sources --source-path=SCRIPTDIR)
        ;;
    python)
        mapfile -t files < <(files_of_kind '[/ ]python3?( |$)' -name '*.py')
        command=(pyflakes3)
        ;;
    format)
        mapfile -t files < <(files_of_kind '^$' -name '*.cpp' -o -name '*.h')
        command=(clang-format --dry-run -Werror)
        ;;
    *)
        echo "usage: tools/lint.sh shell|python|format SOURCE_DIR" >&2
        exit 2
        ;;
esac
if ! command -v "${command[0]}" >/dev/null; then
    echo "kolumbra: ${command[0]} is missing: install it (./build.sh test installs it)" >&2
    exit 1
fi
((${#files[@]} > 0)) || {
    echo "no $kind files found below $source_dir" >&2
    exit 1
}
"${command[@]}" "${files[@]}"
echo "${command[0]}: ${#files[@]} files clean"
