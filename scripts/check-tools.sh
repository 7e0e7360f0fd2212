#!/usr/bin/env bash
# Makes sure that every program the scripts and the tests call would be there
# on a new machine too: it must come from a Debian package that install-deps.sh
# lists, from one that those depend on, or from the essential and required
# packages every Debian system has. A program put on this machine by hand, or
# by a package nothing here asks for, fails the check with its name and its
# package.
#
# The programs are found in test.sh, run.sh, .ci/run, scripts/, tests/ and
# the build files (shell scripts and CMake files word by word, C++ tests by
# their string literals), and programs.txt names those that cmake and cpack
# run on their own; each word that names a program on this machine must be that of
# a base package or be listed in programs.txt, and each program listed there
# must be installed.
#
#   scripts/check-tools.sh
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
cd "$src"
failures=0
fail() { echo "TOOL CHECK FAILED: $*" >&2; failures=$((failures + 1)); }

# Where a new machine has its packaged programs, whatever this one has put
# before them on PATH.
SYSTEM_PATH=/usr/sbin:/usr/bin:/sbin:/bin

# The installed packages, those every Debian system has (essential or
# required), and those the installer's list pulls in: each listed package and,
# over and over, every installed alternative of each of their dependencies,
# directly or through a package that provides it.
mapfile -t listed < <(scripts/install-deps.sh --list)
declare -A installed=() base=() wanted=()
while read -r kind name; do
  case $kind in
  installed) installed[$name]=1 ;;
  base) base[$name]=1 ;;
  wanted) wanted[$name]=1 ;;
  esac
done < <(dpkg-query -W -f='${Package}\t${Status}\t${Essential}\t${Priority}\t${Provides}\t${Depends}, ${Pre-Depends}\n' |
  awk -F'\t' -v listed="${listed[*]}" '
    function names(s, out,   n, i, a) {  # "a (>= 1) | b:any, c [amd64]" -> a b c
      gsub(/\([^)]*\)|\[[^]]*\]|:[a-z0-9]+/, "", s)
      gsub(/[,|]/, " ", s)
      return split(s, out, " ")
    }
    $2 ~ / installed$/ {
      ok[$1] = 1
      print "installed", $1
      if ($3 == "yes" || $4 == "required") print "base", $1
      deps[$1] = $6
      n = names($5, v)
      for (i = 1; i <= n; i++) prov[v[i]] = prov[v[i]] " " $1
    }
    END {
      n = split(listed, queue, " ")
      for (i = 1; i <= n; i++) if (queue[i] in ok) seen[queue[i]] = 1
      for (head = 1; head <= n; head++) {
        p = queue[head]
        if (!(p in seen)) continue
        print "wanted", p
        m = names(deps[p], d)
        for (j = 1; j <= m; j++) {
          k = split(d[j] prov[d[j]], alt, " ")
          for (a = 1; a <= k; a++)
            if ((alt[a] in ok) && !(alt[a] in seen)) { seen[alt[a]] = 1; queue[++n] = alt[a] }
        }
      }
    }')
for p in "${listed[@]}"; do
  [ -n "${installed[$p]:-}" ] || fail "package $p listed by scripts/install-deps.sh is not installed (the script installs it)"
done

# The package each program file belongs to (from dpkg's file lists), looked
# up by its path, the path its links lead to, and the same under /bin and
# /usr/bin (a merged /usr registers either).
declare -A ownerOf=()
while read -r path pkg; do
  ownerOf[$path]=$pkg
done < <(awk '/^\/(usr\/)?s?bin\/[^\/]+$/ { f = FILENAME; sub(/.*\//, "", f); sub(/\.list$/, "", f); sub(/:.*/, "", f); print $0, f }' \
  /var/lib/dpkg/info/*.list)
owner() {
  local c d
  for c in "$1" "$(readlink -f "$1")"; do
    for d in "$c" "${c/#\/usr\/bin\//\/bin\/}" "${c/#\/bin\//\/usr\/bin\/}" \
      "${c/#\/usr\/sbin\//\/sbin\/}" "${c/#\/sbin\//\/usr\/sbin\/}"; do
      if [ -n "${ownerOf[$d]:-}" ]; then
        echo "${ownerOf[$d]}"
        return 0
      fi
    done
  done
  return 1
}

# The programs of programs.txt with their packages, and the words that are no
# program here.
declare -A listedProgram=() notCalled=() indirect=()
while read -r prog pkg by; do
  [ -z "$prog" ] && continue
  if [ "$pkg" = - ]; then notCalled[$prog]=1; else listedProgram[$prog]=$pkg; fi
  [ -n "$by" ] && indirect[$prog]=$by
done < <(sed -e 's/#.*//' scripts/programs.txt)

# Every word of the scripts, with the files it stands in.
declare -A calledBy=()
shell_files=(test.sh run.sh .ci/run)
while IFS= read -r f; do shell_files+=("$f"); done < <(
  find scripts tests -type f -name '*.sh'
  find . -path ./build -prune -o -type f \( -name CMakeLists.txt -o -name '*.cmake' \) -print | sed 's|^\./||'
)
for f in "${shell_files[@]}"; do
  [ -f "$f" ] || continue
  # The installer's list names packages, not programs: it is left out.
  for w in $(sed -E -e '/^packages=\(/,/^\)/d' -e 's/(^|[[:space:]])#.*$//' "$f" | tr -c 'A-Za-z0-9_.+-' '\n' | grep -E '^[A-Za-z][A-Za-z0-9_.+-]*$' | sort -u); do
    calledBy[$w]="${calledBy[$w]:-} $f"
  done
done
while IFS= read -r f; do
  for w in $(grep -oE '"[A-Za-z][A-Za-z0-9_.+-]*"' "$f" | tr -d '"' | sort -u); do
    calledBy[$w]="${calledBy[$w]:-} $f"
  done
done < <(find tests -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.py' \) | sort)

checked=0
for w in "${!calledBy[@]}"; do
  [ -n "${notCalled[$w]:-}" ] && continue
  # The shell's own commands run without a program.
  case $(type -t "$w" 2>/dev/null || true) in builtin | keyword) continue ;; esac
  path=$(PATH=$SYSTEM_PATH type -P "$w" 2>/dev/null || true)
  if [ -z "$path" ]; then
    # An ordinary word, unless programs.txt says it is a program (below).
    continue
  fi
  where=${calledBy[$w]# }
  if ! pkg=$(owner "$path"); then
    fail "$w ($path, called by $where) belongs to no Debian package: it was put there by hand"
    continue
  fi
  checked=$((checked + 1))
  [ -n "${base[$pkg]:-}" ] && continue
  if [ -z "${listedProgram[$w]:-}" ]; then
    fail "$w (package $pkg, called by $where) is not listed in scripts/programs.txt"
  elif [ -z "${wanted[$pkg]:-}" ]; then
    fail "$w (package $pkg, called by $where) comes from a package that scripts/install-deps.sh neither lists nor pulls in"
  fi
  here=$(type -P "$w" 2>/dev/null || true)
  if [ -n "$here" ] && [ "$here" != "$path" ] && ! owner "$here" >/dev/null; then
    echo "note: $w runs $here here, which no package installed; a new machine runs $path"
  fi
done

# Every listed program is installed from a package the installer brings.
for w in "${!listedProgram[@]}"; do
  pkg=${listedProgram[$w]}
  where=${calledBy[$w]:-${indirect[$w]:-}}
  where=${where# }
  [ -n "$where" ] || echo "note: $w of scripts/programs.txt is called nowhere any more"
  path=$(PATH=$SYSTEM_PATH type -P "$w" 2>/dev/null || true)
  if [ -z "$path" ]; then
    if [[ " ${listed[*]} " == *" $pkg "* ]] || [ -n "${wanted[$pkg]:-}" ]; then
      fail "$w (called by ${where:-nothing}) is missing although its package $pkg is listed (scripts/install-deps.sh installs it)"
    else
      fail "$w (called by ${where:-nothing}) is not installed: its package $pkg is not listed in scripts/install-deps.sh"
    fi
  elif ! owner "$path" >/dev/null; then
    [ -n "${calledBy[$w]:-}" ] || fail "$w ($path) belongs to no Debian package: it was put there by hand"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures tool checks failed" >&2
  exit 1
fi
echo "ok: the $checked programs the scripts and tests call come from the listed packages or from every Debian system"
