# Native build of the portable rules and their unit tests, under ASan and UBSan.
set(ZZ_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
add_compile_options(-Wall -Wextra ${ZZ_SANITIZE})
add_link_options(${ZZ_SANITIZE})

add_library(zz_rules STATIC ${ZZ_PORTABLE})
target_include_directories(zz_rules PUBLIC ${CMAKE_SOURCE_DIR}/src)

file(GLOB ZZ_HOST_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*_test.cpp)
add_executable(host_tests ${ZZ_HOST_TESTS})
target_link_libraries(host_tests PRIVATE zz_rules gtest_main)
include(GoogleTest)
gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 60)
