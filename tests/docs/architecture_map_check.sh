#!/bin/sh
# docs/architecture.md names every file under src/ (its folders' CMakeLists.txt aside; a header
# is named by its source where it has one), and every src/ path it names is there: the map
# cannot fall behind the code, either way.
#   architecture_map_check.sh PROJECT_DIR
set -eu
cd "$1"
map=docs/architecture.md
status=0
for file in $(find src -type f ! -name CMakeLists.txt | sort); do
    named="$file"
    case "$file" in *.h) [ -e "${file%.h}.cpp" ] && named="${file%.h}.cpp" ;; esac
    if ! grep -qF "\`$named\`" "$map"; then
        echo "$map does not name $file"
        status=1
    fi
done
for named in $(grep -o '`src/[^`* ]*`' "$map" | tr -d '`' | sort -u); do
    if [ ! -e "$named" ]; then
        echo "$map names $named, which is not there"
        status=1
    fi
done
exit $status
