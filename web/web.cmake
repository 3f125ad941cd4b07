# The browser build (configured with emcmake by `make web`): the libraries come from
# scripts/web-deps, built once from Debian's source packages into RECESS_WEB_DEPS; the program
# links to recess.js + recess.wasm + recess.data (the packed content), and the page of our own
# in web/ loads them.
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
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

set(RECESS_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(RECESS_WEB_LINK_FLAGS
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_recess_page_hidden,_recess_page_shown,_recess_probe,_recess_probe_store_set
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency,ccall,UTF8ToString
  # JavaScript helpers that SDL's browser audio calls without asking the linker for them.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
  -sMODULARIZE=0 "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
foreach(font ${RECESS_WEB_FONTS})
  list(APPEND RECESS_WEB_LINK_FLAGS "SHELL:--preload-file ${font}@${font}")
endforeach()

# Called from game/main once the `recess` target exists.
function(recess_web_program target)
  target_link_options(${target} PRIVATE ${RECESS_WEB_LINK_FLAGS})
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
  # Relink when content changes: the packed file is made at link time.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content})
  # The page, manifest and icon beside the program.
  file(GLOB page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page} $<TARGET_FILE_DIR:${target}>)
endfunction()
