#!/usr/bin/env bash
# Draws every screen the interface stages for a capture, at 1280 x 720,
# 1920 x 1080 and 2880 x 1620, into one folder (<screen>-<width>x<height>.png),
# through the layout check's test cases, and lists the faults the check finds.
#
#   bash tools/layout-pictures.sh [folder] [build folder]
#
# The folder defaults to Saved/LayoutPictures (emptied first), the build to build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$root/Saved/LayoutPictures}"
build="${2:-$root/build}"
tests="$build/Source/VandrelUI/VandrelUIModuleTests"
if [[ ! -x "$tests" ]]; then
  echo "layout-pictures: no $tests; build it first: ninja -C $build VandrelUIModuleTests" >&2
  exit 1
fi
mkdir -p "$folder"
rm -f "$folder"/*.png "$folder"/faults.txt
# The check's verdict is in faults.txt; the pictures are drawn either way.
VANDREL_LAYOUT_PICTURES="$folder" "$tests" --gtest_filter='EveryStagedScreen/*' --gtest_also_run_disabled_tests \
  > "$folder/faults.txt" 2>&1 || true
count=$(find "$folder" -name '*.png' | wc -l)
faults=$(grep -c '^  [a-z0-9-]* at [0-9]*x[0-9]*: ' "$folder/faults.txt" || true)
echo "layout-pictures: $count picture(s) in $folder; $faults fault(s) listed in $folder/faults.txt"
