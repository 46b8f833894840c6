# A large import's upload through its window, against the loopback stand-in in a process of
# its own.
target_link_libraries(${name} PRIVATE kd_pages kd_standin Qt6::Widgets)
target_compile_definitions(${name} PRIVATE KD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
