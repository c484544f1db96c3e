# The Windows program, its Win32 tests (run under Wine) and the end-to-end driver.
add_compile_options(-Wall -Wextra -Wno-cast-function-type)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0700)
set(ZZ_STATIC_LINK -static -static-libgcc -static-libstdc++)
set(ZZ_SYSTEM_LIBS comctl32 comdlg32 shell32 gdiplus gdi32 user32 advapi32 ole32 uuid kernel32)

add_library(zz_core STATIC ${ZZ_PORTABLE} ${ZZ_WIN32})
target_include_directories(zz_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(zz_core PUBLIC ${ZZ_SYSTEM_LIBS})

add_executable(ZevoZiririro WIN32 src/app/main_win.cpp src/resources/app.rc)
target_link_libraries(ZevoZiririro PRIVATE zz_core)
target_link_options(ZevoZiririro PRIVATE ${ZZ_STATIC_LINK})
set_target_properties(ZevoZiririro PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_SOURCE_DIR}/dist)
set_source_files_properties(src/resources/app.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/src/resources/app.manifest;${CMAKE_SOURCE_DIR}/src/resources/icons/app.ico")

# Shared helpers of the Win32 tests (drives, files, the recording seam).
file(GLOB ZZ_WIN_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/support/*.cpp)
add_library(zz_win_support STATIC ${ZZ_WIN_SUPPORT})
target_include_directories(zz_win_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/win/support)
target_link_libraries(zz_win_support PUBLIC zz_core gtest)

# One executable per Win32 test file, each one ctest entry run under Wine.
file(GLOB ZZ_WIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*_test.cpp)
foreach(src ${ZZ_WIN_TESTS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(win_${name} ${src})
  target_link_libraries(win_${name} PRIVATE zz_win_support gtest_main)
  target_link_options(win_${name} PRIVATE ${ZZ_STATIC_LINK})
  add_test(NAME win.${name} COMMAND win_${name})
  set_tests_properties(win.${name} PROPERTIES TIMEOUT 600 LABELS win)
endforeach()

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  add_subdirectory(tests/e2e)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/forensic/CMakeLists.txt)
  add_subdirectory(tests/forensic)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
endif()
