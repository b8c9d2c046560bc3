#!/bin/bash
# cmake --install of a built tree into a fresh prefix: velm in bin with
# Customize.txt beside it, velm.1 in share/man/man1, the completion in
# share/bash-completion/completions; the installed program runs, the man
# page is a man page, and the completion completes commands, options and
# their words; the Python package velm where the build has it.
# Usage: install.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }

"$cmake" --install "$build" --prefix "$prefix" > /dev/null || { echo "cmake --install failed"; exit 1; }
for f in bin/velm bin/Customize.txt share/man/man1/velm.1 share/bash-completion/completions/velm; do
  check "$f is installed" "[ -s '$prefix/$f' ]"
done
check "the installed program runs" '"$prefix/bin/velm" calc --format csv | grep -q "^frequency_hz,"'
check "the man page names every command" 'for c in calc sweep solve optimize serve; do grep -q "^\.SS \"$c\"" "$prefix/share/man/man1/velm.1" || exit 1; done'
if command -v man > /dev/null 2>&1; then
  check "man renders the page" 'MANWIDTH=80 man -l "$prefix/share/man/man1/velm.1" 2>/dev/null | grep -q "inside\-*diameter"'
fi

# The completion: COMP_WORDS as bash fills them, COMPREPLY as it answers.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _velm; echo "${COMPREPLY[*]}"' \
    _ "$prefix/share/bash-completion/completions/velm" "$@"
}
check "commands complete" '[ "$(complete_words velm sw)" = "sweep" ]'
check "options complete" 'complete_words velm sweep --ho | grep -qx -- "--hold-inductance"'
check "option words complete" '[ "$(complete_words velm calc --shape he)" = "hexagon" ]'
check "materials complete" '[ "$(complete_words velm calc --metal annealed)" = "annealed-copper" ]'
check "sweep and optimize vary different things" '[ "$(complete_words velm sweep --vary lea)" = "lead-length" ] && [ -z "$(complete_words velm optimize --vary lea)" ]'
check "optimize offers every list --vary takes" '[ "$(complete_words velm optimize --vary turns,d)" = "turns,diameter turns,diameter,length" ] && [ "$(complete_words velm optimize --vary w)" = "wire,diameter wire,length wire,diameter,length" ]'
check "export offers its forms, then each form's own options" '[ "$(complete_words velm export s)" = "spice" ] && [ "$(complete_words velm export spice --n)" = "--name" ] && [ -z "$(complete_words velm export spice --lo)" ] && [ -z "$(complete_words velm export spice --po)" ] && [ "$(complete_words velm export touchstone --lo)" = "--log" ] && [ "$(complete_words velm export touchstone --po)" = "--points" ] && [ -z "$(complete_words velm export touchstone --na)" ] && complete_words velm export touchstone --ou | tr " " "\n" | grep -qx -- "--output" && complete_words velm export spice --ou | tr " " "\n" | grep -qx -- "--output"'
check "text commands offer --units" '[ "$(complete_words velm calc --units m)" = "mm" ] && [ "$(complete_words velm sweep --un)" = "--units" ]'

# The Python package, where the build has it: in that Python's module
# directory below the prefix, and below DESTDIR with the prefix after it.
if [ -d "$build/python/velm" ]; then
  site=$(/usr/bin/python3 -c "import sys; print(f'lib/python{sys.version_info[0]}.{sys.version_info[1]}/dist-packages')")
  check "the Python package is installed" '[ -s "$prefix/$site/velm/__init__.py" ] && ls "$prefix/$site/velm/"_velm*.so > /dev/null'
  check "the installed package runs" '[ "$(cd / && PYTHONPATH="$prefix/$site" /usr/bin/python3 -c "import velm; print(velm.calc(turns=12)[\"turns\"])")" = "12.0" ]'
  staged=$(mktemp -d)
  DESTDIR="$staged" "$cmake" --install "$build" --prefix /usr/local > /dev/null
  check "DESTDIR stages the package" '[ -s "$staged/usr/local/$site/velm/__init__.py" ]'
  rm -rf "$staged"
fi
exit $fail
