# The browser build (configured with emcmake by `make web`): the libraries come from
# scripts/web-deps, built once from Debian's source packages into RECESS_WEB_DEPS; the program
# links to recess.js + recess.wasm + recess.data (the packed content) in BUILD/out, and
# scripts/web-site makes the served site of them and the page of our own in web/page.
if(NOT RECESS_WEB_DEPS)
  message(FATAL_ERROR "RECESS_WEB_DEPS is not set: configure the browser build through `make web`")
endif()

function(recess_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDE;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${L_LIBS})
    list(APPEND libs ${RECESS_WEB_DEPS}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDE}"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

recess_web_library(SDL2::SDL2 INCLUDE ${RECESS_WEB_DEPS}/include/SDL2 LIBS SDL2)
recess_web_library(PkgConfig::BULLET INCLUDE ${RECESS_WEB_DEPS}/include/bullet
  LIBS BulletDynamics BulletCollision LinearMath)
recess_web_library(SQLite::SQLite3 INCLUDE ${RECESS_WEB_DEPS}/include LIBS sqlite3)
recess_web_library(PkgConfig::STB INCLUDE ${RECESS_WEB_DEPS}/include/stb ${RECESS_WEB_DEPS}/include LIBS stb)
recess_web_library(nlohmann_json::nlohmann_json INCLUDE ${RECESS_WEB_DEPS}/include)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# Standard headers the toolchain lacks.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/include)

# Content errors are reported through exceptions (the JSON reader), so they must be catchable.
# WebAssembly's own exceptions: JavaScript-based ones wrap every call that may throw in a call
# out to JavaScript and back, which made the module larger and its start-up slower.
# (RECESS_WEB_EXCEPTIONS=js builds the old way, to compare.)
set(RECESS_WEB_EXCEPTIONS wasm CACHE STRING "wasm: WebAssembly's exceptions; js: JavaScript-based")
if(RECESS_WEB_EXCEPTIONS STREQUAL "js")
  set(RECESS_WEB_EH -fexceptions)
else()
  set(RECESS_WEB_EH -fwasm-exceptions)
endif()
add_compile_options(${RECESS_WEB_EH} -Wno-deprecated-experimental-coroutine)
add_link_options(${RECESS_WEB_EH})

set(RECESS_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(RECESS_WEB_LINK_FLAGS
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
  # The renderer uses WebGL 2 itself and no extension: turning every one of them on as the
  # context is made cost a visible share of the first screen on a slow phone.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency,ccall,UTF8ToString
  # JavaScript helpers that SDL's browser audio calls without asking the linker for them.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
  -sMODULARIZE=0 "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
# The fonts cut to the characters the game shows (scripts/web-fonts), packed under the paths the
# game reads.
set(RECESS_WEB_CUT_FONTS)
foreach(font ${RECESS_WEB_FONTS})
  get_filename_component(font_name ${font} NAME)
  list(APPEND RECESS_WEB_CUT_FONTS ${CMAKE_BINARY_DIR}/fonts/${font_name})
  list(APPEND RECESS_WEB_LINK_FLAGS "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/${font_name}@${font}")
endforeach()
file(GLOB_RECURSE RECESS_WEB_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json
  ${CMAKE_SOURCE_DIR}/content/*.txt ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h)
add_custom_command(OUTPUT ${RECESS_WEB_CUT_FONTS}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${CMAKE_BINARY_DIR}/fonts ${RECESS_WEB_FONTS}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-fonts ${RECESS_WEB_TEXT_SOURCES} VERBATIM)
add_custom_target(recess_web_fonts DEPENDS ${RECESS_WEB_CUT_FONTS})

set(RECESS_WEB_EXPORTS _main,_recess_page_hidden,_recess_page_shown,_recess_probe)

# Called from game/main once the `recess` target exists. Beside it, `recess-test`: the same
# program with the hooks a test drives it through (a store setter), for the test page only.
function(recess_web_program target)
  # The toolchain's compiler crashes splitting this file's coroutines with WebAssembly
  # exceptions; nothing in it throws or catches, so it is built without them.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/game/body/fighter_body.cpp
    DIRECTORY ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/game/body
    PROPERTIES COMPILE_OPTIONS -fno-exceptions)
  get_target_property(sources ${target} SOURCES)
  add_executable(${target}-test ${sources})
  target_link_libraries(${target}-test PRIVATE recess_game recess_app_test_hooks)
  target_link_options(${target}-test PRIVATE ${RECESS_WEB_LINK_FLAGS}
    -sEXPORTED_FUNCTIONS=${RECESS_WEB_EXPORTS},_recess_probe_store_set,_recess_probe_show)
  set_target_properties(${target}-test PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/out)
  target_link_options(${target} PRIVATE ${RECESS_WEB_LINK_FLAGS}
    -sEXPORTED_FUNCTIONS=${RECESS_WEB_EXPORTS})
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/out)
  # Relink when content changes: the packed file is made at link time.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} ${target}-test APPEND PROPERTY LINK_DEPENDS ${content}
    ${RECESS_WEB_CUT_FONTS})
  add_dependencies(${target} recess_web_fonts)
  add_dependencies(${target}-test recess_web_fonts)
  # The page, manifest and icon beside the program.
  file(GLOB page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page} $<TARGET_FILE_DIR:${target}>)
endfunction()
