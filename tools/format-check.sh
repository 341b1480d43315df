#!/usr/bin/env bash
# Fails when a C++ file changed since the tree was last formatted does not keep the tree's .clang-format.
#
#   tools/format-check.sh [BASE]
#
# BASE is a commit: the files that differ from it (committed since, changed in the work tree, or new and not
# ignored) are checked. Without BASE, the commit in tools/format-base (written when the tree is formatted);
# without that file, every tracked C++ file. CLANG_FORMAT names the program (default clang-format-14, else
# clang-format). Exit 0: all kept; 1: some file differs (clang-format names the lines); 2: bad base;
# 77: nothing to check with (no clang-format, not a git work tree).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if ! root=$(git -C "$here" rev-parse --show-toplevel 2>/dev/null); then
    echo "format-check: $here is not in a git work tree; nothing to compare with" >&2
    exit 77
fi
cd "$root"

format=${CLANG_FORMAT:-}
if [[ -z $format ]]; then
    format=$(command -v clang-format-14 || command -v clang-format || true)
fi
if [[ -z $format ]] || ! command -v "$format" >/dev/null; then
    echo "format-check: clang-format not found (Debian package clang-format)" >&2
    exit 77
fi

base=${1:-}
if [[ -z $base && -f tools/format-base ]]; then
    base=$(tr -d '[:space:]' <tools/format-base)
    [[ -n $base ]] || { echo "format-check: tools/format-base is empty" >&2; exit 2; }
fi

patterns=('*.cpp' '*.h' '*.hpp' '*.cc')
files=()
if [[ -n $base ]]; then
    if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
        echo "format-check: base '$base' is not a commit of this repository" >&2
        exit 2
    fi
    mapfile -t files < <({
        git diff --name-only --diff-filter=d "$base" -- "${patterns[@]}"
        git ls-files --others --exclude-standard -- "${patterns[@]}"
    } | sort -u)
    what="changed since ${base:0:12}"
else
    mapfile -t files < <(git ls-files -- "${patterns[@]}")
    what="tracked"
fi

# A file deleted in the work tree but not yet in the index has nothing left to check.
existing=()
for f in "${files[@]}"; do [[ -f $f ]] && existing+=("$f"); done
if ((${#existing[@]} == 0)); then
    echo "format-check: no C++ file $what"
    exit 0
fi

if printf '%s\0' "${existing[@]}" | xargs -0 -n 50 "$format" --style=file --dry-run --Werror; then
    echo "format-check: ${#existing[@]} C++ file(s) $what keep the format"
else
    echo "format-check: run $format -i on the files named above" >&2
    exit 1
fi
