#!/usr/bin/env bash
# Checks of the release (see CMakeLists.txt beside this file):
#
#   release_test.sh imports <objdump> <exe>
#   release_test.sh header <objdump> <exe> <product.h>
#   release_test.sh manifest <exe>
#   release_test.sh flags <compile_commands.json> <exe>
#   release_test.sh breaches <objdump> <fixture-exe> <product.h>
#   release_test.sh dist <source-dir> <build-dir> <out-dir>
#   release_test.sh reproducible <source-dir> <build-dir> <second-build-dir> <generator> <build-type> <support-email>
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
step() { printf '== %s\n' "$*"; }

# Windows 10's and 11's KnownDLLs (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs),
# with ntdll, which is always mapped first. The loader takes these from the system folder only;
# any other DLL a program imports is searched for beside the program first.
KNOWN_DLLS=(
  advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll gdiplus.dll
  imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ntdll.dll ole32.dll
  oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll
  user32.dll wldap32.dll ws2_32.dll
)

static_imports() {  # objdump exe: one lower-case DLL name a line
  "$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u
}

# Prints the offending DLLs and fails when any import lies outside the list.
check_imports() {  # objdump exe
  local imports dll bad=()
  imports=$(static_imports "$1" "$2")
  [[ $imports == *kernel32.dll* ]] || fail "no import table read from $2"
  while IFS= read -r dll; do
    [[ " ${KNOWN_DLLS[*]} " == *" $dll "* ]] || bad+=("$dll")
  done <<<"$imports"
  if ((${#bad[@]})); then
    printf 'imports outside KnownDLLs, loaded from beside the exe if one is there: %s\n' "${bad[*]}"
    return 1
  fi
  printf 'static imports, all known DLLs: %s\n' "$(tr '\n' ' ' <<<"$imports")"
}

header_field() {  # header-dump name
  sed -n "s|^$2[[:space:]]\{1,\}||p" <<<"$1" | head -n 1
}

# Every hardening mark and version the header must carry; prints each one that is wrong.
check_header() {  # objdump exe product.h
  local dump version major minor wrong=0 flag
  dump=$("$1" -p "$2")
  version=$(sed -n 's/.*kVersion\[\] = u"\([0-9]*\)\.\([0-9]*\)".*/\1 \2/p' "$3")
  read -r major minor <<<"$version"
  [[ -n $major && -n $minor ]] || fail "no major.minor kVersion in $3"
  expect_field() {  # name expected
    local got
    got=$(header_field "$dump" "$1")
    if [[ $got != "$2" ]]; then
      printf '%s is [%s], expected [%s]\n' "$1" "$got" "$2"
      wrong=1
    fi
  }
  expect_field MajorSubsystemVersion 6
  expect_field MinorSubsystemVersion 0
  expect_field MajorOSystemVersion 6
  expect_field MinorOSystemVersion 0
  expect_field MajorImageVersion "$major"
  expect_field MinorImageVersion "$minor"
  # No link time: two builds of one commit must not differ in it.
  expect_field 'Time/Date' 'Thu Jan  1 00:00:00 1970'
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE; do
    if ! grep -qx "[[:space:]]*$flag" <<<"$dump"; then
      printf 'DllCharacteristics lack %s\n' "$flag"
      wrong=1
    fi
  done
  ((wrong == 0)) || return 1
  printf 'header: subsystem and OS 6.0, image %s.%s, no time stamp, ASLR (high entropy), DEP, terminal-server aware\n' \
    "$major" "$minor"
}

case ${1:-} in
  imports)
    step "Duskveil.exe statically imports only DLLs Windows takes from the system folder"
    check_imports "$2" "$3" || fail "a static import outside KnownDLLs: load it at run time from the system folder"
    ;;

  header)
    step "Duskveil.exe's PE header carries the hardening marks and versions"
    check_header "$2" "$3" "$4" || fail "the header is not as the release needs it"
    ;;

  manifest)
    step "the manifest embedded in Duskveil.exe"
    exe=$2
    manifest=$(grep -ao '<assembly .*</assembly>' <(tr -d '\r\n' <"$exe")) || fail "no manifest in $exe"
    for want in \
      '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>' \
      '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
      '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
      '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' \
      '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
      'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; do
      grep -qF -- "$want" <<<"$manifest" || fail "the manifest lacks $want"
    done
    printf 'per-monitor v2 (per-monitor fallback), long paths, as invoker, Windows 10 and 11, common controls 6\n'
    ;;

  flags)
    step "every source of Duskveil.exe is compiled with the stack protector and fortified functions"
    db=$2 exe=$3
    [[ -f $db ]] || fail "no $db (CMAKE_EXPORT_COMPILE_COMMANDS is off?)"
    # One entry per object: its command (with the object under the target's folder), then its
    # file. Test tools that compile a port file of their own are not the release.
    entries=$(awk '
      /"command":/ { command = $0 }
      /"file":/ {
        if (command ~ /\/(Duskveil|duskveil_core)\.dir\//)
          print (command ~ /-fstack-protector-strong/ && command ~ /-D_FORTIFY_SOURCE=2/ ? "ok " : "missing ") $0
      }
    ' "$db")
    n=$(grep -c '' <<<"$entries" || true)
    ((n >= 20)) || fail "only $n sources of Duskveil.exe in $db"
    if grep '^missing' <<<"$entries"; then fail "sources compiled without -fstack-protector-strong -D_FORTIFY_SOURCE=2"; fi
    printf '%s sources, all with -fstack-protector-strong -D_FORTIFY_SOURCE=2\n' "$n"
    # The canaries' failure handler is linked in only when code calls it.
    grep -qaF '*** stack smashing detected ***' "$exe" || fail "no stack-protector handler linked into $exe"
    ;;

  breaches)
    step "both binary checks refuse a program with an msimg32 import and MinGW's default header"
    out=$(check_imports "$2" "$3") && fail "the import check passed the fixture: $out"
    [[ $out == *msimg32.dll* ]] || fail "the import check did not name msimg32.dll: $out"
    printf '   %s\n' "$out"
    out=$(check_header "$2" "$3" "$4") && fail "the header check passed the fixture: $out"
    for want in 'TERMINAL_SERVICE_AWARE' 'MajorSubsystemVersion is [5]' 'MajorImageVersion is [0]'; do
      [[ $out == *"$want"* ]] || fail "the header check did not report [$want]: $out"
    done
    printf '   %s\n' "${out//$'\n'/$'\n'   }"
    ;;

  dist)
    source=$2 build=$3 out=$4
    rm -rf "$out"
    mkdir -p "$out"
    step "make dist's zip: README.txt, LICENSE.txt, Duskveil.exe, for a Windows user"
    bash "$source/scripts/dist.sh" "$build" "$out" | tee "$out/dist.out"
    zip=$(ls "$out"/*.zip)
    grep -qxF "SHA-256: $(sha256sum "$zip" | cut -d' ' -f1)" "$out/dist.out" || fail "dist.sh did not print the zip's SHA-256"
    (cd "$out" && sha256sum --quiet -c ./*.zip.sha256) || fail "the .sha256 file does not check"
    [[ $(zipinfo -1 "$zip" | tr '\n' ' ') == 'README.txt LICENSE.txt Duskveil.exe ' ]] ||
      fail "zip entries: $(zipinfo -1 "$zip" | tr '\n' ' ')"
    epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}
    want=$(TZ=UTC0 date -d "@$((epoch - epoch % 2))" +%Y%m%d.%H%M%S)
    while read -r mode _ _ _ _ _ date name; do
      [[ $mode == -rw-r--r-- ]] || fail "$name has mode $mode"
      [[ $date == "$want" ]] || fail "$name is dated $date, not the commit's $want"
    done < <(TZ=UTC0 zipinfo -T "$zip" | grep -E '^-')
    unzip -q -d "$out/unpacked" "$zip"
    cmp "$out/unpacked/Duskveil.exe" "$build/Duskveil.exe" || fail "the zip's Duskveil.exe is not the build's"
    for f in README.txt LICENSE.txt; do
      lines=$(grep -c '' "$out/unpacked/$f")
      crlf=$(grep -c $'\r$' "$out/unpacked/$f" || true)
      ((lines > 10 && crlf == lines)) || fail "$f: $crlf of $lines lines end in CR LF"
    done
    readme=$out/unpacked/README.txt
    version=$(sed -n 's/.*kVersion\[\] = u"\([^"]*\)".*/\1/p' "$source/src/core/product.h")
    [[ $(head -n 1 "$readme") == "Duskveil $version for Windows 10 and 11"$'\r' ]] || fail "README.txt begins: $(head -n 1 "$readme")"
    grep -qF "$(sha256sum "$build/Duskveil.exe" | cut -d' ' -f1)" "$readme" || fail "README.txt lacks Duskveil.exe's SHA-256"
    for topic in 'Check the download' 'Start it' 'Use it' 'Remove it' 'Where settings and the log live' \
      'Get-FileHash' '%APPDATA%\Duskveil2' 'events.log' "Duskveil-$version-win64.zip.sha256"; do
      grep -qF -- "$topic" "$readme" || fail "README.txt lacks [$topic]"
    done
    ! grep -nE '@[A-Z0-9_]+@|make run|```|\]\(' "$readme" || fail "README.txt holds placeholders or developer Markdown"
    cmp "$out/unpacked/LICENSE.txt" <(sed 's/\r$//; s/$/\r/' "$source/LICENSE") || fail "LICENSE.txt is not the LICENSE"
    printf 'zip %s: 3 entries in order, mode 644, dated %s, texts in CR LF\n' "${zip##*/}" "$want"
    # zip rounds an odd second up; a release made at an odd second must still
    # carry the date every other build of it carries.
    for odd in 1797613471 1797613473; do
      SOURCE_DATE_EPOCH=$odd bash "$source/scripts/dist.sh" "$build" "$out/odd" >/dev/null
      even=$(TZ=UTC0 date -d "@$((odd - 1))" +%Y%m%d.%H%M%S)
      while read -r _ _ _ _ _ _ date name; do
        [[ $date == "$even" ]] || fail "made at an odd second: $name is dated $date, not $even"
      done < <(TZ=UTC0 zipinfo -T "$out/odd"/*.zip | grep -E '^-')
    done
    printf 'made at an odd second, the zip is dated the even second before it\n'
    ;;

  reproducible)
    source=$2 build=$3 second=$4 generator=$5 type=$6 email=$7
    step "a second build from clean, in another folder, gives the same Duskveil.exe"
    rm -rf "$second"
    cmake -S "$source" -B "$second" -G "$generator" --toolchain "$source/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE="$type" -DDUSKVEIL_SUPPORT_EMAIL="$email" >"$second.configure.log" 2>&1 ||
      { cat "$second.configure.log"; fail "the second build did not configure"; }
    cmake --build "$second" --target Duskveil -j "${DUSKVEIL_REPRO_JOBS:-4}" >"$second.build.log" 2>&1 ||
      { tail -n 40 "$second.build.log"; fail "the second build failed"; }
    cmp "$build/Duskveil.exe" "$second/Duskveil.exe" ||
      fail "Duskveil.exe differs between $build and $second (a time stamp, a path, an unordered input?)"
    printf 'Duskveil.exe: %s in both\n' "$(sha256sum "$second/Duskveil.exe" | cut -d' ' -f1)"
    step "and the same zip"
    bash "$source/scripts/dist.sh" "$build" "$second/dist-a" >/dev/null
    bash "$source/scripts/dist.sh" "$second" "$second/dist-b" >/dev/null
    cmp "$second"/dist-a/*.zip "$second"/dist-b/*.zip || fail "the zips differ"
    printf 'zip: %s in both\n' "$(cut -d' ' -f1 "$second"/dist-a/*.zip.sha256)"
    rm -rf "$second" "$second.configure.log" "$second.build.log"
    ;;

  *) fail "usage: see the head of $0" ;;
esac
