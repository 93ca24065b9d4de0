#!/bin/bash
# The layout rule of the source tree: a folder includes only folders below it, only ui/ and main/
# include Qt, and the core below app/ shows no message and ends no program. Prints every fault and
# fails when there is one.
#   usage: layout_check.sh SOURCE_DIR   (the repository's src/)
set -u
src=${1:?usage: layout_check.sh SOURCE_DIR}

# The folders from the bottom up, sub-folders with their own rank: a file's folder is the one it
# lies in, so ui/ (the grid's views, the boxes, the printing) is below the note dialogs of
# ui/annotations/, the own race and history windows of ui/viewers/ and the main window of ui/main/.
# Folders of one rank are siblings and do not include each other.
declare -A rank=(
    [platform]=1 [grid]=2 [db]=3 [render]=4 [views]=5
    [annotations]=6 [output]=6
    [app]=7
    [ui]=8 [ui/annotations]=9 [ui/viewers]=10 [ui/main]=11
    [main]=12
)
qt_folders=" ui main "

# Known upward includes that are still to go, as "file -> included header" (none left).
allowed=()

is_allowed() {
    local entry
    for entry in "${allowed[@]}"; do
        [ "$entry" = "$1" ] && return 0
    done
    return 1
}

faults=0
while IFS= read -r -d '' file; do
    relative=${file#"$src"/}
    folder=${relative%/*}
    top=${relative%%/*}
    if [ -z "${rank[$folder]:-}" ]; then
        echo "$relative: the folder $folder has no place in the layout"
        faults=$((faults + 1))
        continue
    fi
    while IFS= read -r line; do
        if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            header=${BASH_REMATCH[1]}
            [[ $header == */* ]] || continue                # a header beside the file
            target=${header%/*}
            [ "$target" = "$folder" ] && continue
            if [ -z "${rank[$target]:-}" ]; then
                echo "$relative: includes $header from outside the layout"
                faults=$((faults + 1))
            elif [ "${rank[$target]}" -ge "${rank[$folder]}" ] && ! is_allowed "$relative -> $header"; then
                echo "$relative: includes $header, which is not below $folder/"
                faults=$((faults + 1))
            fi
        elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*|Qt[A-Za-z]*/[^\>]*)\> ]]; then
            if [[ $qt_folders != *" $top "* ]]; then
                echo "$relative: includes the Qt header ${BASH_REMATCH[1]} outside ui/ and main/"
                faults=$((faults + 1))
            fi
        fi
    done <"$file"
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)

# The core reports and the program around it acts: below app/ nothing shows a message box, asks the
# user or ends the program; the platform's application interface, which declares those services,
# is the one place that names them.
core_folders=" platform grid db render views annotations output "
acting='(^|[^[:alnum:]_])((MessageBox|EndProgram|Tell|Ask)[[:space:]]*\(|QMessageBox|(std::)?(exit|_exit|_Exit|quick_exit|abort)[[:space:]]*\()'
while IFS= read -r -d '' file; do
    relative=${file#"$src"/}
    folder=${relative%%/*}
    [[ $core_folders == *" $folder "* ]] || continue
    case $relative in platform/application.h | platform/application.cpp) continue ;; esac
    line_number=0
    while IFS= read -r line; do
        line_number=$((line_number + 1))
        code=${line%%//*}
        if [[ $code =~ $acting ]]; then
            echo "$relative:$line_number: the core calls ${BASH_REMATCH[2]}...): it returns an outcome, the program around it acts"
            faults=$((faults + 1))
        fi
    done <"$file"
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)

# An exception whose include has gone must leave the list, so that it cannot hide a new one.
for entry in "${allowed[@]}"; do
    file=${entry%% -> *}
    header=${entry##* -> }
    if ! grep -q "#include \"$header\"" "$src/$file" 2>/dev/null; then
        echo "the exception \"$entry\" is no longer needed: remove it from $(basename "$0")"
        faults=$((faults + 1))
    fi
done

if [ "$faults" -gt 0 ]; then
    echo "$faults layout fault(s)"
    exit 1
fi
echo "layout ok"
