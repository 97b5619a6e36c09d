#!/usr/bin/env bash
# Runs the README's command-line examples as a new user would type them on a
# fresh clone: in an empty folder holding examples/ and the built program as
# build/src/cli/kestrova-cli. Lines that reach a port or a device of the
# machine (--port, --address, --device) are never run; sigrok-cli lines and
# what they make are run only where sigrok-cli is installed.
#   readme_examples_test.sh README.md KESTROVA_CLI
set -euo pipefail
readme=$1
cli=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$(dirname "$readme")/examples" "$scratch/examples"
mkdir -p "$scratch/build/src/cli"
ln -s "$cli" "$scratch/build/src/cli/kestrova-cli"
cd "$scratch"

have_sigrok=0
command -v sigrok-cli >/dev/null && have_sigrok=1
ran=0 fail=0
# The lines of the ```sh blocks, without their prompts' comments.
while IFS= read -r line; do
  case "$line" in
    build/src/cli/kestrova-cli*) ;;
    sigrok-cli*) ;;
    *) continue ;;
  esac
  if [[ "$line" =~ --port|--address|--device ]]; then continue; fi
  if [[ $have_sigrok == 0 && ( "$line" == sigrok-cli* || "$line" == *demo.vcd* ) ]]; then
    echo "skipped without sigrok-cli: $line"
    continue
  fi
  ran=$((ran + 1))
  if ! bash -c "$line" >"$scratch/out" 2>&1; then
    echo "FAILED: $line"
    cat "$scratch/out"
    fail=1
  fi
done < <(awk '/^```sh/ {on = 1; next} /^```/ {on = 0} on' "$readme")
echo "$ran example lines run"
[ "$ran" -gt 0 ] || { echo "no examples found"; exit 1; }
exit $fail
