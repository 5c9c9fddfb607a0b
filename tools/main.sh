#!/usr/bin/env bash
# Sets up and runs the main job.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" build
cd "$root"
exec "$root/build/Engine/Core/EngineSelfCheck" "$@"
