# The bare Qt window the console's start is measured against, built from the same source, and
# the console itself: the benchmark starts both from the build's bin/ folder.
add_executable(kd-bare-window ${CMAKE_CURRENT_SOURCE_DIR}/startup_bench.cpp)
target_compile_definitions(kd-bare-window PRIVATE KD_BARE_WINDOW)
target_link_libraries(kd-bare-window PRIVATE Qt6::Widgets kd_options)
target_link_libraries(${name} PRIVATE kd_standin)
add_dependencies(${name} kd-bare-window kestrel-deck)
