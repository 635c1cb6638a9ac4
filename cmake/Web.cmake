# The browser build: libraries built by tools/web.sh under TW_WEB_PREFIX stand
# in for the system's, under the same target names the layers link to.
if(NOT TW_WEB_PREFIX)
  message(FATAL_ERROR "the browser build is made by tools/web.sh (TW_WEB_PREFIX is not set)")
endif()
set(P ${TW_WEB_PREFIX})

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${P}/include;${P}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${P}/lib/libSDL2_ttf.a;${P}/lib/libfreetype.a;${P}/lib/libSDL2_image.a;${P}/lib/libSDL2_mixer.a;${P}/lib/libSDL2.a")
add_library(PkgConfig::SQLITE INTERFACE IMPORTED)
set_target_properties(PkgConfig::SQLITE PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${P}/include" INTERFACE_LINK_LIBRARIES "${P}/lib/libsqlite3.a")
# No secret service in a browser: credentials use the private file in the
# persisted data directory.
add_library(PkgConfig::LIBSECRET INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${P}/include")
set(CURL_INCLUDE_DIRS "")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${P}/include")

# Desktop files whose browser form is a *Web.cpp beside them.
set(TW_DESKTOP_ONLY services/HttpClient.cpp services/SecretService.cpp platform/BrowserStorage.cpp
  online/share/DesktopShare.cpp app/EmbeddedBackend.cpp)

function(tw_web_executable)
  add_executable(tumblewick ${CMAKE_SOURCE_DIR}/src/main_web.cpp)
  target_compile_options(tumblewick PRIVATE ${TW_WARNINGS})
  target_link_libraries(tumblewick PRIVATE tw_core)
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(tumblewick PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFETCH=1 -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
    "-sEXPORTED_FUNCTIONS=['_main','_tw_driver_line','_tw_web_realtime','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString','FS']"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
endfunction()
