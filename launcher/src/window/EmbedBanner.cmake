# vandrel_launcher_embed_banner(<png> <cpp>): writes a C++ source that holds
# the bytes of the PNG as the window's banner picture. Run when the build is
# configured (the PNG is a configure dependency), so the source exists for
# every step that reads the sources then; an unchanged source is not rewritten.
function(vandrel_launcher_embed_banner input output)
  file(READ "${input}" bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(CONCAT source
    "// Made from LauncherBanner.png by EmbedBanner.cmake; not edited by hand.\n"
    "#include \"window/WindowBanner.h\"\n\n"
    "namespace vdl\n{\nnamespace\n{\nconst unsigned char kBanner[] = {\n${bytes}\n};\n} // namespace\n\n"
    "std::span<const unsigned char> BannerPng()\n{\n\treturn kBanner;\n}\n\n} // namespace vdl\n")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${source}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${input}")
endfunction()
