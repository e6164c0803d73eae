# The Windows build, cross-compiled by mingw-w64 (tools/windows/mingw-w64.cmake): kolumbra.exe,
# one file that needs only Windows' own libraries, its tests run under Wine, and its zip and
# installer (tools/windows/package.sh). Included by CMakeLists.txt once the libraries the builds
# share are defined.

enable_language(RC)
# The C and C++ runtimes and the threads linked in; every file opened in binary mode.
add_link_options(-static -static-libgcc -static-libstdc++
                 "${KOLUMBRA_MINGW_ROOT}/lib/binmode.o")
foreach(library kolumbra_platform kolumbra_host_common kolumbra_program)
    # The C runtime's localtime_r and the like.
    target_compile_definitions(${library} PUBLIC _POSIX_THREAD_SAFE_FUNCTIONS)
endforeach()

foreach(generated window_icon.cpp kolumbra.ico)
    if(NOT EXISTS "${KOLUMBRA_NATIVE_GENERATED}/${generated}")
        message(FATAL_ERROR "The Windows build needs the native build's ${generated}: build its "
                            "kolumbra_window_icon and kolumbra_windows_icon (./build.sh windows does)")
    endif()
endforeach()

# The window, without what only Linux has (src/host/sdl/linux): the main function is the
# program's own.
kolumbra_library(kolumbra_sdl src/host/sdl/*.cpp src/host/sdl/windows/*.cpp)
target_compile_definitions(kolumbra_sdl PUBLIC SDL_MAIN_HANDLED)
target_link_libraries(kolumbra_sdl PUBLIC kolumbra_host SDL2::SDL2-static Threads::Threads)

# A video's frames and sound; the ffmpeg program is Linux's alone so far (host/video/windows/).
kolumbra_library(kolumbra_video src/host/video/*.cpp src/host/video/windows/*.cpp)
target_link_libraries(kolumbra_video PUBLIC kolumbra_sdl)

add_library(kolumbra_window_icon STATIC "${KOLUMBRA_NATIVE_GENERATED}/window_icon.cpp")
target_link_libraries(kolumbra_window_icon PUBLIC kolumbra_host)

# The program file's icon, version information and UTF-8 manifest.
set(KOLUMBRA_ICO "${KOLUMBRA_NATIVE_GENERATED}/kolumbra.ico")
set(KOLUMBRA_MANIFEST "${CMAKE_BINARY_DIR}/kolumbra.manifest")
set(KOLUMBRA_VERSION_QUAD "${PROJECT_VERSION}.0")
string(REPLACE "." "," KOLUMBRA_VERSION_COMMAS "${KOLUMBRA_VERSION_QUAD}")
configure_file(data/windows/kolumbra.manifest "${KOLUMBRA_MANIFEST}" @ONLY)
configure_file(data/windows/kolumbra.rc.in "${CMAKE_BINARY_DIR}/kolumbra.rc" @ONLY)

# A program of the window system, which opens no console of its own (app/main.cpp writes into
# the one it was started from).
add_executable(kolumbra WIN32 src/app/main.cpp src/app/windows/window_capture.cpp
                        "${CMAKE_BINARY_DIR}/kolumbra.rc")
target_link_libraries(kolumbra PRIVATE kolumbra_app kolumbra_sdl kolumbra_video kolumbra_window_icon)
target_compile_definitions(kolumbra PRIVATE KOLUMBRA_VERSION="${PROJECT_VERSION}")
set_source_files_properties("${CMAKE_BINARY_DIR}/kolumbra.rc" PROPERTIES OBJECT_DEPENDS
    "${KOLUMBRA_ICO};${KOLUMBRA_MANIFEST}")

# The tests that apply on Windows, run under Wine (CMAKE_CROSSCOMPILING_EMULATOR). Left out:
# what only Linux has (the device watch), what reads the program's Linux behaviour of
# symbolic links, permissions, resource limits and signals, what needs a display, and the setting
# of the environment, which serves only the compose table's test.
set(BUILD_GMOCK ON)
set(INSTALL_GTEST OFF)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
include(GoogleTest)
kolumbra_unit_tests(LIBRARIES gtest_main gmock
    LEAVE_OUT tests/host/device_watch_test.cpp tests/host/compose_table_test.cpp
              tests/host/output_file_test.cpp tests/host/script_recorder_test.cpp
              tests/host/sdl_audio_test.cpp tests/host/sdl_host_test.cpp
              tests/host/window_config_test.cpp tests/host/window_picture_test.cpp
              tests/host/window_input_test.cpp tests/host/paced_host_test.cpp
              tests/app/icon_test.cpp tests/app/scripted_run_test.cpp
              tests/app/session_replay_test.cpp tests/support/environment.cpp
    DISCOVERY DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60)

# The golden runs, which give the Linux build's bytes.
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/kolumbra-under-wine"
     CONTENT "#!/bin/sh\nexec ${CMAKE_CROSSCOMPILING_EMULATOR} '$<TARGET_FILE:kolumbra>' \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
kolumbra_golden_runs(${CMAKE_BINARY_DIR}/kolumbra-under-wine)

# The zip and the installer, named with the version.
set(KOLUMBRA_PACKAGE_DIR "${CMAKE_BINARY_DIR}/packages" CACHE PATH
    "Where the Windows zip and installer are made")
set(installer "${KOLUMBRA_PACKAGE_DIR}/kolumbra-${PROJECT_VERSION}-windows-x64-setup.exe")
add_custom_target(kolumbra_packages ALL
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/windows/package.sh ${CMAKE_BINARY_DIR}
            ${KOLUMBRA_NATIVE_GENERATED} ${KOLUMBRA_PACKAGE_DIR}
    DEPENDS kolumbra
    COMMENT "Making the Windows zip and installer"
    VERBATIM)

# The window under Wine on a virtual X server, and the installer; each alone, as they start
# programs of the Wine prefix's own.
# The window's test reads what the game says while it runs: the game runs under Wine itself.
add_test(NAME WindowUnderWine
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/window_under_wine.sh /usr/lib/wine/wine64
                 $<TARGET_FILE:kolumbra>)
add_test(NAME InstallerUnderWine
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/installer_under_wine.sh
                 ${CMAKE_CROSSCOMPILING_EMULATOR} ${installer} ${PROJECT_VERSION})
set_tests_properties(WindowUnderWine InstallerUnderWine PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
