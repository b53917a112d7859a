#!/usr/bin/env bash
# Fails when an include runs against the layers: the core includes nothing of gui or cli, cli
# nothing of gui, neither of them a Qt Widgets header, and the folders of each library include
# each other in no cycle. Both include forms count, "..." and <...>.
#
# With CHECK_FOREIGN_CLASSES=1 it also fails when a .cpp defines a member function of a class
# whose header sits in another folder of src/.
#
# usage: tools/check_layers.sh [tree root]      (or CHECK_LAYERS_ROOT; the repository by default)
#   CHECK_LAYERS_LIBS       the libraries whose folders must not form a cycle (default: core)
#   CHECK_LAYERS_QT_HEADERS the Qt include folder that holds QtWidgets/ (default: asked of qtpaths6)
set -euo pipefail
root=${1:-${CHECK_LAYERS_ROOT:-$(dirname "$0")/..}}
cd "$root"
status=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every include of the sources below the given folders, one a line: file<TAB>line<TAB>target<TAB>text.
includes() {
    { grep -rnE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]' "$@" || true; } |
        awk '{
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2)
            line = rest; sub(/:.*/, "", line)
            text = substr(rest, length(line) + 2)
            target = text
            sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/, "", target)
            sub(/[>"].*/, "", target)
            printf "%s\t%s\t%s\t%s\n", file, line, target, text
        }'
}

# The names of the Qt Widgets headers, from the installed Qt; a header both QtWidgets and another
# module ship (qaction.h forwards to Qt GUI) is left out. Without an installed Qt, a pattern.
qt_headers=${CHECK_LAYERS_QT_HEADERS:-$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || true)}
widgets_list=$work/widgets
if [ -n "$qt_headers" ] && [ -d "$qt_headers/QtWidgets" ]; then
    others=$(for m in QtCore QtGui QtNetwork; do
        [ -d "$qt_headers/$m" ] && ls "$qt_headers/$m"; done | sort -u)
    comm -23 <(ls "$qt_headers/QtWidgets" | sort -u) <(printf '%s\n' "$others") >"$widgets_list"
else
    : >"$widgets_list"
fi
widgets_fallback='^('
widgets_fallback+='QtWidgets(/.*|Depends|Version)?'
widgets_fallback+='|Q[A-Za-z]*(Widget|WidgetItem|WidgetItemIterator|Dialog|DialogButtonBox|MessageBox'
widgets_fallback+='|Button|Edit|MenuBar|Menu|ToolBar|ToolBox|StatusBar|ComboBox|SpinBox|CheckBox|Label'
widgets_fallback+='|ScrollArea|ScrollBar|Slider|GroupBox|TabBar|Gesture)'
widgets_fallback+='|Q(Box|HBox|VBox|Grid|Form|Stacked)?Layout|QLayoutItem|QSpacerItem'
widgets_fallback+='|QWidget(Action|Data|Item|ItemV2)?'
widgets_fallback+='|Q(Abstract)?(Tree|List|Table|Column|Header|Item|Undo)View'
widgets_fallback+='|QStyle(Option[A-Za-z0-9]*|HintReturn[A-Za-z]*|Factory|Painter|Plugin|dItemDelegate)?'
widgets_fallback+='|QGesture(Event|Recognizer)?|QGraphics[A-Za-z]*|QAbstractGraphicsShapeItem'
widgets_fallback+='|QSplitter(Handle)?|QFrame|QApplication|QMainWindow|QCompleter|QSizePolicy|QToolTip'
widgets_fallback+='|QWhatsThis|QWizard(Page)?|QScroller(Properties)?|QSystemTrayIcon'
widgets_fallback+='|Q(Abstract)?ItemDelegate|QItemEditor[A-Za-z]*|QStandardItemEditorCreator'
widgets_fallback+='|QProgressBar|QSplashScreen|QTextBrowser|QMdiArea|QMdiSubWindow|QRubberBand'
widgets_fallback+='|QSizeGrip|QDial|QLCDNumber|QFileIconProvider|QDataWidgetMapper|QErrorMessage'
widgets_fallback+='|QColormap|QButtonGroup|Q(Common|Proxy)Style|QFocusFrame|QPlainTextDocumentLayout'
widgets_fallback+='|QTileRules|QTableWidgetSelectionRange'
widgets_fallback+=')$'

# Prints the includes (as includes() gives them) of a forbidden layer ($1, a pattern) or of a Qt
# Widgets header.
forbidden() {
    awk -F'\t' -v layers="$1" -v fallback="$widgets_fallback" -v list="$widgets_list" '
        BEGIN { while ((getline name < list) > 0) { widgets[name] = 1; n++ } }
        {
            t = $3
            bad = t ~ layers || t ~ /^QtWidgets\// || (n ? (t in widgets) : t ~ fallback)
            if (bad) printf "%s:%s:%s\n", $1, $2, $4
        }'
}

includes src/core >"$work/core"
bad=$(forbidden '^(gui|cli)/' <"$work/core")
if [ -n "$bad" ]; then
    echo "check_layers: the core includes a gui, cli or Qt Widgets header:"; echo "$bad"; status=1
fi
includes src/cli >"$work/cli"
bad=$(forbidden '^gui/' <"$work/cli")
if [ -n "$bad" ]; then
    echo "check_layers: zendrel-cli includes a gui or Qt Widgets header:"; echo "$bad"; status=1
fi

# One edge per include from one folder to another of the same library; tsort finds any loop.
# The files at the top of a library (gui/main.cpp) belong to no folder and make no edge.
for lib in ${CHECK_LAYERS_LIBS:-core}; do
    [ -d "src/$lib" ] || continue
    edges=$(includes "src/$lib" | awk -F'\t' -v lib="$lib" '
        {
            from = $1; sub("^src/" lib "/", "", from)
            if (from !~ /\//) next
            sub(/\/.*/, "", from)
            to = $3
            if (index(to, lib "/") != 1) next
            to = substr(to, length(lib) + 2)
            if (to !~ /\//) next
            sub(/\/.*/, "", to)
            if (from != to) print from, to
        }' | sort -u)
    if [ -n "$edges" ] && ! loops=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null); then
        echo "check_layers: the folders of src/$lib include each other in a cycle:"; echo "$loops"
        status=1
    elif [ -n "${loops:-}" ]; then
        echo "check_layers: the folders of src/$lib include each other in a cycle:"; echo "$loops"
        status=1
    fi
    loops=
done

# A class belongs to the folder of its header: its member functions are defined there too.
# A class counts when its header declares it with a body at the start of a line (class Name or
# struct Name, not a forward declaration); a definition counts when a line of a .cpp starts with
# [return type] Name::Function( . For A::B::Function( the innermost name that is such a class is
# the one taken; a class the .cpp declares itself is its own.
if [ "${CHECK_FOREIGN_CLASSES:-0}" = 1 ]; then
    classes=$work/classes
    { grep -rnE --include='*.h' --include='*.cpp' \
        '^(class|struct)[[:space:]]+([[][[][^]]*[]][]][[:space:]]+)?[A-Za-z_][A-Za-z_0-9]*' src ||
        true; } | awk '
        {
            file = $0; sub(/:.*/, "", file)
            text = $0; sub(/^[^:]*:[0-9]+:/, "", text)
            if (text ~ /;[[:space:]]*$/) next
            sub(/^(class|struct)[[:space:]]+/, "", text)
            sub(/^[[][[][^]]*[]][]][[:space:]]+/, "", text)
            match(text, /^[A-Za-z_][A-Za-z_0-9]*/)
            name = substr(text, 1, RLENGTH)
            folder = file; sub(/\/[^\/]*$/, "", folder); sub(/^src\//, "", folder)
            kind = file ~ /\.h$/ ? "h" : "cpp"
            printf "%s\t%s\t%s\t%s\n", kind, name, folder, file
        }' >"$classes"
    bad=$({ grep -rnE --include='*.cpp' '^[A-Za-z_~][^(]*::[~A-Za-z_0-9]*[^(]*\(' src || true; } |
        awk -F'\t' -v classes="$classes" '
        BEGIN {
            while ((getline row < classes) > 0) {
                split(row, c, "\t")
                if (c[1] == "h") {
                    key = c[2] SUBSEP c[3]
                    if (!(key in seen)) {
                        seen[key] = 1
                        if (c[2] in where) where[c[2]] = where[c[2]] " " c[3]
                        else where[c[2]] = c[3]
                    }
                } else {
                    own[c[4] SUBSEP c[2]] = 1
                }
            }
        }
        {
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2)
            line = rest; sub(/:.*/, "", line)
            text = substr(rest, length(line) + 2)
            # operator==( and the like: what follows the word operator is no part of the name.
            head = text
            if (match(head, /operator[^A-Za-z_0-9]/)) head = substr(head, 1, RSTART + 7)
            else sub(/\(.*/, "", head)
            if (head ~ /[=;{}#"]/ || head ~ /^(return|else|case|using|typedef|static_assert)[^A-Za-z_0-9]/)
                next
            n = split(head, words, /[[:space:]*&]+/)
            name = words[n]
            if (name == "" || index(name, "::") == 0) next
            parts = split(name, q, "::")
            folder = file; sub(/\/[^\/]*$/, "", folder); sub(/^src\//, "", folder)
            for (i = parts - 1; i >= 1; i--) {
                cls = q[i]
                sub(/<.*/, "", cls)
                if ((file SUBSEP cls) in own) break
                if (!(cls in where)) continue
                home = " " where[cls] " "
                if (index(home, " " folder " ") == 0)
                    printf "%s:%s: %s::%s is defined in %s, its class is declared in %s\n",
                        file, line, cls, q[parts], folder, where[cls]
                break
            }
        }')
    if [ -n "$bad" ]; then
        echo "check_layers: a folder defines members of a class of another folder:"; echo "$bad"
        status=1
    fi
fi
exit $status
