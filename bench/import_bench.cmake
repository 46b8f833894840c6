# Import files: the window driven through the real kit, layouts and pages against the loopback
# stand-in, a plain C++ reader of the same file, and the service layer's checks alone.
target_link_libraries(${name} PRIVATE kd_pages kd_standin Qt6::Widgets)
target_compile_definitions(${name} PRIVATE KD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
