# The linker. Each program and test program links its libraries whole, and
# GNU ld spends seconds of its own on each (12 CPU-seconds for the development
# program under AddressSanitizer); lld links the same in half that, and the
# programs' links are the last steps of a build, where few run beside them.
# tools/test.sh links its three builds with it.
option(VANDREL_LLD "Link with lld (Debian package lld)" OFF)
if(VANDREL_LLD)
  add_link_options(-fuse-ld=lld)
endif()
