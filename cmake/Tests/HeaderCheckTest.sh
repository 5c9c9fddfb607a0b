#!/usr/bin/env bash
# The header-alone check as a module's build meets it: a header that includes
# what it uses passes, and one that compiles only after another include fails
# the build with its own name in the error. Builds a scratch project of one
# module with the project's own check function, and removes it afterwards.
#   HeaderCheckTest.sh <cmake> <c++ compiler> <generator> <project root>
set -euo pipefail
cmake=$1
compiler=$2
generator=$3
root=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src/Public" "$scratch/src/Private"
cat >"$scratch/src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(HeaderCheckFixture LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(VANDREL_WARNINGS -Wall -Wextra -Werror)
include("$root/cmake/VandrelHeaderCheck.cmake")
add_library(Fixture STATIC Private/Fixture.cpp)
target_include_directories(Fixture PUBLIC Public)
file(GLOB headers CONFIGURE_DEPENDS "\${CMAKE_CURRENT_SOURCE_DIR}/Public/*.h")
vandrel_check_headers(Fixture "\${CMAKE_CURRENT_SOURCE_DIR}/Public" \${headers})
CMAKE
# The module's own source includes <string> first, so it builds either way;
# the header list is globbed as a module's is, so a header added later is
# checked by the next build.
printf '#include <string>\n#include "Alone.h"\n' >"$scratch/src/Private/Fixture.cpp"
printf '#pragma once\n#include <string>\ninline std::string Alone() { return "alone"; }\n' \
	>"$scratch/src/Public/Alone.h"

build() { "$cmake" --build "$scratch/build" 2>&1; }
"$cmake" -S "$scratch/src" -B "$scratch/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null

if ! output=$(build); then
	echo "header-check: a header that includes what it uses failed the build:" >&2
	echo "$output" >&2
	exit 1
fi

printf '#pragma once\ninline std::string LeansOnOthers() { return "leans"; }\n' \
	>"$scratch/src/Public/LeansOnOthers.h"
printf '#include <string>\n#include "Alone.h"\n#include "LeansOnOthers.h"\n' \
	>"$scratch/src/Private/Fixture.cpp"
if output=$(build); then
	echo "header-check: a header that compiles only after <string> passed the build" >&2
	exit 1
fi
if ! grep -q "LeansOnOthers.h" <<<"$output"; then
	echo "header-check: the failed build does not name the header:" >&2
	echo "$output" >&2
	exit 1
fi
echo "header-check: the lone header passes, the leaning one fails the build by name"
