# The page that plays in a browser, built by Debian's emscripten: kolumbra.js, kolumbra.wasm and
# index.html in KOLUMBRA_SITE_DIR, a folder any web server can serve. The native build makes the
# font and drives this build (see KOLUMBRA_WEB in CMakeLists.txt).
set(KOLUMBRA_FONT_SOURCE "" CACHE FILEPATH "The font source the native build generated")
set(KOLUMBRA_ICON_DIR "" CACHE PATH "Where the native build drew the page's icons")
set(KOLUMBRA_ICON_SIZES "" CACHE STRING "The sizes of those icons, parted by commas")
set(KOLUMBRA_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page goes")
if(NOT EXISTS "${KOLUMBRA_FONT_SOURCE}")
    message(FATAL_ERROR "The browser build needs the generated font: set KOLUMBRA_FONT_SOURCE")
endif()
if(NOT IS_DIRECTORY "${KOLUMBRA_ICON_DIR}" OR NOT KOLUMBRA_ICON_SIZES)
    message(FATAL_ERROR "The browser build needs the drawn icons: set KOLUMBRA_ICON_DIR and "
                        "KOLUMBRA_ICON_SIZES")
endif()
string(REPLACE "," ";" icon_sizes "${KOLUMBRA_ICON_SIZES}")

# The code is compiled at -O2 and the whole optimised at -O3 when linked: 1.5 KB less to load,
# compressed, than -O3 throughout, and as quick.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# The libraries of CMakeLists.txt, with the font the native build made, and the page's own host.
target_sources(kolumbra_platform PRIVATE "${KOLUMBRA_FONT_SOURCE}")
kolumbra_library(kolumbra_web_host src/host/web/*.cpp)
# A link's game is played back as the window plays a script, on the machine's own time.
target_sources(kolumbra_web_host PRIVATE src/host/script/paced_host.cpp
               src/host/script/playback_host.cpp src/host/script/script.cpp
               src/host/script/script_feed.cpp)
target_link_libraries(kolumbra_web_host PUBLIC kolumbra_program)

set(page_library "${CMAKE_SOURCE_DIR}/src/host/web/page_library.js")
set(sleeping_script "${CMAKE_SOURCE_DIR}/src/host/web/sleeping_functions.py")
set(sleeping_list "${CMAKE_BINARY_DIR}/sleeping_functions.txt")
# The game's loop blocks; ASYNCIFY lets it sleep and give the page back its turn meanwhile.
# emmalloc is 2 KB less to load, compressed, than dlmalloc.
set(page_link_options
    --js-library "${page_library}"
    -sASYNCIFY -sASYNCIFY_IMPORTS=["kolumbra_page_sleep"] -sASYNCIFY_STACK_SIZE=65536
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sEXPORTED_RUNTIME_METHODS=[] -sEXIT_RUNTIME=0
    -sMALLOC=emmalloc $<$<CONFIG:Release>:-O3>)
find_program(KOLUMBRA_PYTHON python3 REQUIRED)
find_program(KOLUMBRA_WASM_DIS wasm-dis REQUIRED)
add_library(kolumbra_page_main OBJECT src/app/web/main.cpp)
target_link_libraries(kolumbra_page_main PUBLIC kolumbra_web_host)

# The page as the optimiser leaves it before ASYNCIFY, its function names kept, only main
# instrumented: its call graph tells which functions can reach a sleep. Only those are
# instrumented in the page itself, 7 KB less to load, compressed, than every function that makes
# an indirect call or a call within a try block.
add_executable(kolumbra_calls $<TARGET_OBJECTS:kolumbra_page_main>)
target_link_libraries(kolumbra_calls PRIVATE kolumbra_web_host)
set_target_properties(kolumbra_calls PROPERTIES LINK_DEPENDS "${page_library}")
target_link_options(kolumbra_calls PRIVATE ${page_link_options} --profiling-funcs
                    -sASYNCIFY_ONLY=["main"])
set(own_code $<TARGET_OBJECTS:kolumbra_page_main> $<TARGET_FILE:kolumbra_web_host>
    $<TARGET_FILE:kolumbra_program> $<TARGET_FILE:kolumbra_game>
    $<TARGET_FILE:kolumbra_host_common> $<TARGET_FILE:kolumbra_platform>)
add_custom_command(OUTPUT "${sleeping_list}"
    COMMAND ${KOLUMBRA_PYTHON} ${sleeping_script} list ${KOLUMBRA_WASM_DIS} ${CMAKE_NM}
            $<TARGET_FILE_DIR:kolumbra_calls>/kolumbra_calls.wasm kolumbra_page_sleep
            ${sleeping_list} ${own_code}
    DEPENDS kolumbra_calls ${sleeping_script}
    COMMENT "Listing the page's functions that can sleep" VERBATIM)
add_custom_target(kolumbra_sleeping_functions DEPENDS "${sleeping_list}")

add_executable(kolumbra $<TARGET_OBJECTS:kolumbra_page_main>)
target_link_libraries(kolumbra PRIVATE kolumbra_web_host)
add_dependencies(kolumbra kolumbra_sleeping_functions)
set_target_properties(kolumbra PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KOLUMBRA_SITE_DIR}"
                                          LINK_DEPENDS "${page_library};${sleeping_list}")
target_link_options(kolumbra PRIVATE ${page_link_options} "-sASYNCIFY_ONLY=@${sleeping_list}")
# emcc's JavaScript tools run on Node.js, which does not look in Debian's folder of its modules;
# the page's link fails if the list names a function its program lacks.
set_property(TARGET kolumbra_calls PROPERTY RULE_LAUNCH_LINK
             "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
set_property(TARGET kolumbra PROPERTY RULE_LAUNCH_LINK
             "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${KOLUMBRA_PYTHON} ${sleeping_script} link")
# The browser's tab shows the smallest icon.
list(GET icon_sizes 0 smallest_icon)
set(PAGE_ICON "icons/kolumbra-${smallest_icon}.png")
configure_file(src/host/web/index.html "${KOLUMBRA_SITE_DIR}/index.html" @ONLY)

# The page as an app a phone keeps: its manifest, which lists its icons, the icons, and the
# service worker that keeps its files for play without a network, versioned by their digest.
set(site_files index.html kolumbra.js kolumbra.wasm manifest.json)
set(site_file_paths "")
set(manifest_icons "")
foreach(size IN LISTS icon_sizes)
    set(icon "${KOLUMBRA_SITE_DIR}/icons/kolumbra-${size}.png")
    add_custom_command(OUTPUT "${icon}"
        COMMAND ${CMAKE_COMMAND} -E copy "${KOLUMBRA_ICON_DIR}/kolumbra-${size}.png" "${icon}"
        DEPENDS "${KOLUMBRA_ICON_DIR}/kolumbra-${size}.png")
    list(APPEND site_files icons/kolumbra-${size}.png)
    string(CONCAT entry "{\"src\": \"icons/kolumbra-${size}.png\", "
                        "\"sizes\": \"${size}x${size}\", \"type\": \"image/png\"}")
    list(APPEND manifest_icons "${entry}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS src/host/web/manifest.json)
file(READ src/host/web/manifest.json manifest)
list(JOIN manifest_icons ", " manifest_icons)
string(JSON manifest SET "${manifest}" icons "[${manifest_icons}]")
file(CONFIGURE OUTPUT "${KOLUMBRA_SITE_DIR}/manifest.json" CONTENT "${manifest}\n" @ONLY)
foreach(file ${site_files})
    list(APPEND site_file_paths "${KOLUMBRA_SITE_DIR}/${file}")
endforeach()
set(service_worker "${KOLUMBRA_SITE_DIR}/service-worker.js")
string(REPLACE ";" "," site_file_names "${site_files}")
add_custom_command(OUTPUT "${service_worker}"
    COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${KOLUMBRA_SITE_DIR}
            -DTEMPLATE=${CMAKE_SOURCE_DIR}/src/host/web/service_worker.js
            -DSITE_FILES=${site_file_names} -P ${CMAKE_SOURCE_DIR}/src/host/web/site_version.cmake
    DEPENDS kolumbra ${site_file_paths} src/host/web/service_worker.js
            src/host/web/site_version.cmake
    COMMENT "Versioning the page's service worker")
add_custom_target(kolumbra_site ALL DEPENDS "${service_worker}")
