# The console and its peer, kd-plain-login: the benchmark starts both from the build's bin/.
kd_bench_peer(kd-plain-login ${CMAKE_CURRENT_SOURCE_DIR}/peers/plain_login.cpp)
target_link_libraries(${name} PRIVATE kd_standin)
add_dependencies(${name} kd-plain-login kestrel-deck)
