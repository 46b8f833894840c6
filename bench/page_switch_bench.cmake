# The page switch benchmark drives the console's pages against the stand-in service's samples,
# and its peer, kd-plain-pages.
kd_bench_peer(kd-plain-pages ${CMAKE_CURRENT_SOURCE_DIR}/peers/plain_pages.cpp)
target_link_libraries(${name} PRIVATE kd_pages kd_standin Qt6::Widgets)
target_compile_definitions(${name}
                           PRIVATE KD_STANDIN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/standin/fixtures")
# The layouts beside it are the ones the console reads: copied again when they change.
add_dependencies(${name} kd-plain-pages kd_runtime_files)
