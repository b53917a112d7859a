#!/usr/bin/env bash
# Points tools/check_layers.sh at small made-up trees: a clean one passes, and each kind of
# layer fault (a forbidden <...> or "..." include, a Qt Widgets header, a folder cycle, a member
# defined in a folder other than its class's) fails and names the file at fault.
#
#   check_layers_test.sh [path of check_layers.sh]
set -euo pipefail
CHECK=$(realpath "${1:-$(dirname "$0")/../../tools/check_layers.sh}")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# The clean tree: two core folders (model is used by store), a gui folder and the batch tool.
make_clean_tree() {
    local t=$1
    mkdir -p "$t/src/core/model" "$t/src/core/store" "$t/src/gui/window" "$t/src/cli"
    cat >"$t/src/core/model/Item.h" <<'EOF'
#pragma once
#include <QString>
#include <QStringView>
#include <QAbstractItemModel>
#include <vector>

class Forward;

class Item
{
public:
    int Size() const;
    struct Part
    {
        int Weight() const;
    };
};
EOF
    cat >"$t/src/core/model/Item.cpp" <<'EOF'
#include "core/model/Item.h"
#include <QCoreApplication>

int Item::Size() const
{
    return 1;
}

int Item::Part::Weight() const
{
    return 2;
}
EOF
    cat >"$t/src/core/store/Store.h" <<'EOF'
#pragma once
#include <core/model/Item.h>

struct Store
{
    Item item;
    bool operator==(const Store&) const = default;
};
EOF
    cat >"$t/src/core/store/Store.cpp" <<'EOF'
#include "core/store/Store.h"

namespace {
class Helper
{
};
} // namespace

static QString Name(const Item& item)
{
    return QString::number(item.Size());
}
EOF
    cat >"$t/src/gui/window/Window.h" <<'EOF'
#pragma once
#include "core/store/Store.h"
#include <QWidget>
#include <QtWidgets/QDialog>

class Window : public QWidget
{
};
EOF
    cat >"$t/src/gui/window/Window.cpp" <<'EOF'
#include "gui/window/Window.h"
#include <QMessageBox>

Window::Window(QWidget* parent) : QWidget(parent) {}
EOF
    cat >"$t/src/gui/main.cpp" <<'EOF'
#include "gui/window/Window.h"
#include <QApplication>
EOF
    cat >"$t/src/cli/Cli.cpp" <<'EOF'
#include "core/store/Store.h"
#include <core/model/Item.h>
#include <QCoreApplication>
EOF
}

# expect NAME STATUS PATTERN [VAR=VALUE...] -- runs the check on $WORK/tree with the given
# environment; passes when it exits with STATUS and its output matches PATTERN (if any).
expect() {
    local name=$1 want=$2 pattern=$3
    shift 3
    local got=0 out
    out=$(env CHECK_LAYERS_LIBS="core gui" "$@" "$CHECK" "$WORK/tree" 2>&1) || got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL $name: status $got, expected $want"; printf '%s\n' "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    elif [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
        echo "FAIL $name: no line matches /$pattern/"; printf '%s\n' "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

# fresh -- a new copy of the clean tree in $WORK/tree.
fresh() {
    rm -rf "$WORK/tree"
    make_clean_tree "$WORK/tree"
}

# Both ways of knowing the Qt Widgets headers: the installed list, and the pattern used without one.
for qt in installed fallback; do
    if [ $qt = installed ]; then qtenv=(); else qtenv=(CHECK_LAYERS_QT_HEADERS=/nonexistent); fi

    fresh
    expect "$qt: clean tree" 0 '' "${qtenv[@]}"
    expect "$qt: clean tree, foreign classes on" 0 '' CHECK_FOREIGN_CLASSES=1 "${qtenv[@]}"

    for header in '<QWidget>' '<QDialog>' '<QMessageBox>' '<QtWidgets/QTreeView>' '<QApplication>' \
        '<QtWidgets>' '<QTreeWidgetItem>'; do
        fresh
        echo "#include $header" >>"$WORK/tree/src/core/model/Item.cpp"
        expect "$qt: core includes $header" 1 "^src/core/model/Item.cpp:[0-9]+:#include $header" \
            "${qtenv[@]}"
    done
    fresh
    echo '#include <QDialog>' >>"$WORK/tree/src/cli/Cli.cpp"
    expect "$qt: cli includes <QDialog>" 1 '^src/cli/Cli.cpp:[0-9]+:#include <QDialog>' "${qtenv[@]}"
done

fresh
echo '#include <gui/window/Window.h>' >>"$WORK/tree/src/core/store/Store.cpp"
expect 'core includes <gui/...>' 1 '^src/core/store/Store.cpp:[0-9]+:#include <gui/window/Window.h>'
fresh
echo '#  include "cli/Cli.h"' >>"$WORK/tree/src/core/store/Store.h"
expect 'core includes "cli/..."' 1 '^src/core/store/Store.h:[0-9]+:#  include "cli/Cli.h"'
fresh
echo '#include <cli/Cli.h>' >>"$WORK/tree/src/core/model/Item.h"
expect 'core includes <cli/...>' 1 'core includes a gui, cli or Qt Widgets header'
fresh
echo '#include "gui/window/Window.h"' >>"$WORK/tree/src/cli/Cli.cpp"
expect 'cli includes "gui/..."' 1 '^src/cli/Cli.cpp:[0-9]+:#include "gui/window/Window.h"'
fresh
echo '#include <gui/window/Window.h>' >>"$WORK/tree/src/cli/Cli.cpp"
expect 'cli includes <gui/...>' 1 '^src/cli/Cli.cpp:[0-9]+:#include <gui/window/Window.h>'

# store includes model already; model back to store closes a loop, in either include form.
for form in '"core/store/Store.h"' '<core/store/Store.h>'; do
    fresh
    echo "#include $form" >>"$WORK/tree/src/core/model/Item.cpp"
    expect "cycle through $form" 1 'folders of src/core include each other in a cycle'
done
# A cycle among the gui folders counts only when gui is one of the libraries checked.
fresh
mkdir -p "$WORK/tree/src/gui/list"
echo '#include "gui/window/Window.h"' >"$WORK/tree/src/gui/list/List.cpp"
echo '#include <gui/list/List.h>' >>"$WORK/tree/src/gui/window/Window.cpp"
expect 'cycle in gui' 1 'folders of src/gui include each other in a cycle'
expect 'cycle in gui, gui not checked' 0 '' CHECK_LAYERS_LIBS=core

# A member of Item (core/model) defined in core/store, also through a nested class, a
# constructor and an operator; off unless asked for.
defs=('int Item::Size() const' 'std::vector<int> Item::Part::Weight() const' 'Item::Item(int size)'
    'bool Item::operator==(const Item& other) const')
for def in "${defs[@]}"; do
    fresh
    printf '\n%s\n{\n}\n' "$def" >>"$WORK/tree/src/core/store/Store.cpp"
    expect "foreign member, off: $def" 0 ''
    expect "foreign member: $def" 1 \
        '^src/core/store/Store.cpp:[0-9]+: Item::[A-Za-z=]+ is defined in core/store, its class is declared in core/model$' \
        CHECK_FOREIGN_CLASSES=1
done
# A gui folder defining a member of a core class is foreign too.
fresh
printf '\nvoid Store::Clear()\n{\n}\n' >>"$WORK/tree/src/gui/window/Window.cpp"
expect 'foreign member across libraries' 1 \
    '^src/gui/window/Window.cpp:[0-9]+: Store::Clear is defined in gui/window, its class is declared in core/store$' \
    CHECK_FOREIGN_CLASSES=1
# A class the .cpp declares itself, and a forward declaration, claim nothing.
fresh
printf '\nclass Store\n{\n    void Clear();\n};\nvoid Store::Clear()\n{\n}\n' >>"$WORK/tree/src/gui/window/Window.cpp"
printf '\nvoid Forward::Run()\n{\n}\n' >>"$WORK/tree/src/core/store/Store.cpp"
expect 'own class and forward declaration' 0 '' CHECK_FOREIGN_CLASSES=1

if [ $failures -ne 0 ]; then
    echo "check_layers_test: $failures failed"
    exit 1
fi
echo "check_layers_test: all passed"
