# vorlandine-cli run as a process by a test script, natively or under its
# build's emulator (Wine for the Windows build, qemu-user for the ARM64 one).
# Source it after setting $work (the test's temporary folder):
#   run ARGUMENTS...   runs the program: its exit code in $code, its streams
#                      in $work/out and $work/err (Windows line ends undone)
#   program_path PATH  PATH as the program sees it (a Windows path under Wine)
#   $wine              true under Wine
#   $platform          the build's platform, as results name it
#                      (linux-x86_64, linux-aarch64, windows-x86_64)

cli=${VORLANDINE_CLI:?the program to test}
launcher=${VORLANDINE_CLI_LAUNCHER:-}

wine=false
case "$(basename "${launcher:-none}")" in
  wine_run.sh | wine) wine=true platform=windows-x86_64 ;;
  qemu-aarch64*) platform=linux-aarch64 ;;
  *) platform=linux-$(uname -m) ;;
esac

program_path() { if $wine; then winepath -w "$1"; else echo "$1"; fi; }

run() {
  code=0
  if [ -n "$launcher" ]; then
    timeout 240 "$launcher" "$cli" "$@" >"$work/out" 2>"$work/err" </dev/null || code=$?
  else
    timeout 240 "$cli" "$@" >"$work/out" 2>"$work/err" </dev/null || code=$?
  fi
  sed -i 's/\r$//' "$work/out" "$work/err"
}
