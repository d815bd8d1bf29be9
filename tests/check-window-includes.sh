#!/usr/bin/env bash
# Fails when the app's floors are crossed. app/shell, the kit the windows stand on, uses no
# other app folder. A window folder (every other folder but app/application) uses only itself
# and app/shell. app/application knows every window, so only src/main.cpp uses it; the core
# uses no app code at all. Source files and the headers named by interface files are read.
set -u
src=${1:?usage: check-window-includes.sh SRC_DIR}
# Prints the app folders that the files under $1 name, as file:line:text.
app_uses() {
    grep -rnE '(#\s*include\s*"|<header>)app/' "$1"
}
hits=""
add() { [ -n "$1" ] && hits+="$1"$'\n'; }
for dir in "$src"/app/*/; do
    folder=$(basename "$dir")
    [ "$folder" = application ] && continue
    if [ "$folder" = shell ]; then own='shell'; else own="shell|$folder"; fi
    add "$(app_uses "$dir" | grep -vE "(\"|>)app/($own)/")"
done
add "$(app_uses "$src/core")"
add "$(grep -rnE '(#\s*include\s*"|<header>)app/application/' "$src" \
    | grep -vE "^($src/app/|$src/core/|$src/main\.cpp:)")"
if [ -n "$hits" ]; then
    echo "app folders used across their floors:"
    printf '%s' "$hits"
    exit 1
fi
echo "window folders use only themselves, app/shell and the core"
